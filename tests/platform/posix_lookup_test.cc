// The directory lookup: filters, wildcards, "." and "..", the one cursor,
// and names as the code page shows them.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "posix_drive.h"

namespace drivemend {
namespace {

std::vector<std::string> listAll(FileSystem& fs, const std::string& pattern, int filter) {
  std::vector<std::string> names;
  for (std::string name = fs.findFirst(pattern, filter); !name.empty(); name = fs.findNext()) names.push_back(name);
  return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// A folder T with every kind of entry the filters tell apart.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_drive.file("T/plain.txt", "p");
    m_drive.file("T/hidden.txt", "h");
    m_drive.file("T/system.sys", "s");
    m_drive.file("T/readonly.txt", "r");
    m_drive.file("T/README", "no dot");
    m_drive.file("T/ab.txt", "two letters");
    m_drive.folder("T/Sub");
    m_drive.folder("T/HiddenSub");
    ASSERT_TRUE(fs().setAttributes("E:\\T\\hidden.txt", attr::Hidden | attr::Archive));
    ASSERT_TRUE(fs().setAttributes("E:\\T\\system.sys", attr::System));
    ASSERT_TRUE(fs().setAttributes("E:\\T\\readonly.txt", attr::ReadOnly | attr::Archive));
    ASSERT_TRUE(fs().setAttributes("E:\\T\\HiddenSub", attr::Hidden | attr::System));
  }
  FileSystem& fs() { return m_drive.fs(); }

  test::PosixDrive m_drive;
};

TEST_F(LookupTest, NormalFilterSkipsHiddenSystemAndFolders) {
  EXPECT_EQ((std::vector<std::string>{"README", "ab.txt", "plain.txt", "readonly.txt"}),
            sorted(listAll(fs(), "E:\\T\\*.*", lookup::Normal)));
}

TEST_F(LookupTest, AllFilterListsEverythingWithDotsFirst) {
  const std::vector<std::string> names = listAll(fs(), "E:\\T\\*.*", lookup::All);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(".", names[0]);
  EXPECT_EQ("..", names[1]);
  EXPECT_EQ((std::vector<std::string>{".", "..", "HiddenSub", "README", "Sub", "ab.txt", "hidden.txt", "plain.txt",
                                      "readonly.txt", "system.sys"}),
            sorted(names));
}

TEST_F(LookupTest, FilesFilterListsHiddenAndSystemFilesButNoFolders) {
  // Also folders whose attributes cannot be read through the code page.
  m_drive.folder("T/中文");
  EXPECT_EQ((std::vector<std::string>{"README", "ab.txt", "hidden.txt", "plain.txt", "readonly.txt", "system.sys"}),
            sorted(listAll(fs(), "E:\\T\\*.*", lookup::Files)));
}

TEST_F(LookupTest, DriveRootHasNoDots) {
  const std::vector<std::string> names = listAll(fs(), "E:\\*.*", lookup::All);
  EXPECT_EQ(std::vector<std::string>{"T"}, names);
}

TEST_F(LookupTest, WildcardsFollowTheOtherPlatformsRules) {
  struct Case {
    std::string pattern;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"E:\\T\\*", {"README", "ab.txt", "plain.txt", "readonly.txt"}},
      {"E:\\T\\*.TXT", {"ab.txt", "plain.txt", "readonly.txt"}},
      {"E:\\T\\??.txt", {"ab.txt"}},
      {"E:\\T\\P*", {"plain.txt"}},
      {"E:\\T\\readme.*", {"README"}},
      {"E:\\T\\*.", {"README"}},
      {"E:\\T\\*n*.t?t", {"plain.txt", "readonly.txt"}},
      {"E:\\T\\", {"README", "ab.txt", "plain.txt", "readonly.txt"}},
      {"E:/T/*.txt", {"ab.txt", "plain.txt", "readonly.txt"}},
      {"e:\\t\\.\\*.txt", {"ab.txt", "plain.txt", "readonly.txt"}},
      {"E:\\T\\*.doc", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.names, sorted(listAll(fs(), c.pattern, lookup::Normal))) << c.pattern;
  }
}

