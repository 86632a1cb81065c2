// The places for words in a text, as each language orders them.

#include <gtest/gtest.h>

#include "drivemend/core/fill_text.h"

namespace drivemend {
namespace {

TEST(FillTextTest, EachPlaceTakesItsWordInAnyOrder) {
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {"Undo last %1 of %2", "Undo last scan of E:"},
      {"%2ی %1", "E:ی scan"},               // the words the other way round
      {"%1 %1", "scan scan"},                // a word used twice
      {"100% done %3", "100% done %3"},      // no word for %3, a lone %
      {"%", "%"},
      {"%0 %a", "%0 %a"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, fillText(c.pattern, {"scan", "E:"})) << c.pattern;
  // A word that itself holds "%2" is not filled again.
  EXPECT_EQ("a%2 b", fillText("%1 %2", {"a%2", "b"}));
}

}  // namespace
}  // namespace drivemend
