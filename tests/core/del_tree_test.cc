// Folder tree removal on real temporary drives.

#include <pthread.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "deep_tree.h"
#include "drivemend/core/del_tree.h"
#include "drivemend/platform/forwarding_file_system.h"
#include "private_mounts.h"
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
class RefusingRemoval : public ForwardingFileSystem {
 public:
  RefusingRemoval(FileSystem& real, std::string refused) : ForwardingFileSystem(real), m_refused(std::move(refused)) {}
  Status removeFolder(const std::string& p) override {
    if (p == m_refused) return ErrorCode::PathFileAccessError;
    return m_real.removeFolder(p);
  }

 private:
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

TEST(DelTreeTest, TheFirstFailingSubFolderStopsTheRestWhereTheyAre) {
  TestMachine m;
  m.file('E', "TEMP/A/a.txt");
  m.file('E', "TEMP/B/b.txt");
  m.file('E', "TEMP/B/inner/i.txt");
  m.file('E', "TEMP/C/c.txt");
  m.file('E', "TEMP/top.txt");
  RefusingRemoval fs(m.fs(), "E:\\TEMP\\B");
  EXPECT_EQ(errorNumber(ErrorCode::PathFileAccessError), DelTree(fs, "E:\\TEMP"));
  EXPECT_FALSE(m.exists('E', "TEMP/top.txt"));
  EXPECT_FALSE(m.exists('E', "TEMP/A"));
  EXPECT_TRUE(m.isFolder('E', "TEMP/B"));
  EXPECT_FALSE(m.exists('E', "TEMP/B/b.txt"));
  EXPECT_FALSE(m.exists('E', "TEMP/B/inner"));
  EXPECT_TRUE(m.exists('E', "TEMP/C/c.txt"));
}

// Runs fn on a thread with a small stack, as a program's other threads
// and other platforms' main threads have: a removal that nests one call
// per folder runs out of it long before a deep tree ends.
void onSmallStack(const std::function<void()>& fn) {
  pthread_attr_t attributes;
  ASSERT_EQ(0, pthread_attr_init(&attributes));
  ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 128 * 1024));
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(0, pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&fn)));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(DelTreeTest, ATreeThousandsOfFoldersDeepIsRemovedWithoutDeepNesting) {
  TestMachine m;
  ChainCleanup cleanup(m.folder('E'), "TEMP", "a");
  // The disk here may discard every freed block as it goes, which makes
  // thousands of folders slow to remove; on a tmpfs drive the test is
  // about the depth alone. Without one it runs on the disk.
  ScopedMount quick("tmpfs", m.folder('E'), "tmpfs");
  // 1,500 levels of "a\\", a file in each: one nested call per folder
  // would need far more stack than the thread has. (That paths longer
  // than one host path may hold are reached is the platform's own test.)
  ASSERT_TRUE(buildChain(m.folder('E'), "TEMP", "a", 1500).valid());
  int result = 99;
  // Spelt in another case than stored, as the scan may spell TEMP.
  onSmallStack([&] { result = DelTree(m.fs(), "E:\\temp"); });
  EXPECT_EQ(0, result);
  EXPECT_FALSE(m.exists('E', "TEMP"));
}

TEST(DelTreeTest, FoldersNamedWithBlanksAreRemovedAsNamed) {
  TestMachine m;
  m.file('E', "TEMP/   /only blanks.txt");
  m.file('E', "TEMP/x /trailing.txt");
  m.file('E', "TEMP/x/plain.txt");
  int result = 99;
  // Trimmed, "E:\\TEMP\\   " would name TEMP itself, over and over.
  onSmallStack([&] { result = DelTree(m.fs(), "E:\\TEMP"); });
  EXPECT_EQ(0, result);
  EXPECT_FALSE(m.exists('E', "TEMP"));
}

TEST(DelTreeTest, AMountInsideTheTreeIsNeverEntered) {
  // Before any descriptor is opened: a mount point must be named in the
  // namespace it is mounted in.
  if (const std::string why = enterPrivateMounts(); !why.empty()) GTEST_SKIP() << why;
  TestMachine m;
  ChainCleanup cleanup(m.folder('E'), "TEMP", "a");
  TempDir outside;
  outside.write("precious.txt", "only copy");
  const HeldFolder bottom = buildChain(m.folder('E'), "TEMP", "a", 40);
  ASSERT_TRUE(bottom.valid());
  ASSERT_EQ(0, ::mkdirat(bottom.fd(), "mnt", 0777));
  ScopedMount bound(outside.str(), bottom.procPath() + "/mnt", "", MS_BIND);
  if (!bound.mounted()) GTEST_SKIP() << bound.why();

  int result = 99;
  onSmallStack([&] { result = DelTree(m.fs(), "E:\\TEMP"); });
  EXPECT_EQ(errorNumber(ErrorCode::PermissionDenied), result);
  EXPECT_EQ("only copy", m.read('E', chainPath("TEMP", "a", 40) + "\\mnt\\precious.txt"));
  EXPECT_TRUE(stdfs::exists(outside.path() / "precious.txt"));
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
