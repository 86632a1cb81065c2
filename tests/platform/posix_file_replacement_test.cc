// Whole-file writes that leave the old file or the new one and nothing in
// between, whatever happens midway, and the lock of the program's own files.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "posix_drive.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A list file of some size: big enough that writing it takes a while.
std::string listBytes(char mark, int entries) {
  std::string bytes;
  for (int i = 0; i < entries; ++i) {
    bytes += "File Name: ";
    bytes += mark;
    bytes += std::to_string(i) + ".exe\r\nFile Size: " + std::to_string(i) + "\r\n";
  }
  return bytes;
}

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(m_drive.homeFolder() / "VS");
    m_list = m_drive.homeFolder().string() + "\\VS\\VS.exe";
  }
  fs::path listHost() const { return m_drive.homeFolder() / "VS" / "VS.exe"; }

  test::PosixDrive m_drive;
  std::string m_list;
};

TEST_F(FileReplacementTest, TheNewFileTakesTheOldOnesPlaceAsTheSameFile) {
  std::ofstream(listHost(), std::ios::binary) << "old content, longer than the new";
  ::chmod(listHost().c_str(), 0640);
  ASSERT_TRUE(m_drive.fs().setAttributes(m_list, attr::Hidden | attr::Archive));

  ASSERT_TRUE(m_drive.fs().writeFile(m_list, "new"));
  EXPECT_EQ("new", contentOf(listHost()));
  struct stat st {};
  ASSERT_EQ(0, ::lstat(listHost().c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777) << "the mode is kept";
  EXPECT_EQ(attr::Hidden | attr::Archive, m_drive.fs().getAttributes(m_list).valueOr(0)) << "and the attributes";
  EXPECT_EQ(std::set<std::string>{"VS.exe"}, namesIn(m_drive.homeFolder() / "VS")) << "no file left beside it";

  // A new file of the program's own is the user's alone to change.
  ASSERT_TRUE(m_drive.fs().writeFile(m_drive.homeFolder().string() + "\\VS\\new.txt", "x"));
  ASSERT_EQ(0, ::lstat((m_drive.homeFolder() / "VS" / "new.txt").c_str(), &st));
  EXPECT_EQ(0u, st.st_mode & (S_IWGRP | S_IWOTH));
}

TEST_F(FileReplacementTest, WhatCannotBeReplacedStaysAsItWas) {
  // Read-only in the attributes, as on the other platform.
  std::ofstream(listHost(), std::ios::binary) << "kept";
  ASSERT_TRUE(m_drive.fs().setAttributes(m_list, attr::ReadOnly));
  EXPECT_EQ(ErrorCode::PermissionDenied, m_drive.fs().writeFile(m_list, "new").code());
  EXPECT_EQ("kept", contentOf(listHost()));
  ASSERT_TRUE(m_drive.fs().setAttributes(m_list, 0));

  // A link in the file's place is neither followed nor replaced.
  const fs::path target = m_drive.temp().write("elsewhere.txt", "outside");
  fs::remove(listHost());
  fs::create_symlink(target, listHost());
  EXPECT_FALSE(m_drive.fs().writeFile(m_list, "new"));
  EXPECT_TRUE(fs::is_symlink(listHost()));
  EXPECT_EQ("outside", contentOf(target));
  EXPECT_EQ(std::set<std::string>{"VS.exe"}, namesIn(m_drive.homeFolder() / "VS"));
}

// The kernel refuses the write past a size limit, as a full disk does.
TEST_F(FileReplacementTest, AFullDiskLeavesTheOldFile) {
  const std::string old = listBytes('o', 300);
  std::ofstream(listHost(), std::ios::binary) << old;
  rlimit saved {};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  rlimit tight = saved;
  tight.rlim_cur = 4096;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(0, ::sigaction(SIGXFSZ, &ignore, &previous));
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &tight));
  const Status written = m_drive.fs().writeFile(m_list, listBytes('n', 300));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(ErrorCode::DiskFull, written.code());
  EXPECT_EQ(old, contentOf(listHost()));
  EXPECT_EQ(std::set<std::string>{"VS.exe"}, namesIn(m_drive.homeFolder() / "VS"));
}

