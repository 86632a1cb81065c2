// drivemend-cli watch while a real exFAT image arrives and leaves: the
// image is mounted through its FUSE driver, then shown under /media (a
// tmpfs of the test's own mount namespace) as a desktop mounts a stick, so
// the watch learns of it through the mount table exactly as it does on a
// user's machine.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "mounted_image.h"
#include "private_mounts.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDesktopMount = "/media/DRIVEMEND";

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A running watch and what it has printed so far.
class Watch {
 public:
  Watch(const fs::path& home, const fs::path& log, bool scan, bool json = true) : m_log(log) {
    std::vector<std::string> argv = {DRIVEMEND_CLI_PATH, "--home", home.string(), "watch"};
    if (json) argv.push_back("--json");
    if (scan) argv.push_back("--scan");
    m_started = m_process.start(argv, log);
  }
  bool started() const { return m_started; }

  // The next JSON line (after those already taken) whose event is the one
  // asked for; lines of other events before it are kept in skipped(). ""
  // when none came within a minute or the watch ended.
  std::string next(const std::string& event) { return nextStartingWith("{\"event\":\"" + event + "\""); }
  std::string nextStartingWith(const std::string& tag) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<std::string> all = lines(readAll(m_log));
      for (; m_taken < all.size(); ++m_taken) {
        const std::string& line = all[m_taken];
        if (line.rfind(tag, 0) == 0) {
          ++m_taken;
          return line;
        }
        m_skipped.push_back(line);
      }
      if (!m_process.running()) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "";
  }
  const std::vector<std::string>& skipped() const { return m_skipped; }
  std::string log() const { return readAll(m_log); }
  int interrupt() { return m_process.interrupt(30); }

 private:
  fs::path m_log;
  Daemon m_process;
  bool m_started = false;
  std::size_t m_taken = 0;
  std::vector<std::string> m_skipped;
};

// The stick "plugged in": the mounted image shown at the desktop's folder.
class PluggedIn {
 public:
  explicit PluggedIn(const fs::path& image) : m_mount(bindMount(image, kDesktopMount)) {}
  ~PluggedIn() { pull(); }
  bool in() const { return m_mount.mounted() && !m_pulled; }
  const std::string& why() const { return m_mount.why(); }
  // Pulled: gone from the mount table at once, busy or not.
  void pull() {
    if (!m_pulled && m_mount.mounted()) ::umount2(kDesktopMount.c_str(), MNT_DETACH);
    m_pulled = true;
  }

 private:
  ScopedMount m_mount;
  bool m_pulled = false;
};

// Many hidden files, so that a scan, which journals a change for each, is
// still going when the test acts (empty files take no cluster).
void makeBusy(const fs::path& root) {
  for (int folder = 0; folder < 4; ++folder) {
    const fs::path dir = root / ("Folder" + std::to_string(folder));
    fs::create_directories(dir);
    for (int i = 0; i < 1000; ++i) std::ofstream(dir / ("f" + std::to_string(i) + ".txt"));
  }
}

class MediaWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!image.why().empty()) GTEST_SKIP() << image.why();
    media.emplace("tmpfs", "/media", "tmpfs");
    if (!media->mounted()) GTEST_SKIP() << "cannot mount a tmpfs on /media: " << media->why();
    fs::create_directories(kDesktopMount);
    home = image.scratch() / "home";
    fs::create_directories(home);
    const ProgramRun made = runProgram({DRIVEMEND_CLI_PATH, "--home", home.string(), "demo", image.root().string()});
    ASSERT_EQ(0, made.exitCode) << made.err;
  }
  void TearDown() override { media.reset(); }

  MountedImage image{ImageKind::ExFat};
  std::optional<ScopedMount> media;
  fs::path home;
};

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST_F(MediaWatchTest, ADriveIsPreviewedAsItArrivesAndNothingOnItChanges) {
  Watch watch(home, image.scratch() / "watch.log", false);
  ASSERT_TRUE(watch.started());
  ASSERT_NE("", watch.next("watching")) << watch.log();
  {
    PluggedIn stick(image.root());
    ASSERT_TRUE(stick.in()) << stick.why();
    const std::string arrived = watch.next("arrived");
    SCOPED_TRACE(watch.log());
    ASSERT_NE("", arrived);
    // Letter, label (the desktop's folder name), size, file system and the
    // identity, which is the label and size for a volume without a serial.
    EXPECT_TRUE(has(arrived, "\"drive\":\"D:\"")) << arrived;
    EXPECT_TRUE(has(arrived, "\"label\":\"DRIVEMEND\"")) << arrived;
    EXPECT_TRUE(has(arrived, "\"identity\":\"")) << arrived;
    EXPECT_FALSE(has(arrived, "\"size\":0,")) << arrived;

    const std::string previewed = watch.next("previewed");
    ASSERT_NE("", previewed);
    EXPECT_TRUE(has(previewed, "\"drive\":\"D:\"")) << previewed;
    EXPECT_TRUE(has(previewed, "\"dryRun\":true")) << previewed;
    EXPECT_TRUE(has(previewed, "D:\\\\Photos.lnk")) << previewed;
    // A preview: the shortcut it would delete is still there.
    EXPECT_TRUE(fs::exists(image.root() / "Photos.lnk"));
    stick.pull();
    const std::string left = watch.next("left");
    EXPECT_TRUE(has(left, "\"drive\":\"D:\"")) << left;
    EXPECT_FALSE(has(left, "duringScan")) << left;
  }
  EXPECT_EQ(0, watch.interrupt()) << watch.log();
  EXPECT_TRUE(watch.skipped().empty()) << watch.log();
  EXPECT_EQ("", image.unmountAndCheck());
}

