// Paths as text: the parts of a path the window and the safety net take
// apart alike, and a path as a message shows it.

#include "drivemend/platform/path_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drivemend {
namespace {

TEST(PathTextTest, TheFolderAndTheNameOfAnEntry) {
  struct Case {
    std::string path;
    bool onDrive;
    std::string parent;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"E:\\Photos\\a.jpg", true, "E:\\Photos", "a.jpg"},
      {"E:\\a.jpg", true, "E:\\", "a.jpg"},  // the root keeps its "\", as the folder list writes it
      {"e:\\x\\y\\", true, "e:\\x\\y", ""},
      {"E:", true, "", "E:"},
      {"E:x", true, "", "E:x"},
      {"frmMain.log", false, "", "frmMain.log"},
      {"/home/u/dm/VS", false, "", "/home/u/dm/VS"},
      {"\\\\?\\C:\\dm\\VS", false, "\\\\?\\C:\\dm", "VS"},
      {"1:\\x", false, "1:\\", "x"},  // only the place of the "\" tells a root
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.onDrive, isDrivePath(c.path)) << c.path;
    EXPECT_EQ(c.parent, parentOf(c.path)) << c.path;
    EXPECT_EQ(c.last, lastName(c.path)) << c.path;
  }
}

TEST(PathTextTest, AMessageShowsAPathWithoutTheLongPathPrefix) {
  EXPECT_EQ("C:\\dm", shownPath("\\\\?\\C:\\dm"));
  EXPECT_EQ("\\\\server\\share\\dm", shownPath("\\\\?\\UNC\\server\\share\\dm"));
  EXPECT_EQ("/home/u/dm", shownPath("/home/u/dm"));
  EXPECT_EQ("\\\\server\\share", shownPath("\\\\server\\share"));
}

}  // namespace
}  // namespace drivemend
