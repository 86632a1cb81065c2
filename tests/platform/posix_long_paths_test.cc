// Paths far longer than one host path may be (a tree 2,100 folders deep):
// still reached, spelt in any case, and still never through a link or
// another mount on the way, wherever on the path it stands.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "deep_tree.h"
#include "posix_drive.h"
#include "private_mounts.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

constexpr int kDepth = 2100;

class LongPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mounts below are made through descriptors, which must belong to the
    // namespace they are made in.
    m_mounts = test::enterPrivateMounts();
    // The disk here may discard every freed block as it goes, which makes
    // thousands of folders slow to remove; on a tmpfs drive the test is
    // about the paths alone. Without one it runs on the disk.
    m_quick = std::make_unique<test::ScopedMount>("tmpfs", m_drive.host(), "tmpfs");
    m_bottom = std::make_unique<test::HeldFolder>(test::buildChain(m_drive.host(), "TEMP", "a", kDepth, false));
    ASSERT_TRUE(m_bottom->valid());
    m_drive.temp().write("outside/secret.txt", "only copy");
    ASSERT_TRUE(fs::is_directory(m_drive.temp().path() / "outside"));
  }

  // A file at the bottom of the chain, made through its descriptor.
  void bottomFile(const std::string& name, const std::string& content) {
    const int fd = ::openat(m_bottom->fd(), name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(content.size()), ::write(fd, content.data(), content.size()));
    ::close(fd);
  }

  std::string bottom() const { return test::chainPath("E:\\TEMP", "a", kDepth); }

  test::PosixDrive m_drive;
  test::ChainCleanup m_cleanup{m_drive.host(), "TEMP", "a"};
  std::string m_mounts;
  std::unique_ptr<test::ScopedMount> m_quick;
  std::unique_ptr<test::HeldFolder> m_bottom;
};

TEST_F(LongPathsTest, AnEntryAtTheBottomIsReachedInAnyCase) {
  ASSERT_GT(bottom().size(), static_cast<std::size_t>(PATH_MAX));
  bottomFile("photo.jpg", "12345");
  FileSystem& files = m_drive.fs();
  EXPECT_EQ(5, files.fileLength(bottom() + "\\photo.jpg").valueOr(-1));
  // The top and a level deep down spelt otherwise than stored.
  std::string mixed = bottom() + "\\PHOTO.JPG";
  mixed.replace(0, 7, "E:\\temp");
  const std::size_t deepDown = 8 + 2 * 1000;  // the 1,001st "a"
  ASSERT_EQ("\\a\\", mixed.substr(deepDown - 1, 3));
  mixed[deepDown] = 'A';
  EXPECT_EQ(5, files.fileLength(mixed).valueOr(-1));
  ASSERT_TRUE(files.setAttributes(mixed, attr::Hidden));
  EXPECT_EQ(attr::Hidden, files.getAttributes(bottom() + "\\photo.jpg").valueOr(0));
  EXPECT_EQ("photo.jpg", files.findFirst(bottom() + "\\*.jpg", lookup::All));
  EXPECT_TRUE(files.deleteFile(mixed));
  EXPECT_FALSE(files.getAttributes(bottom() + "\\photo.jpg"));
}

TEST_F(LongPathsTest, ALinkOnTheWayEndsTheWalk) {
  ASSERT_EQ(0, ::symlinkat((m_drive.temp().path() / "outside").c_str(), m_bottom->fd(), "link"));
  FileSystem& files = m_drive.fs();
  const std::string through = bottom() + "\\link\\secret.txt";
  EXPECT_EQ(ErrorCode::PathNotFound, files.getAttributes(through).code());
  EXPECT_EQ(ErrorCode::PathNotFound, files.deleteFile(through).code());
  EXPECT_EQ(ErrorCode::PathNotFound, files.setAttributes(through, attr::Hidden).code());
  EXPECT_EQ("", files.findFirst(bottom() + "\\link\\*", lookup::All));
  EXPECT_TRUE(fs::exists(m_drive.temp().path() / "outside/secret.txt"));
  EXPECT_FALSE(test::dosAttribValue(m_drive.temp().path() / "outside/secret.txt"));
}

TEST_F(LongPathsTest, AMountOnTheWayIsNeverCrossed) {
  if (!m_mounts.empty()) GTEST_SKIP() << m_mounts;
  ASSERT_EQ(0, ::mkdirat(m_bottom->fd(), "mnt", 0777));
  test::ScopedMount bound((m_drive.temp().path() / "outside").string(), m_bottom->procPath() + "/mnt", "", MS_BIND);
  if (!bound.mounted()) GTEST_SKIP() << bound.why();
  FileSystem& files = m_drive.fs();
  EXPECT_EQ(attr::Directory, files.getAttributes(bottom() + "\\mnt").valueOr(0));
  const std::string through = bottom() + "\\mnt\\secret.txt";
  EXPECT_EQ(ErrorCode::PermissionDenied, files.getAttributes(through).code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.deleteFile(through).code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.setAttributes(through, attr::Hidden).code());
  EXPECT_EQ("", files.findFirst(bottom() + "\\mnt\\*", lookup::All));
  EXPECT_TRUE(fs::exists(m_drive.temp().path() / "outside/secret.txt"));
  EXPECT_FALSE(test::dosAttribValue(m_drive.temp().path() / "outside/secret.txt"));
}

}  // namespace
}  // namespace drivemend