TEST_F(MediaWatchTest, WithScanEachArrivalIsRepairedAndTheSameStickTwiceIsHandledTwice) {
  Watch watch(home, image.scratch() / "watch.log", true);
  ASSERT_TRUE(watch.started());
  ASSERT_NE("", watch.next("watching")) << watch.log();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) {
      // Infected again between the two visits.
      std::ofstream(image.root() / "Again.lnk") << "L";
    }
    PluggedIn stick(image.root());
    ASSERT_TRUE(stick.in()) << stick.why();
    ASSERT_NE("", watch.next("arrived")) << watch.log();
    const std::string scanned = watch.next("scanned");
    ASSERT_NE("", scanned) << watch.log();
    EXPECT_TRUE(has(scanned, "\"exitStatus\":0")) << scanned;
    EXPECT_FALSE(has(scanned, "dryRun")) << scanned;
    // Repaired on the image itself.
    EXPECT_FALSE(fs::exists(image.root() / "Photos.lnk"));
    EXPECT_FALSE(fs::exists(image.root() / "Again.lnk"));
    EXPECT_TRUE(fs::is_regular_file(image.root() / "Photos" / "beach.jpg"));
    EXPECT_TRUE(fs::is_directory(image.root() / "AutoRun.Inf"));
    stick.pull();
    ASSERT_NE("", watch.next("left")) << watch.log();
  }
  EXPECT_EQ(0, watch.interrupt()) << watch.log();
  // Each repair is a journaled run that ended.
  const ProgramRun history = runProgram({DRIVEMEND_CLI_PATH, "--home", home.string(), "history"});
  EXPECT_EQ(0, history.exitCode) << history.err;
  EXPECT_EQ(2u, lines(history.out).size()) << history.out;
  EXPECT_EQ(std::string::npos, history.out.find("cut short")) << history.out;
  EXPECT_EQ("", image.unmountAndCheck());
}

TEST_F(MediaWatchTest, AStickPulledDuringItsScanIsReportedAndTheNextOneIsHandled) {
  makeBusy(image.root());
  Watch watch(home, image.scratch() / "watch.log", true);
  ASSERT_TRUE(watch.started());
  ASSERT_NE("", watch.next("watching")) << watch.log();
  {
    PluggedIn stick(image.root());
    ASSERT_TRUE(stick.in()) << stick.why();
    ASSERT_NE("", watch.next("arrived")) << watch.log();
    stick.pull();
    const std::string left = watch.next("left");
    ASSERT_NE("", left) << watch.log();
    EXPECT_TRUE(has(left, "\"duringScan\":true")) << left;
  }
  // The watch goes on: the stick put in again is handled afresh.
  {
    PluggedIn stick(image.root());
    ASSERT_TRUE(stick.in()) << stick.why();
    ASSERT_NE("", watch.next("arrived")) << watch.log();
    const std::string scanned = watch.next("scanned");
    ASSERT_NE("", scanned) << watch.log();
    EXPECT_FALSE(fs::exists(image.root() / "Photos.lnk"));
  }
  EXPECT_EQ(0, watch.interrupt()) << watch.log();
  // The run the pull cut off still has its whole journal, ended (or none,
  // when the pull came before its first change: a journal begins there).
  const ProgramRun history = runProgram({DRIVEMEND_CLI_PATH, "--home", home.string(), "history"});
  EXPECT_EQ(0, history.exitCode) << history.err;
  EXPECT_GE(lines(history.out).size(), 1u) << history.out;
  EXPECT_LE(lines(history.out).size(), 2u) << history.out;
  EXPECT_EQ(std::string::npos, history.out.find("cut short")) << history.out;
  EXPECT_EQ("", image.unmountAndCheck());
}

