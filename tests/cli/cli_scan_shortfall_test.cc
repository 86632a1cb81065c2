// scan on drives where not everything can be done: what it prints about
// items that refused the change, folders it could not move, and a drive
// that went away, with the exit status each gives.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "cli_fixture.h"
#include "json_reader.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kHS = attr::Hidden | attr::System;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The immutable flag of ext4 and xfs: the one refusal root cannot pass by.
// Cleared again at the end, or the temporary folder could not be removed.
class Immutable {
 public:
  explicit Immutable(const fs::path& path) : m_path(path) { m_set = change(true); }
  ~Immutable() {
    if (m_set) change(false);
  }
  bool set() const { return m_set; }

 private:
  bool change(bool on) const {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }

  fs::path m_path;
  bool m_set = false;
};

std::vector<std::string> strings(const JsonValue* list) {
  std::vector<std::string> out;
  if (list)
    for (const JsonValue& v : list->array) out.push_back(v.string);
  return out;
}

TEST(ScanShortfallCommandTest, AFolderThatRefusesTheChangeIsCountedNotRenamed) {
  CliDrives cli;
  TestMachine& m = cli.machine;
  m.folder('E', "Photos", kHS);
  m.file('E', "Photos/a.jpg", "jpg", attr::Hidden);
  m.file('E', "Photos.lnk", "shortcut");
  m.folder('E', "照片");
  const Immutable locked(m.folder('E') / "Photos");
  if (!locked.set()) GTEST_SKIP() << "the temporary folder's file system keeps no immutable flag";

  const CliRun run = cli.run({"scan", "E:"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.err);
  const std::vector<std::string> lines = run.lines();
  ASSERT_EQ(6u, lines.size()) << run.out;
  EXPECT_EQ("renamed: 2", lines[2]);
  EXPECT_EQ("not changed: 1", lines[3]);
  EXPECT_TRUE(startsWith(lines[4], "E:\\照片\tE:\\__ Dador ")) << lines[4];
  EXPECT_TRUE(startsWith(lines[5], "shortcut: E:\\Photos.lnk unreadable")) << lines[5];
  // The folder kept its name and its attributes; what is inside it and
  // beside it was repaired.
  EXPECT_EQ(attr::Directory | kHS, m.attributes('E', "Photos"));
  EXPECT_EQ(attr::Archive, m.attributes('E', "Photos/a.jpg"));
  EXPECT_FALSE(m.exists('E', "Photos.lnk"));

  const CliRun again = cli.run({"scan", "E:", "--json"});
  ASSERT_EQ(0, again.exitCode) << again.err;
  const std::optional<JsonValue> json = parseJson(again.out);
  ASSERT_TRUE(json) << again.out;
  EXPECT_EQ(std::vector<std::string>{"E:\\Photos"}, strings(json->member("notChanged")));
  EXPECT_TRUE(strings(json->member("notRenamed")).empty());
}

TEST(ScanShortfallCommandTest, AFolderThatCouldNotBeMovedIsAFailure) {
  CliDrives cli;
  TestMachine& m = cli.machine;
  // 250 bytes the code page can show and one character it cannot: the new
  // name, with " Dador " and its numbers, is longer than a name may be.
  std::string name;
  for (int i = 0; i < 125; ++i) name += "ب";
  name += "照";
  m.folder('E', name, attr::Hidden);
  m.file('E', name + "/pic.jpg", "mine");
  const std::string path = "E:\\" + name;

  const CliRun run = cli.run({"scan", "E:"});
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ("not renamed: " + path + "\n", run.err);
  EXPECT_EQ("changed: 0\nviruses: 0\nrenamed: 0\nnot changed: 0\n", run.out);
  EXPECT_EQ("mine", m.read('E', name + "/pic.jpg"));

  const CliRun json = cli.run({"scan", "E:", "--json"});
  EXPECT_EQ(1, json.exitCode);
  const std::optional<JsonValue> parsed = parseJson(json.out);
  ASSERT_TRUE(parsed) << json.out;
  EXPECT_EQ(std::vector<std::string>{path}, strings(parsed->member("notRenamed")));
  ASSERT_TRUE(parsed->member("renamedFolders"));
  EXPECT_TRUE(parsed->member("renamedFolders")->array.empty());
}

// The completion clicks the root's first file once more, deleted by then:
// that is no renamed folder.
TEST(ScanShortfallCommandTest, ADeletedShortcutPrintsNoRow) {
  CliDrives cli;
  cli.machine.file('E', "a.lnk", "shortcut");
  cli.machine.file('E', "b.txt", "keep");
  const CliRun run = cli.run({"scan", "E:"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.err);
  const std::vector<std::string> lines = run.lines();
  ASSERT_EQ(5u, lines.size()) << run.out;
  for (const std::string& line : lines) EXPECT_EQ(std::string::npos, line.find('\t')) << line;
  EXPECT_EQ("renamed: 0", lines[2]);
  EXPECT_EQ("not changed: 0", lines[3]);
  EXPECT_TRUE(startsWith(lines[4], "shortcut: E:\\a.lnk unreadable")) << lines[4];
  EXPECT_FALSE(cli.machine.exists('E', "a.lnk"));
}

// The stick is pulled while the scan runs: the scan stops there and says
// so. Its progress fills the terminal long before its end, so the drive is
// gone while it still runs, whatever the speed of the machine.
TEST(ScanShortfallCommandTest, ADriveThatGoesAwayStopsTheScanWithAFailure) {
  CliDrives cli;
  TestMachine& m = cli.machine;
  // From a thousand folders on, each progress line takes 17 bytes or more.
  const std::size_t folders = std::max<std::size_t>(1000, terminalCapacity() / 12 + 100);
  for (std::size_t i = 0; i + 1 < folders; ++i) m.folder('E', "F" + std::to_string(10000 + i));
  const std::string last = "F" + std::to_string(10000 + folders - 1);
  m.folder('E', last, kHS);
  m.file('E', "a.txt", "the first record of the report");
  m.folder('E', "TEMP");
  const fs::path report = m.home() / "File.txt";
  const fs::path away = m.home() / "pulled";

  const CliRun run = runCliOnTerminal(
      {"--drives", cli.table, "--home", m.home().string(), "scan", "E:"}, [&](const std::function<bool()>& running) {
        // The report's first record is written while the root is scanned.
        while (running() && !fs::exists(report)) std::this_thread::yield();
        ASSERT_TRUE(running()) << "the scan ended before it began";
        fs::rename(m.folder('E'), away);
      });
  EXPECT_EQ(1, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("drivemend-cli: scan: drive E: went away during the scan\n")) << run.err;
  const std::vector<std::string> lines = run.lines();
  ASSERT_EQ(3u, lines.size()) << run.out;
  EXPECT_EQ("renamed: 0", lines[2]);

  // Nothing after the moment it went was done.
  fs::rename(away, m.folder('E'));
  EXPECT_EQ(attr::Directory | kHS, m.attributes('E', last));
  EXPECT_TRUE(m.isFolder('E', "TEMP"));
  EXPECT_FALSE(m.exists('E', "AutoRun.Inf"));
}

}  // namespace
}  // namespace drivemend::test
