#include "drivemend/core/new_name.h"

#include <gtest/gtest.h>

#include "fake_code_page.h"

namespace drivemend {
namespace {

TEST(RenamedFolderPathTest, Cases) {
  struct Case {
    const char* caption;
    double random;
    double seconds;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {"E:\\Data", 0.042, 5.5, '.', "E:\\Data Dador 42550"},
      // Unrepresentable characters arrive as "?"; those and Arabic question
      // marks become "_", everything else stays where it was.
      {"E:\\??ata", 0.5, 0, '.', "E:\\__ata Dador 5000"},
      {"E:\\\xD8\x9F\xD8\xA7_x", 0, 1, '.', "E:\\_\xD8\xA7_x Dador 0100"},
      {"F:\\a?b\xD8\x9F", 0, 0, '.', "F:\\a_b_ Dador 00"},
      // Halves of the random part go to the even neighbour.
      {"E:\\A", 0.0625, 0, '.', "E:\\A Dador 620"},
      {"E:\\A", 0.1875, 0, '.', "E:\\A Dador 1880"},
      {"E:\\A", 0.99999, 0, '.', "E:\\A Dador 10000"},
      // In the afternoon seven digits are all a single holds: 15:30:45.678
      // keeps no hundredths.
      {"E:\\A", 0, 55845.678, '.', "E:\\A Dador 05584568"},
      {"E:\\A", 0.001, 86399.99, '.', "E:\\A Dador 18639999"},
      // A fraction shows only when the time part is not whole.
      {"E:\\A", 0.002, 3600.123, '.', "E:\\A Dador 2360012.3"},
      {"E:\\A", 0.002, 3600.123, ',', "E:\\A Dador 2360012,3"},
      {"E:\\A", 0, 0.004, '.', "E:\\A Dador 00.4"},
      // What no Windows name holds goes too, so the moved folder can be
      // reached; the drive's own colon stays.
      {"E:\\a:b*c\"d<e>f|g", 0.042, 5.5, '.', "E:\\a_b_c_d_e_f_g Dador 42550"},
      {"E:\\tab\there\x01", 0.042, 5.5, '.', "E:\\tab_here_ Dador 42550"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, renamedFolderPath(c.caption, c.random, c.seconds, c.separator))
        << c.caption << " " << c.random << " " << c.seconds;
  }
}

// Which names the repair is for: those Windows cannot reach through the
// code page. A name it can show keeps its folder where it is.
TEST(NeedsNewNameTest, Cases) {
  const test::Latin1CodePage latin1;
  struct Case {
    std::string name;
    bool expected;
  };
  const Case cases[] = {
      {"Photos", false},
      {"Caf\xC3\xA9 2024", false},  // in the code page
      {"System Volume Information", false},
      {"\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE", true},  // Cyrillic, outside it
      {"a\xFF" "b", true},  // not UTF-8
      {"a:b", true},
      {"a*b", true},
      {"a?b", true},
      {"a\"b", true},
      {"a<b", true},
      {"a>b", true},
      {"a|b", true},
      {"a\\b", true},
      {"tab\there", true},
      {std::string("nul\0x", 5), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, needsNewName(c.name, latin1)) << c.name;
}

}  // namespace
}  // namespace drivemend
