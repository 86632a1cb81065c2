/*
 * Checks the text format of the virus list, in which an entry takes two lines, one for the name
 * and one for the size, each with an eleven-character prefix before the value. parseVirusList must
 * accept damaged and odd files with fixed results, and formatVirusList must write lists that load
 * back unchanged as long as the code page can hold their text. The last tests cover files at and
 * beyond the list's capacity. Lists are mostly compared as plain pairs of strings, through
 * entriesOf and listOf.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "drivemend/core/virus_list.h"
#include "fake_code_page.h"

namespace drivemend {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries entriesOf(const VirusList& list) {
  Entries out;
  for (int i = 0; i < list.size(); ++i) out.emplace_back(list.name(i), list.sizeText(i));
  return out;
}

// The result of append is ignored, so the entries given here must fit within the capacity of the
// list.
VirusList listOf(const Entries& entries) {
  VirusList list;
  for (const auto& [name, size] : entries) list.append(name, size);
  return list;
}

struct ParseCase {
  const char* what;
  // Raw file content in the code page, whereas the expected entries are UTF-8: the byte E9 in a
  // file is C3 A9 in an entry.
  std::string bytes;
  Entries expected;
};

TEST(ParseVirusListTest, FileShapes) {
  // A value is what follows the first eleven characters of its line. A shorter or missing line
  // keeps the value of the pair before, or the empty string in the first pair: after a/1, the
  // lines "File Name: b" and "12" give b/1. Two empty lines between pairs are skipped, but at the
  // end of the file they repeat the last entry. In the case with eleven E9 bytes the prefix is 22
  // bytes long once converted to UTF-8, so cutting eleven bytes there would leave half of it in
  // the name.
  const ParseCase cases[] = {
      {"empty file", "", {{"", ""}}},
      {"one pair", "File Name: a.exe\r\nFile Size: 12\r\n", {{"a.exe", "12"}}},
      {"two pairs", "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\nFile Size: 2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"empty pair inside is skipped",
       "File Name: a\r\nFile Size: 1\r\n\r\n\r\nFile Name: b\r\nFile Size: 2\r\n",
       {{"a", "1"}, {"b", "2"}}},
      {"empty pair at the end repeats the entry before it",
       "File Name: a\r\nFile Size: 1\r\n\r\n\r\n", {{"a", "1"}, {"a", "1"}}},
      {"one extra empty line repeats the last entry",
       "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\nFile Size: 2\r\n\r\n",
       {{"a", "1"}, {"b", "2"}, {"b", "2"}}},
      {"odd line count takes the previous size",
       "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\n", {{"a", "1"}, {"b", "1"}}},
      {"a single line has the empty size", "File Name: a\r\n", {{"a", ""}}},
      {"short size line keeps the previous size",
       "File Name: a\r\nFile Size: 1\r\nFile Name: b\r\n12\r\n", {{"a", "1"}, {"b", "1"}}},
      {"short size line of the first entry is empty",
       "File Name: a\r\n12\r\nFile Name: b\r\nFile Size: 2\r\n", {{"a", ""}, {"b", "2"}}},
      {"short name line keeps the previous name",
       "File Name: a\r\nFile Size: 1\r\nshort\r\nFile Size: 2\r\n", {{"a", "1"}, {"a", "2"}}},
      {"a pair with one short, non-empty line is not skipped",
       "File Name: a\r\nFile Size: 1\r\n\r\nx\r\nFile Name: b\r\nFile Size: 2\r\n",
       {{"a", "1"}, {"a", "1"}, {"b", "2"}}},
      {"lines of exactly eleven characters are empty values",
       "File Name: \r\nFile Size: \r\n", {{"", ""}}},
      {"the prefix is never checked", "0123456789Aname\r\n##########Xsize\r\n", {{"name", "size"}}},
      {"blanks are kept", "File Name:   a b  \r\nFile Size:  1 \r\n", {{"  a b  ", " 1 "}}},
      {"LF-only lines", "File Name: a\nFile Size: 1\nFile Name: b\nFile Size: 2\n", {{"a", "1"}, {"b", "2"}}},
      {"mixed line ends", "File Name: a\nFile Size: 1\r\nFile Name: b\r\nFile Size: 2\n", {{"a", "1"}, {"b", "2"}}},
      {"no line end after the last line", "File Name: a\r\nFile Size: 1", {{"a", "1"}}},
      {"a CR inside a line is text", "File Name: a\rb\r\nFile Size: 1\r\n", {{"a\rb", "1"}}},
      {"code page text", "File Name: caf\xE9.exe\r\nFile Size: 2\r\n", {{"caf\xC3\xA9.exe", "2"}}},
      {"the prefix is eleven code-page characters, not UTF-8 ones",
       "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9x\r\nFile Size: 3\r\n", {{"x", "3"}}},
      {"a lone empty line", "\r\n", {{"", ""}}},
  };
  const test::Latin1CodePage codePage;
  for (const ParseCase& c : cases) {
    EXPECT_EQ(c.expected, entriesOf(parseVirusList(c.bytes, codePage))) << c.what;
  }
}

TEST(FormatVirusListTest, TwoCrLfLinesPerEntryInTheCodePage) {
  const test::Latin1CodePage codePage;
  EXPECT_EQ("", formatVirusList(VirusList(), codePage));
  // The last name starts with U+0414, which Latin-1 lacks, so it is saved as a question mark and
  // would not load back. The round-trip lists below therefore keep to characters that Latin-1 has.
  const VirusList list = listOf({{"caf\xC3\xA9", "1.5"}, {"", ""}, {"\xD0\x94.exe", "0"}});
  EXPECT_EQ(
      "File Name: caf\xE9\r\nFile Size: 1.5\r\n"
      "File Name: \r\nFile Size: \r\n"
      "File Name: ?.exe\r\nFile Size: 0\r\n",
      formatVirusList(list, codePage));
}

TEST(VirusListRoundTripTest, SavedListsLoadBackUnchanged) {
  const test::Latin1CodePage codePage;
  // Empty entries survive since they are written with their prefixes: their lines have eleven
  // characters, not none, and so are neither skipped nor filled from the entry before.
  const Entries lists[] = {
      {{"a.exe", "12"}},
      {{"", ""}},
      {{"x", "1"}, {"", ""}, {"", ""}, {"y", ""}, {"", "2"}},
      {{"  lead", "trail  "}, {" ", "  "}, {"AUTORUN.INF", "0"}, {"caf\xC3\xA9 \xC3\xBF", "1.05"}},
      {{"a", "1"}, {"", ""}},
  };
  for (const Entries& entries : lists) {
    const std::string crlf = formatVirusList(listOf(entries), codePage);
    EXPECT_EQ(entries, entriesOf(parseVirusList(crlf, codePage)));

    // None of the values contains a CR, so dropping them all changes nothing but the line ends.
    std::string lf;
    for (const char c : crlf) {
      if (c != '\r') lf += c;
    }
    EXPECT_EQ(entries, entriesOf(parseVirusList(lf, codePage))) << "LF-only";
  }
}

// An empty list is saved as an empty file, and an empty file loads as one empty entry. Zero
// entries thus become one after the first round trip, and the count stays at one afterwards.
TEST(VirusListRoundTripTest, EmptyListComesBackAsOneEmptyEntry) {
  const test::Latin1CodePage codePage;
  const std::string bytes = formatVirusList(VirusList(), codePage);
  const VirusList loaded = parseVirusList(bytes, codePage);
  EXPECT_EQ((Entries{{"", ""}}), entriesOf(loaded));
  // And that entry is stable from then on.
  EXPECT_EQ("File Name: \r\nFile Size: \r\n", formatVirusList(loaded, codePage));
  EXPECT_EQ(loaded, parseVirusList(formatVirusList(loaded, codePage), codePage));
}

// Gives entry i the name "n" plus i and the size i, so that a lost or shifted entry shows in both
// values.
std::string numberedFile(int entries) {
  std::string bytes;
  for (int i = 0; i < entries; ++i) {
    bytes += "File Name: n" + std::to_string(i) + "\r\nFile Size: " + std::to_string(i) + "\r\n";
  }
  return bytes;
}

TEST(VirusListCapacityTest, LongFilesLoadTheirFirstEntries) {
  const test::Latin1CodePage codePage;
  // Exactly full, one entry too many and far too many: each file must load 32767 entries, n0 to
  // n32766, and leave the rest out without failing.
  for (const int count : {VirusList::kMaxEntries, VirusList::kMaxEntries + 1, 40000}) {
    const VirusList list = parseVirusList(numberedFile(count), codePage);
    // Stops the test if the list is shorter, because the checks below index its last slot.
    ASSERT_EQ(VirusList::kMaxEntries, list.size()) << count;
    EXPECT_EQ("n0", list.name(0));
    EXPECT_EQ("n32766", list.name(VirusList::kMaxEntries - 1));
    EXPECT_EQ("32766", list.sizeText(VirusList::kMaxEntries - 1));
  }
}

TEST(VirusListCapacityTest, FullListRoundTrips) {
  const test::Latin1CodePage codePage;
  const VirusList list = parseVirusList(numberedFile(VirusList::kMaxEntries), codePage);
  EXPECT_EQ(list, parseVirusList(formatVirusList(list, codePage), codePage));
}

}  // namespace
}  // namespace drivemend
