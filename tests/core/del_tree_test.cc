// Folder tree removal on real temporary drives.

#include <filesystem>

#include <gtest/gtest.h>

#include "drivemend/core/del_tree.h"
#include "test_machine.h"

namespace drivemend::test {
namespace {

namespace stdfs = std::filesystem;

TEST(DelTreeTest, UnusablePathsAreRefusedUntouched) {
  TestMachine m;
  m.file('E', "AutoRun.Inf", "a file, not a folder");
  m.file('E', "keep.txt");
  m.file('E', "Photos/a.jpg");
  const char* paths[] = {"", "   ", "E:\\", "E:", " E:\\ ", "NoBackslash", "E:\\RECYCLER", "E:\\AutoRun.Inf",
                         "Q:\\Anything", "E:\\..", "E:\\.", "E:\\Photos\\..", "E:\\Photos\\.\\"};
  for (const char* p : paths) {
    SCOPED_TRACE(p);
    EXPECT_EQ(-1, DelTree(m.fs(), p));
  }
  EXPECT_TRUE(m.exists('E', "AutoRun.Inf"));
  EXPECT_TRUE(m.exists('E', "keep.txt"));
  EXPECT_TRUE(m.exists('E', "Photos/a.jpg"));
}

TEST(DelTreeTest, RemovesEverythingBelowWhateverItsAttributes) {
  TestMachine m;
  m.file('E', "RECYCLER/plain.txt");
  m.file('E', "RECYCLER/locked.exe", "x", attr::ReadOnly | attr::Hidden | attr::System);
  m.folder('E', "RECYCLER/S-1-5", attr::Hidden | attr::System);
  m.file('E', "RECYCLER/S-1-5/INFO2", "x", attr::Hidden);
  m.folder('E', "RECYCLER/a/b/c");
  m.file('E', "other.txt");
  // Trimmed, and the trailing backslash dropped.
  EXPECT_EQ(0, DelTree(m.fs(), "  E:\\recycler\\  "));
  EXPECT_FALSE(m.exists('E', "RECYCLER"));
  EXPECT_TRUE(m.exists('E', "other.txt"));
}

TEST(DelTreeTest, NestedEmptyFoldersGoFromTheDeepestUp) {
  TestMachine m;
  m.folder('E', "TEMP/one/two/three");
  EXPECT_EQ(0, DelTree(m.fs(), "E:\\TEMP"));
  EXPECT_FALSE(m.exists('E', "TEMP"));
}

// Root may remove any empty folder, so a folder that refuses removal is
// played by a file system that refuses it for one path.
class RefusingRemoval : public FileSystem {
 public:
  RefusingRemoval(FileSystem& real, std::string refused) : m_real(real), m_refused(std::move(refused)) {}
  std::string findFirst(const std::string& p, int f) override { return m_real.findFirst(p, f); }
  std::string findNext() override { return m_real.findNext(); }
  Status deleteFile(const std::string& p) override { return m_real.deleteFile(p); }
  Status createFolder(const std::string& p) override { return m_real.createFolder(p); }
  Status removeFolder(const std::string& p) override {
    if (p == m_refused) return ErrorCode::PathFileAccessError;
    return m_real.removeFolder(p);
  }
  Result<std::uint32_t> getAttributes(const std::string& p) override { return m_real.getAttributes(p); }
  Status setAttributes(const std::string& p, std::uint32_t a) override { return m_real.setAttributes(p, a); }
  Result<std::int64_t> fileLength(const std::string& p) override { return m_real.fileLength(p); }
  Result<std::string> readFile(const std::string& p) override { return m_real.readFile(p); }
  Status writeFile(const std::string& p, const std::string& b) override { return m_real.writeFile(p, b); }
  Status appendFile(const std::string& p, const std::string& b) override { return m_real.appendFile(p, b); }
  Result<std::unique_ptr<FileLock>> lockFile(const std::string& p) override { return m_real.lockFile(p); }
  bool driveReady(char l) override { return m_real.driveReady(l); }
  Result<std::vector<std::string>> subFolders(const std::string& f) override { return m_real.subFolders(f); }
  Status moveFolder(const std::string& s, const std::string& d) override { return m_real.moveFolder(s, d); }

 private:
  FileSystem& m_real;
  std::string m_refused;
};

TEST(DelTreeTest, AFolderThatRefusesRemovalStopsWithItsCode) {
  TestMachine m;
  m.file('E', "TEMP/Stuck/inner.txt", "x", attr::Hidden);
  m.folder('E', "TEMP/Stuck/deeper");
  RefusingRemoval fs(m.fs(), "E:\\TEMP\\Stuck");
  EXPECT_EQ(errorNumber(ErrorCode::PathFileAccessError), DelTree(fs, "E:\\TEMP"));
  EXPECT_TRUE(m.isFolder('E', "TEMP/Stuck"));
  EXPECT_FALSE(m.exists('E', "TEMP/Stuck/inner.txt"));
  EXPECT_FALSE(m.exists('E', "TEMP/Stuck/deeper"));
}

TEST(DelTreeTest, AnEntryTheCodePageCannotReachStopsTheRemoval) {
  TestMachine m;
  m.file('E', "TEMP/档案.txt");
  const int result = DelTree(m.fs(), "E:\\TEMP");
  EXPECT_NE(0, result);
  EXPECT_TRUE(m.exists('E', "TEMP/档案.txt"));
  EXPECT_TRUE(m.isFolder('E', "TEMP"));
}

TEST(DelTreeTest, LinksAreRemovedAsLinksAndNothingOutsideIsTouched) {
  TestMachine m;
  TempDir outside;
  outside.write("precious/photo.jpg", "only copy");
  outside.write("file.txt", "only copy");
  m.link('E', "TEMP/to-folder", outside.path() / "precious");
  m.link('E', "TEMP/deeper/to-file", outside.path() / "file.txt");
  m.link('E', "TEMP/dangling", outside.path() / "nothing");
  EXPECT_EQ(0, DelTree(m.fs(), "E:\\TEMP"));
  EXPECT_FALSE(m.exists('E', "TEMP"));
  EXPECT_TRUE(stdfs::exists(outside.path() / "precious/photo.jpg"));
  EXPECT_TRUE(stdfs::exists(outside.path() / "file.txt"));

  // A link standing where the tree should be is not a folder to remove.
  m.link('E', "RECYCLER", outside.path() / "precious");
  EXPECT_EQ(-1, DelTree(m.fs(), "E:\\RECYCLER"));
  EXPECT_TRUE(stdfs::exists(outside.path() / "precious/photo.jpg"));
}

}  // namespace
}  // namespace drivemend::test
