// The program's own files while another program holds them open (an
// antivirus, the search indexer, another drivemend): a replacement waits a
// moment for it to let go, and past that gives up with the old file whole.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drivemend/core/virus_list.h"
#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// How long the other program holds the file in the cases it lets go: well
// within the replacement's wait.
constexpr DWORD kBriefHoldMs = 300;

class Win32ReplacementTest : public ::testing::Test {
 protected:
  Win32ReplacementTest() {
    PlatformOptions options;
    options.home = home.path().string();
    HostPlatformOrError made = HostPlatform::create(options);
    if (!made) throw std::runtime_error("platform: " + made.error);
    host = std::move(made.platform);
    fs::create_directories(home.path() / "VS");
    list = host->platform().env.programFolder() + "\\VS\\VS.exe";
  }

  FileSystem& files() { return host->platform().fs; }
  fs::path hostList() const { return home.path() / "VS" / "VS.exe"; }
  void seed(const std::string& bytes) const { std::ofstream(hostList(), std::ios::binary) << bytes; }
  std::string content() const {
    std::ifstream in(hostList(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // What the list's folder holds: no new file may be left behind.
  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home.path() / "VS")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The file opened as another program opens it, reading.
  static HANDLE hold(const fs::path& path, DWORD share) {
    return ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  TempDir home;
  std::unique_ptr<HostPlatform> host;
  std::string list;
};

// Windows refuses to replace a file that is open at all: whether the
// holder shares its deletion or not, the replacement must wait.
TEST_F(Win32ReplacementTest, AHolderThatLetsGoInAMomentIsWaitedFor) {
  struct Case {
    const char* what;
    DWORD share;
  };
  const Case cases[] = {
      {"sharing reading and writing, not deletion", FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"sharing nothing", 0},
      {"sharing deletion too", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed("old list");
    const HANDLE held = hold(hostList(), c.share);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::thread letGo([held] {
      ::Sleep(kBriefHoldMs);
      ::CloseHandle(held);
    });
    const Status written = files().writeFile(list, "new list");
    letGo.join();
    EXPECT_TRUE(written) << "error " << errorNumber(written.code());
    EXPECT_EQ("new list", content());
    EXPECT_EQ(std::vector<std::string>{"VS.exe"}, folder());
  }
}

TEST_F(Win32ReplacementTest, AHolderThatKeepsItPastTheWaitLeavesTheOldFileWhole) {
  seed("old list");
  const HANDLE held = hold(hostList(), FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  const Status written = files().writeFile(list, "new list");
  ::CloseHandle(held);
  EXPECT_EQ(ErrorCode::FileAlreadyOpen, written.code());
  EXPECT_EQ("old list", content());
  EXPECT_EQ(std::vector<std::string>{"VS.exe"}, folder());
  // Once let go of, the next replacement goes through at once.
  EXPECT_TRUE(files().writeFile(list, "new list"));
  EXPECT_EQ("new list", content());
}

// Readers of the list take the savers' lock (the start-up's look at the
// list's access rights too); one that cannot be had (its name taken by a
// folder) is refused at once, and the list is read all the same, never
// waited on for good.
TEST_F(Win32ReplacementTest, ALockThatCannotBeHadNeitherHangsNorStopsTheRead) {
  seed("File Name: a.exe\r\nFile Size: 1\r\n");
  fs::create_directories(home.path() / "VS" / "VS.exe.lock");
  EXPECT_FALSE(files().lockFile(list));
  const Result<std::string> read = readVirusListFile(files(), host->platform().env);
  ASSERT_TRUE(read) << "error " << errorNumber(read.code());
  EXPECT_EQ("File Name: a.exe\r\nFile Size: 1\r\n", *read);

  PlatformOptions options;
  options.home = home.path().string();
  const HostPlatformOrError again = HostPlatform::create(options);
  EXPECT_TRUE(again) << again.error;
}

}  // namespace
}  // namespace drivemend::test
