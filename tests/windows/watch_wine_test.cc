// drivemend-cli.exe watch under Wine: a drive letter defined through Wine's
// mount manager while the watch runs, as a stick that Windows gives a
// letter, is reported, previewed, and with --scan repaired; the letter
// removed again is reported as left. Wine sends no device message for a
// letter defined so: the watch's look at the drive list every second is
// what catches it ("No device message for a new drive letter" in
// wine_differences.md).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "temp_dir.h"
#include "wine_drive.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

constexpr char kLetter = 'R';

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WatchUnderWine : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!underWine()) GTEST_SKIP() << "defines drive letters through Wine's mount manager";
    (void)WineDrive::remove(kLetter);
  }
  void TearDown() override {
    if (pid > 0) endCli(pid);
  }
  // The next line of the event, after those already taken; "" when none
  // came within a minute.
  std::string next(const std::string& event) {
    const std::string tag = "{\"event\":\"" + event + "\"";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      std::istringstream in(readAll(log));
      std::size_t index = 0;
      for (std::string line; std::getline(in, line); ++index) {
        if (index < taken) continue;
        taken = index + 1;
        if (line.rfind(tag, 0) == 0) return line;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  TempDir temp;
  fs::path log = temp.path() / "watch.log";
  int pid = -1;
  std::size_t taken = 0;
};

TEST_P(WatchUnderWine, ALetterDefinedWhileItRunsIsReportedAndHandled) {
  const bool scan = GetParam();
  const fs::path home = temp.path() / "home";
  const fs::path stick = temp.path() / "stick";
  fs::create_directories(home);
  fs::create_directories(stick / "Photos");
  std::ofstream(stick / "Photos" / "beach.jpg") << "jpg";
  std::ofstream(stick / "Photos.lnk") << "L";
  const std::string unixStick = WineDrive::unixPath(stick.string());
  ASSERT_NE("", unixStick);

  std::vector<std::string> args = {"--home", home.string(), "watch", "--json"};
  if (scan) args.push_back("--scan");
  pid = startCliWritingTo(args, log.string());
  ASSERT_NE("", next("watching")) << readAll(log);
  {
    WineDrive drive(kLetter, unixStick, WineDrive::Type::Removable);
    const std::string arrived = next("arrived");
    ASSERT_NE("", arrived) << readAll(log);
    EXPECT_NE(std::string::npos, arrived.find("\"drive\":\"R:\"")) << arrived;
    const std::string handled = next(scan ? "scanned" : "previewed");
    ASSERT_NE("", handled) << readAll(log);
    EXPECT_NE(std::string::npos, handled.find("R:\\\\Photos.lnk")) << handled;
    // Only --scan changes the drive.
    EXPECT_EQ(!scan, fs::exists(stick / "Photos.lnk"));
    EXPECT_TRUE(fs::exists(stick / "Photos" / "beach.jpg"));
  }
  const std::string left = next("left");
  EXPECT_NE(std::string::npos, left.find("\"drive\":\"R:\"")) << readAll(log);
}

INSTANTIATE_TEST_SUITE_P(PreviewAndScan, WatchUnderWine, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Scan" : "Preview"; });

}  // namespace
}  // namespace drivemend::test