TEST_F(LookupTest, PatternWithoutWildcardsFindsThatEntryAsStored) {
  EXPECT_EQ("plain.txt", fs().findFirst("E:\\T\\PLAIN.TXT", lookup::Normal));
  EXPECT_EQ("", fs().findNext());
  EXPECT_EQ("readonly.txt", fs().findFirst("e:\\t\\ReadOnly.Txt", lookup::Normal));
  // Hidden files and folders only under the filter that admits them.
  EXPECT_EQ("", fs().findFirst("E:\\T\\hidden.txt", lookup::Normal));
  EXPECT_EQ("hidden.txt", fs().findFirst("E:\\T\\hidden.txt", lookup::All));
  EXPECT_EQ("", fs().findFirst("E:\\T\\sub", lookup::Normal));
  EXPECT_EQ("Sub", fs().findFirst("E:\\T\\sub", lookup::All));
  EXPECT_EQ("", fs().findFirst("E:\\T\\missing.txt", lookup::All));
}

TEST_F(LookupTest, UnreachablePathsFindNothing) {
  for (const std::string pattern :
       {"E:\\Nope\\*.*", "Q:\\*.*", "E:\\T\\plain.txt\\*", "E:\\T*\\*.*", "\\T\\*.*", "", "E:\\T\\.."}) {
    EXPECT_EQ("", fs().findFirst(pattern, lookup::All)) << pattern;
  }
}

TEST_F(LookupTest, OneCursorForTheWholeFileSystem) {
  m_drive.file("Other/one.txt");
  EXPECT_FALSE(fs().findFirst("E:\\T\\*.*", lookup::Normal).empty());
  // A new lookup ends the one in progress: what follows is the new one's.
  EXPECT_EQ("one.txt", fs().findFirst("E:\\Other\\*.*", lookup::Normal));
  EXPECT_EQ("", fs().findNext());
  EXPECT_EQ("", fs().findNext());
}

TEST_F(LookupTest, FilesDeletedDuringTheWalkDoNotDisturbIt) {
  std::vector<std::string> seen;
  for (std::string name = fs().findFirst("E:\\T\\*.*", lookup::Normal); !name.empty(); name = fs().findNext()) {
    seen.push_back(name);
    if (name != "readonly.txt") {
      EXPECT_TRUE(fs().deleteFile("E:\\T\\" + name)) << name;
    }
  }
  EXPECT_EQ(4u, seen.size());
  EXPECT_EQ(std::vector<std::string>{"readonly.txt"}, listAll(fs(), "E:\\T\\*", lookup::Normal));
}

TEST_F(LookupTest, ClimbingStopsAtTheDriveRoot) {
  // The program folder sits beside the drive's folder on the host; ".."
  // never gets there.
  std::ofstream(m_drive.homeFolder() / "outside.txt") << "x";
  EXPECT_EQ(std::vector<std::string>{"T"}, listAll(fs(), "E:\\..\\..\\*", lookup::All));
  EXPECT_EQ("", fs().findFirst("E:\\..\\home\\outside.txt", lookup::All));
  EXPECT_EQ(ErrorCode::FileNotFound, fs().getAttributes("E:\\..\\home").code());
  EXPECT_EQ("plain.txt", fs().findFirst("E:\\T\\Sub\\..\\..\\..\\T\\plain.txt", lookup::Normal));
}

TEST_F(LookupTest, RelativePatternsLookInTheWorkingDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(m_drive.homeFolder());
  std::ofstream("frmMain.log") << "";
  EXPECT_EQ("frmMain.log", fs().findFirst("frmMain.log", lookup::Normal));
  EXPECT_EQ("", fs().findFirst("frmMain.missing", lookup::Normal));
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace drivemend
