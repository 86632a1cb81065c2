#include "drivemend/core/prefix_search.h"

#include "drivemend/core/prefix_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_code_page.h"

namespace drivemend {
namespace {

TEST(FindStringPrefixTest, FirstEntryBeginningWithTheTextIgnoringCase) {
  const std::vector<std::string> items = {"A.EXE.LNK", "a.exe", "readme.txt", "\xC3\x9C" "ber.doc",
                                          "?.exe", "E:\\Data"};
  const test::Latin1CodePage codePage;
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"A.EXE", 0},                 // the first entry that begins with it, not the equal one
      {"a.exe.lnk", 0},
      {"README", 2},
      {"ReadMe.TXT", 2},
      {"readme.txt.bak", -1},       // longer than every entry
      {"x", -1},
      {"", 0},                      // an empty text matches the first entry
      {"\xC3\xBC" "BER", 3},        // non-ASCII letters are folded through the code page
      {"\xD0\x94.exe", 4},          // outside the code page: searched as "?.exe"
      {"e:\\data", 5},
      {"E:\\Data\\", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, findStringPrefix(items, c.text, codePage)) << c.text;
    EXPECT_EQ(c.expected, PrefixIndex(items, codePage).find(c.text)) << c.text;
  }
}

// The index must give the very entry the list's own search gives, on lists
// full of shared prefixes, repeats and case variants, for texts that are
// entries, prefixes of entries, longer than entries or nothing at all.
TEST(PrefixIndexTest, AgreesWithTheListSearchOnRandomLists) {
  const test::Latin1CodePage codePage;
  std::mt19937 random(20261213);
  // "photo 12" is as long as the part of a key the index compares first:
  // many keys then agree there and differ only after it, or end there. A
  // NUL byte (a list file may hold one) looks like the end of a short key
  // there.
  const std::vector<std::string> pieces = {"a",   "A", "b", ".", "exe", "LNK", " ", "\xC3\x9C", "\xC3\xBC", "\xD0\x94",
                                           "photo 12", "PHOTO 1", std::string(1, '\0')};
  auto randomText = [&](int maxPieces) {
    std::string text;
    const int n = std::uniform_int_distribution<int>(0, maxPieces)(random);
    for (int i = 0; i < n; ++i) text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> items;
    const int size = std::uniform_int_distribution<int>(0, 60)(random);
    for (int i = 0; i < size; ++i) items.push_back(randomText(5));
    const PrefixIndex index(items, codePage);
    for (int q = 0; q < 40; ++q) {
      std::string text = randomText(4);
      if (!items.empty() && q % 3 == 0) {
        const std::string& item = items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
        text = item.substr(0, std::uniform_int_distribution<std::size_t>(0, item.size())(random));
      }
      ASSERT_EQ(findStringPrefix(items, text, codePage), index.find(text)) << "round " << round << " text " << text;
    }
  }
}

TEST(FindStringPrefixTest, TextOutsideTheCodePageDoesNotFindItsOwnPath) {
  // An old path holding the real character is not found again by that same
  // path, which is why such a folder is listed once per hand-over.
  const test::Latin1CodePage codePage;
  const std::vector<std::string> oldPaths = {"E:\\\xD0\x94" "ata"};
  EXPECT_EQ(-1, findStringPrefix(oldPaths, "E:\\\xD0\x94" "ata", codePage));
  EXPECT_EQ(0, findStringPrefix(oldPaths, "E:\\", codePage));
}

TEST(FindStringPrefixTest, EmptyListFindsNothing) {
  const test::Latin1CodePage codePage;
  EXPECT_EQ(-1, findStringPrefix({}, "", codePage));
  EXPECT_EQ(-1, findStringPrefix({}, "a", codePage));
  EXPECT_EQ(-1, PrefixIndex({}, codePage).find(""));
  EXPECT_EQ(-1, PrefixIndex().find("a"));
}

}  // namespace
}  // namespace drivemend
