// The one matcher of lookup patterns and the one name order, which both
// backends and the preview's layer go through.

#include "drivemend/platform/name_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace drivemend {
namespace {

// ASCII and the Cyrillic letters the cases use: enough to tell that
// the system's upper case is asked, and asked of characters, not bytes.
char32_t upperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
  if (c == U'ф') return U'Ф';
  if (c == U'о') return U'О';
  if (c == U'т') return U'Т';
  return c;
}

TEST(NamePatternTest, MatchesAsTheOriginalPlatformsLookup) {
  const std::string longName = std::string(300, 'a') + ".txt";  // longer than any one name on disk
  struct Case {
    std::string pattern;
    std::string name;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*", "anything", true},
      {"*.*", "README", true},
      {"*.TXT", "a.txt", true},
      {"?", "ф", true},  // one character of two bytes
      {"??", "ф", false},
      {"ФОТО.*", "фото", true},
      {"README.*", "README", true},
      {"README.*", "README.md", true},
      {"A*B.*", "A.B", false},  // "NAME.*" stands for NAME only when the name has no dot
      {"*.", "README", true},
      {"*.", "a.txt", false},
      {"A*.", "AB.", true},  // the last "." is matched first, as a character
      {"*n*.t?t", "plain.txt", true},
      {"*n*.t?t", "plain.tt", false},
      {"a*a*a*b", std::string(40, 'a'), false},
      {"*.TXT", longName, true},
      {"*A.T?T", longName, true},
      {std::string(300, '?') + ".*", longName, true},
      {std::string(299, '?') + ".*", longName, false},
      {"?", "\xff", true},  // a byte that is not UTF-8 is one character
      {"\xff", "\xff", true},
      {"\xfe", "\xff", false},
      {"\xc3", "\xc3\xa9", false},  // nor is a lead byte the character it starts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.matches, matchesWildcard(c.pattern, c.name, &upperOf)) << c.pattern << " ~ " << c.name;
  }
}

TEST(NamePatternTest, UpperCaseTextsMatchWithoutAskingTheSystem) {
  EXPECT_TRUE(matchesWildcard("ФОТО.*", "ФОТО"));
  EXPECT_TRUE(matchesWildcard("?.TXT", "Ф.TXT"));
  EXPECT_FALSE(matchesWildcard("ФОТО.*", "фото")) << "no case of its own";
}

// The POSIX backend lends its case mapper itself.
TEST(NamePatternTest, AnObjectWithTheSystemsCaseIsAskedToo) {
  struct Cases {
    char32_t upper(char32_t c) const { return upperOf(c); }
  } cases;
  EXPECT_TRUE(matchesWildcard("A?C.*", "abc", cases));
  EXPECT_FALSE(matchesWildcard("A?C.*", "abd", cases));
}

TEST(NamePatternTest, TheNameOrderIsAsciiUpperCaseThenTheBytes) {
  std::vector<std::string> names = {"b", "_x", "A", "a", "ab", "B", "é", "Z", "[", "Éa", "a.txt"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return nameOrderLess(a, b); });
  // "_" and "[" sort after the letters' upper case, bytes of UTF-8 after
  // every ASCII one, and a name that differs only in case after its upper
  // case.
  EXPECT_EQ((std::vector<std::string>{"A", "a", "a.txt", "ab", "B", "b", "Z", "[", "_x", "Éa", "é"}), names);
}

}  // namespace
}  // namespace drivemend
