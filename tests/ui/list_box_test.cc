// A list box of the code page holds its rows as the code page shows them,
// however they reach it: a whole list set at once, or a row at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/fake_code_page.h"
#include "drivemend/ui/list_box.h"

namespace drivemend::ui {
namespace {

TEST(ListBoxTest, RowsAreHeldAsTheCodePageShowsThem) {
  const test::Latin1CodePage latin1;
  struct Case {
    std::string given;
    std::string held;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"photo 12.exe", "photo 12.exe"},
      {"\xC3\xA9t\xC3\xA9.exe", "\xC3\xA9t\xC3\xA9.exe"},  // inside the code page
      {"\xD0\x94" "ata.exe", "?ata.exe"},                   // outside it
      {"a\xFF" "b", "a?b"},                                 // not UTF-8
  };
  std::vector<std::string> given;
  std::vector<std::string> held;
  for (const Case& c : cases) {
    given.push_back(c.given);
    held.push_back(c.held);
  }
  ListBox whole("List4", &latin1);
  whole.setItems(given);
  EXPECT_EQ(held, whole.items());
  ListBox rowByRow("List4", &latin1);
  for (const std::string& text : given) rowByRow.addItem(text);
  EXPECT_EQ(held, rowByRow.items());
  // A list box of Unicode keeps every row as given.
  ListBox unicode("List1");
  unicode.setItems(given);
  EXPECT_EQ(given, unicode.items());
}

}  // namespace
}  // namespace drivemend::ui
