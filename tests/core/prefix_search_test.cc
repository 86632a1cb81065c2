#include "drivemend/core/prefix_search.h"

#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace drivemend