// A file system that is really full: a tiny tmpfs as the "VS" folder.
TEST_F(FileReplacementTest, AFullFileSystemLeavesTheOldFile) {
  const fs::path folder = m_drive.homeFolder() / "VS";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  }
  struct Unmount {
    fs::path point;
    ~Unmount() { ::umount2(point.c_str(), MNT_DETACH); }
  } unmount{folder};
  const std::string old = listBytes('o', 1000);  // about 36 KiB: no room for a second copy
  std::ofstream(listHost(), std::ios::binary) << old;
  ASSERT_EQ(old, contentOf(listHost()));

  EXPECT_EQ(ErrorCode::DiskFull, m_drive.fs().writeFile(m_list, listBytes('n', 1000)).code());
  EXPECT_EQ(old, contentOf(listHost()));
  EXPECT_EQ(std::set<std::string>{"VS.exe"}, namesIn(folder));
  // A smaller list fits beside the old one.
  EXPECT_TRUE(m_drive.fs().writeFile(m_list, "File Name: a\r\nFile Size: 1\r\n"));
  EXPECT_EQ("File Name: a\r\nFile Size: 1\r\n", contentOf(listHost()));
}

// A program killed while it saves, again and again at every moment of the
// save: the file is always one whole list.
TEST_F(FileReplacementTest, AKillDuringTheSaveLeavesOneWholeFile) {
  const std::string a = listBytes('a', 30000);
  const std::string b = listBytes('b', 20000);
  std::ofstream(listHost(), std::ios::binary) << a;
  int sawA = 0;
  int sawB = 0;
  for (int trial = 0; trial < 30; ++trial) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) (void)m_drive.fs().writeFile(m_list, i % 2 ? a : b);
    }
    // Each trial lets the child run a little longer, so the kill falls on
    // a different moment of a save.
    const timespec pause {0, 200000L * (trial + 1)};
    ::nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    const std::string now = contentOf(listHost());
    ASSERT_TRUE(now == a || now == b) << "trial " << trial << ": " << now.size() << " bytes";
    (now == a ? sawA : sawB) += 1;
  }
  // Files the killed saves were writing may stay behind, under names of
  // their own; the list is never one of them.
  for (const std::string& name : namesIn(m_drive.homeFolder() / "VS")) {
    EXPECT_TRUE(name == "VS.exe" || name.rfind("VS.exe.new-", 0) == 0) << name;
  }
  EXPECT_EQ(30, sawA + sawB);
}

// Another program, forked, that holds the lock until told to let go (or
// until the test ends, however it ends).
class Holder {
 public:
  Holder(FileSystem& files, const std::string& path) {
    if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      auto lock = files.lockFile(path);
      char byte = lock ? 'y' : 'n';
      (void)::write(m_ready[1], &byte, 1);
      (void)::read(m_release[0], &byte, 1);
      if (lock) lock.value().reset();
      ::_exit(0);
    }
  }
  ~Holder() {
    release();
    for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]}) ::close(fd);
  }
  // 'y' once the other program holds the lock.
  char holding() {
    char byte = 0;
    return m_pid > 0 && ::read(m_ready[0], &byte, 1) == 1 ? byte : 0;
  }
  void release() {
    if (m_pid <= 0) return;
    (void)::write(m_release[1], "x", 1);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }

 private:
  int m_ready[2] = {-1, -1};
  int m_release[2] = {-1, -1};
  pid_t m_pid = -1;
};

TEST_F(FileReplacementTest, TheLockIsExclusiveAndLeavesNoTrace) {
  const fs::path lockHost = m_drive.homeFolder() / "VS" / "VS.exe.lock";
  Holder other(m_drive.fs(), m_list);
  ASSERT_EQ('y', other.holding());

  // Held by the other program: nobody else gets it meanwhile.
  const int probe = ::open(lockHost.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(0, ::flock(probe, LOCK_EX | LOCK_NB));
  EXPECT_EQ(EWOULDBLOCK, errno);
  ::close(probe);

  other.release();
  EXPECT_FALSE(fs::exists(lockHost)) << "let go of, it leaves nothing behind";
  {
    auto lock = m_drive.fs().lockFile(m_list);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(fs::exists(lockHost));
    // The file it guards can be replaced while it is held.
    EXPECT_TRUE(m_drive.fs().writeFile(m_list, "x"));
  }
  EXPECT_FALSE(fs::exists(lockHost));

  // A program killed while it held the lock leaves the file, but not the
  // lock: the next one takes it at once, and tidies up after itself.
  std::ofstream(lockHost) << "";
  {
    auto lock = m_drive.fs().lockFile(m_list);
    ASSERT_TRUE(lock);
  }
  EXPECT_FALSE(fs::exists(lockHost));

  // Only the program's own files have locks; never a drive.
  m_drive.file("doc.txt", "x");
  EXPECT_EQ(ErrorCode::InvalidArgument, m_drive.fs().lockFile("E:\\doc.txt").code());
  EXPECT_EQ(std::set<std::string>{"doc.txt"}, namesIn(m_drive.host()));
}

}  // namespace
}  // namespace drivemend
