// The demo drive builder itself: where it refuses to build, and the fresh
// demo the window's --demo starts on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "drivemend/demo/demo_drive.h"
#include "temp_dir.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

TEST(DemoDriveTest, BuildsOnlyWhereNothingStands) {
  TempDir root;
  root.write("full/thesis.txt", "mine");
  root.write("file", "mine");
  root.mkdir("empty");
  // The link's target is empty and would be accepted under its own name, so a refusal here can
  // only be due to the link.
  fs::create_directory_symlink(root.path() / "empty", root.path() / "link");
  struct Case {
    const char* what;
    std::string folder;
    std::optional<ErrorCode> refused;
  };
  // The cases share one root and run in this order. The empty folder comes after the link to it,
  // because a build that succeeds fills the folder.
  const Case cases[] = {
      {"a folder with a file", root.str() + "/full", ErrorCode::FileAlreadyExists},
      {"a file", root.str() + "/file", ErrorCode::PathFileAccessError},
      {"a link to an empty folder", root.str() + "/link", ErrorCode::PathFileAccessError},
      {"a relative path", "stick", ErrorCode::BadFileName},
      {"a comma the drive table would split at", root.str() + "/a,b", ErrorCode::BadFileName},
      {"a semicolon", root.str() + "/a;b", ErrorCode::BadFileName},
      {"an empty folder", root.str() + "/empty", std::nullopt},
      {"a new folder below a new one", root.str() + "/new/stick", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each case, since the accepted ones add to the root. A refusal must leave no
    // trace, not even a half-made folder.
    const auto before = treeSnapshot(root.path());
    const Status built = demo::makeDemoDrive(c.folder);
    if (c.refused) {
      EXPECT_FALSE(built.isOk());
      EXPECT_EQ(*c.refused, built.code());
      EXPECT_EQ(before, treeSnapshot(root.path()));
    } else {
      EXPECT_TRUE(built.isOk()) << errorNumber(built.code());
      EXPECT_TRUE(fs::is_regular_file(fs::path(c.folder) / demo::kVirusFile));
      EXPECT_TRUE(fs::is_directory(fs::path(c.folder) / demo::kForeignFolder));
    }
  }
}

// Puts TMPDIR back after each test, as the variable belongs to the whole process. The optional
// keeps a variable that was not set apart from one set to an empty text: the first is unset again,
// the second restored as empty.
class FreshDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tmp = std::getenv("TMPDIR")) m_saved = tmp;
  }
  void TearDown() override {
    if (m_saved) {
      ::setenv("TMPDIR", m_saved->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> m_saved;
};

TEST_F(FreshDemoTest, MakesADriveTableOfAFreshFolder) {
  TempDir tmp;
  ::setenv("TMPDIR", (tmp.str() + "/").c_str(), 1);
  std::string error;
  const std::string table = demo::makeFreshDemo(error);
  EXPECT_EQ("", error);
  // TMPDIR was given with a slash at its end, yet one slash is expected here: the builder must not
  // double it.
  const std::string prefix = "E=" + tmp.str() + "/drivemend-demo-";
  ASSERT_EQ(0u, table.rfind(prefix, 0)) << table;
  // Makes sure that something stands between prefix and suffix, and that the subtractions below
  // cannot wrap round.
  ASSERT_GT(table.size(), prefix.size() + std::string(",removable").size());
  EXPECT_EQ(",removable", table.substr(table.size() - 10));
  // Cuts two characters in front, "E=", and ten behind, ",removable". A table "E=/t/d,removable"
  // has 16 characters, so the 4 from position 2 are taken: "/t/d".
  const fs::path folder = table.substr(2, table.size() - 12);
  EXPECT_TRUE(fs::is_regular_file(folder / "autorun.inf"));
  EXPECT_TRUE(fs::is_directory(folder / "RECYCLER" / "S-1-5-21"));

  // Each call gets a folder of its own.
  const std::string second = demo::makeFreshDemo(error);
  EXPECT_NE(table, second);
  EXPECT_FALSE(second.empty()) << error;
}

TEST_F(FreshDemoTest, NoTemporaryFolderNoTable) {
  TempDir tmp;
  ::setenv("TMPDIR", (tmp.str() + "/missing").c_str(), 1);
  std::string error;
  EXPECT_EQ("", demo::makeFreshDemo(error));
  // The message has to name the folder that was tried, so that a user can see which setting is
  // wrong.
  EXPECT_NE(std::string::npos, error.find(tmp.str() + "/missing")) << error;
}

}  // namespace
}  // namespace drivemend::test
