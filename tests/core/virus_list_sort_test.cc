/*
 * Checks that sortVirusList puts a list in the very order that a simple double loop gives,
 * including the order of entries with equal names, and that compareUtf16 orders UTF-8 texts by
 * their UTF-16 code units. Both are held against plain reference versions, doubleLoopSort and
 * utf16, on hand-made cases and on random ones. The sizes travel with the names and show which of
 * several equal names ended up where.
 */
#include "drivemend/core/virus_list_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_code_page.h"

namespace drivemend {
namespace {

struct SortCase {
  std::vector<std::string> names;
  std::vector<std::string> sizes;
  std::vector<std::string> sortedNames;
  std::vector<std::string> sortedSizes;
};

// Both vectors are read with the same index, so sizes needs at least as many elements as names.
VirusList listOf(const std::vector<std::string>& names, const std::vector<std::string>& sizes) {
  VirusList list;
  for (std::size_t i = 0; i < names.size(); ++i) list.append(names[i], sizes[i]);
  return list;
}

TEST(SortVirusListTest, WorkedCases) {
  // Capitals come before small letters because code units are compared. The second case shows that
  // equal names do not keep their order: x0 a1 x2 b3 x4 first swaps a1 with x0, then b3 with x0,
  // which has moved to the second place. The result is a1 b3 x2 x0 x4.
  const SortCase cases[] = {
      {{"b", "B", "a", "ab"}, {"1", "2", "3", "4"}, {"B", "a", "ab", "b"}, {"2", "3", "4", "1"}},
      {{"x", "a", "x", "b", "x"}, {"0", "1", "2", "3", "4"}, {"a", "b", "x", "x", "x"}, {"1", "3", "2", "0", "4"}},
      {{"virus.exe", ""}, {"12", ""}, {"", "virus.exe"}, {"", "12"}},
      {{}, {}, {}, {}},
      {{"only"}, {"1"}, {"only"}, {"1"}},
  };
  for (const SortCase& c : cases) {
    VirusList list = listOf(c.names, c.sizes);
    sortVirusList(list);
    EXPECT_EQ(c.sortedNames, list.names());
    EXPECT_EQ(c.sortedSizes, list.sizes());
  }
}

// The editor's loop exactly as the first release ran it.
void doubleLoopSort(VirusList& list) {
  const int n = list.size();
  for (int i = 0; i < n; ++i) {
    // Starts at 0 and not at i + 1, which is what makes this comparison sort upwards: after round
    // i the first i + 1 entries are in order. Equal names are never swapped with each other, but
    // swaps with other names can still change their order.
    for (int k = 0; k < n; ++k) {
      if (compareUtf16(list.name(i), list.name(k)) < 0) list.swap(i, k);
    }
  }
}

TEST(SortVirusListTest, EndsWhereTheDoubleLoopEnds) {
  // Few distinct names, so equal names abound and their order is what the
  // test is about; the sizes tell the entries apart.
  const std::vector<std::string> pool = {"", "a", "A", "ab", "b", "B", " ", "\xC3\xA9", "\xF0\x9F\x98\x80",
                                         "\xEF\xBF\xBD"};
  // A fixed seed, used with a plain remainder instead of a library distribution, gives the same
  // lists on each run and with each standard library.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    // Mostly short lists; a few long ones let runs wrap around many times.
    const int n = static_cast<int>(random() % (round < 380 ? 60 : 400));
    // Adding 1 keeps the divisor below from being zero. With a value of 1 all names are empty, and
    // the list must stay as it is.
    const std::size_t distinct = 1 + random() % pool.size();
    VirusList list;
    for (int i = 0; i < n; ++i) list.append(pool[random() % distinct], std::to_string(i));
    // Copied before either sort runs, since both work in place and must start from the same order.
    VirusList expected = list;
    doubleLoopSort(expected);
    sortVirusList(list);
    ASSERT_EQ(expected, list) << "round " << round << ", " << n << " entries";
  }
}

TEST(SortVirusListTest, PermutationNamesOriginalIndexes) {
  // Element i is the original index of the entry that ends at place i. These are the names of the
  // second worked case above, whose sizes end in the same order.
  EXPECT_EQ((std::vector<int>{1, 3, 2, 0, 4}), sortPermutation({"x", "a", "x", "b", "x"}));
  EXPECT_TRUE(sortPermutation({}).empty());
}

// Reference conversion for the comparison tests: char16_t strings compare by code unit, which is
// the order that compareUtf16 must reach directly from UTF-8.
std::u16string utf16(const std::string& utf8) {
  std::u16string out;
  for (std::int32_t c : test::Latin1CodePage::codePoints(utf8)) {
    if (c >= 0x10000) {
      // Splits a character above U+FFFF into a surrogate pair of ten bits each. U+1F600 leaves
      // 0xF600, whose upper bits 0x3D give D83D and whose lower bits 0x200 give DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

TEST(CompareUtf16Test, OrdersByUtf16CodeUnits) {
  struct Case {
    const char* smaller;
    const char* larger;
  };
  // The pairs with U+1F600 before U+FFFD or U+E000 are those where a plain byte comparison would
  // go wrong: F0 is greater than EF and EE, but the surrogate D83D is smaller than FFFD and E000.
  const Case cases[] = {
      {"", "a"},
      {"B", "a"},
      {"Z", "a"},
      {"a", "ab"},
      {"ab", "b"},
      {"a b", "ab"},
      {"z", "\xC3\xA9"},                               // U+00E9 after ASCII
      {"\xD8\x9F", "\xE2\x80\xA6"},                    // U+061F before U+2026
      {"\xF0\x9F\x98\x80", "\xEF\xBF\xBD"},            // U+1F600 (D83D DE00) before U+FFFD
      {"\xF0\x9F\x98\x80", "\xEE\x80\x80"},            // ... and before U+E000
      {"\xED\x9F\xBF", "\xF0\x9F\x98\x80"},            // U+D7FF before U+1F600
      {"\xF0\x9D\x84\x9E", "\xF0\x9F\x98\x80"},        // U+1D11E before U+1F600
      {"x\xF0\x9F\x98\x80y", "x\xEF\xBF\xBD"},         // difference after a shared prefix
  };
  for (const Case& c : cases) {
    EXPECT_LT(compareUtf16(c.smaller, c.larger), 0) << c.smaller << " < " << c.larger;
    EXPECT_GT(compareUtf16(c.larger, c.smaller), 0) << c.larger << " > " << c.smaller;
    EXPECT_LT(utf16(c.smaller), utf16(c.larger)) << "the table itself is ordered";
  }
  EXPECT_EQ(0, compareUtf16("same \xC3\xA9", "same \xC3\xA9"));
}

TEST(CompareUtf16Test, AgreesWithUtf16OnMixedTexts) {
  const std::vector<std::string> pieces = {"a", "B", "\xC3\xA9", "\xD8\x9F", "\xEF\xBF\xBD", "\xEE\x80\x80",
                                           "\xF0\x9F\x98\x80", "\xF0\x9D\x84\x9E", "\xED\x9F\xBF", ""};
  std::mt19937 random(7);
  // Joins up to three pieces, one of which is empty. Such short texts often share a prefix or are
  // equal, so the comparison is also tested beyond the first character.
  const auto make = [&] {
    std::string text;
    const int length = static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    return text;
  };
  for (int round = 0; round < 5000; ++round) {
    const std::string a = make();
    const std::string b = make();
    const int expected = utf16(a) < utf16(b) ? -1 : (utf16(b) < utf16(a) ? 1 : 0);
    const int actual = compareUtf16(a, b);
    // Just the sign of the result counts, so it is reduced to -1, 0 or 1 first.
    ASSERT_EQ(expected, actual < 0 ? -1 : (actual > 0 ? 1 : 0)) << a << " vs " << b;
  }
}

TEST(CompareUtf16Test, InvalidBytesGiveATotalOrder) {
  // Not valid UTF-8, yet different texts must never be equal, or the sort
  // could not tell them apart.
  EXPECT_NE(0, compareUtf16("\xFF", "\xFE"));
  // A lead byte cut off from its continuation must still differ from the complete character.
  EXPECT_NE(0, compareUtf16("\xC3", "\xC3\xA9"));
  EXPECT_EQ(0, compareUtf16("\xFFx", "\xFFx"));
  EXPECT_LT(compareUtf16("\xFE", "\xFF"), 0);
}

}  // namespace
}  // namespace drivemend