TEST_F(MediaWatchTest, CtrlCDuringAScanStopsItBetweenTwoFoldersAndItsJournalEndsWhole) {
  makeBusy(image.root());
  Watch watch(home, image.scratch() / "watch.log", true);
  ASSERT_TRUE(watch.started());
  ASSERT_NE("", watch.next("watching")) << watch.log();
  PluggedIn stick(image.root());
  ASSERT_TRUE(stick.in()) << stick.why();
  ASSERT_NE("", watch.next("arrived")) << watch.log();
  EXPECT_EQ(0, watch.interrupt()) << watch.log();
  const std::string failed = watch.next("failed");
  EXPECT_TRUE(has(failed, "stopped by Ctrl+C")) << watch.log();
  const ProgramRun history = runProgram({DRIVEMEND_CLI_PATH, "--home", home.string(), "history"});
  EXPECT_EQ(0, history.exitCode) << history.err;
  // One run, ended; none only if it was stopped before its first change.
  ASSERT_LE(lines(history.out).size(), 1u) << history.out;
  if (!history.out.empty()) {
    EXPECT_TRUE(has(history.out, "\tdone\t")) << history.out;
  }
  // What the stopped scan did, undo takes back.
  const ProgramRun undo = runProgram({DRIVEMEND_CLI_PATH, "--home", home.string(), "undo", "--dry-run"});
  EXPECT_EQ(0, undo.exitCode) << undo.out << undo.err;
  stick.pull();
  EXPECT_EQ("", image.unmountAndCheck());
}

TEST_F(MediaWatchTest, WithoutJsonEachEventIsALineNamingTheDrive) {
  Watch watch(home, image.scratch() / "watch.log", false, false);
  ASSERT_TRUE(watch.started());
  ASSERT_NE("", watch.nextStartingWith("watching for drives")) << watch.log();
  PluggedIn stick(image.root());
  ASSERT_TRUE(stick.in()) << stick.why();
  // Letter, label, size as the drive panel shows it, identity.
  EXPECT_EQ("arrived: D: [DRIVEMEND] 31  MB label:DRIVEMEND:size:33554432", watch.nextStartingWith("arrived: "))
      << watch.log();
  EXPECT_EQ("previewed: D: [DRIVEMEND] 31  MB label:DRIVEMEND:size:33554432", watch.nextStartingWith("previewed: "))
      << watch.log();
  // Then the lines of scan --dry-run.
  EXPECT_EQ("delete: D:\\Photos.lnk", watch.nextStartingWith("delete: D:\\Photos.lnk")) << watch.log();
  stick.pull();
  EXPECT_NE("", watch.nextStartingWith("left: D:")) << watch.log();
  EXPECT_EQ(0, watch.interrupt()) << watch.log();
  EXPECT_TRUE(fs::exists(image.root() / "Photos.lnk"));
}

TEST_F(MediaWatchTest, TwoSticksAtOnceAreHandledOneAfterTheOtherEachNamed) {
  MountedImage second(ImageKind::ExFat);
  if (!second.why().empty()) GTEST_SKIP() << second.why();
  const fs::path secondMount = "/media/SECOND";
  fs::create_directories(secondMount);
  Watch watch(home, image.scratch() / "watch.log", false);
  ASSERT_TRUE(watch.started());
  ASSERT_NE("", watch.next("watching")) << watch.log();
  PluggedIn stick(image.root());
  ScopedMount other = bindMount(second.root(), secondMount);
  ASSERT_TRUE(stick.in() && other.mounted()) << stick.why() << other.why();
  std::vector<std::string> order;
  for (int i = 0; i < 2; ++i) {
    const std::string arrived = watch.next("arrived");
    const std::string previewed = watch.next("previewed");
    ASSERT_NE("", previewed) << watch.log();
    const std::string drive = arrived.substr(arrived.find("\"drive\":"), 14);
    // Each preview follows its own arrival, before the next drive's.
    EXPECT_TRUE(has(previewed, drive)) << watch.log();
    order.push_back(has(arrived, "\"label\":\"SECOND\"") ? "SECOND" : has(arrived, "DRIVEMEND") ? "DRIVEMEND" : "?");
  }
  std::sort(order.begin(), order.end());
  EXPECT_EQ((std::vector<std::string>{"DRIVEMEND", "SECOND"}), order) << watch.log();
  EXPECT_TRUE(watch.skipped().empty()) << watch.log();
  EXPECT_EQ(0, watch.interrupt()) << watch.log();
  ::umount2(secondMount.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace drivemend::test
