// A repair or an undo killed at any moment: the program dies for real
// (SIGKILL from strace, as it makes a chosen system call), and undo then
// puts the drive back exactly as it was before the scan, entry by entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "drivemend/demo/demo_drive.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKilled = 128 + 9;

// The demo drive, which meets every rule of a scan, and the links a scan
// deletes: a root shortcut that is a link, and links in a removed tree, one
// of them pointing out of the drive (never followed, only made again).
class KilledRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = platformFor(cli.table, cli.machine.home().string());
    Platform p = platform->platform();
    ASSERT_TRUE(demo::writeDemoVirusListIfMissing(p.fs, p.env).isOk());
    fresh();
    pristine = state();
  }

  // Every entry of the drive: name, kind, content or link target, and its
  // attributes as the program reads them (a file system that keeps none
  // for an entry reads as 0, as it does after undo has set 0).
  std::map<std::string, std::string> state() {
    std::map<std::string, std::string> entries = treeContents(cli.machine.folder('E'));
    auto platform = platformFor(cli.table, cli.machine.home().string());
    FileSystem& drive = platform->platform().fs;
    for (auto& [relative, what] : entries) {
      std::string path = "E:\\" + relative;
      std::replace(path.begin(), path.end(), '/', '\\');
      Result<EntryInfo> info = drive.entryInfo(path);
      what += info ? " attributes " + std::to_string(info->attributes) : " not reached";
    }
    return entries;
  }

  // The drive as it was before any scan, and a program folder without runs.
  void fresh() {
    const fs::path drive = cli.machine.folder('E');
    fs::remove_all(drive);
    ASSERT_TRUE(demo::makeDemoDrive(drive.string()).isOk());
    fs::create_directory(drive / "Music");
    fs::create_symlink("Music", drive / "Music.lnk");
    fs::create_directories(drive / "TEMP" / "cache");
    std::ofstream(drive / "TEMP" / "cache" / "a.tmp") << "temporary";
    fs::create_symlink("/etc", drive / "TEMP" / "outside");
    fs::create_symlink("../Music", drive / "TEMP" / "cache" / "music");
    fs::remove_all(cli.machine.home() / "journal");
    fs::remove_all(cli.machine.home() / "quarantine");
  }

  // Runs what kill(call, n) runs for n = 1, 2, ... until the command
  // passes the n-th call without making it; each kill point is checked by
  // check. Returns how many kill points there were.
  int everyKillPoint(const std::string& call, const std::function<int(int n)>& killAt,
                     const std::function<void(const std::string& where)>& check) {
    int points = 0;
    for (int n = 1; n < 5000; ++n) {
      fresh();
      if (::testing::Test::HasFatalFailure()) return points;
      if (killAt(n) != kKilled) break;
      ++points;
      check(call + " #" + std::to_string(n));
      if (::testing::Test::HasFailure()) break;  // one clear failure, not hundreds
    }
    return points;
  }

  void expectPristine(const std::string& where) {
    const auto now = state();
    if (now == pristine) return;
    std::string diff;
    for (const auto& [path, what] : pristine) {
      auto it = now.find(path);
      if (it == now.end()) {
        diff += "  missing " + path + " (" + what + ")\n";
      } else if (it->second != what) {
        diff += "  " + path + ": " + it->second + " instead of " + what + "\n";
      }
    }
    for (const auto& [path, what] : now) {
      if (!pristine.count(path)) diff += "  extra " + path + " (" + what + ")\n";
    }
    ADD_FAILURE() << "killed at " << where << ", the drive after undo differs:\n" << diff;
  }

  CliDrives cli;
  std::map<std::string, std::string> pristine;
};

// The calls that change the drive or the program folder, and statx, which
// falls between items. The extended-attribute calls that set attributes
// (setxattrat) have no name strace 6.1 knows: each comes right after the
// journal's write for it and before the next one, so a kill at each write
// covers the moment before and after every attribute change.
const char* const kScanCalls[] = {"write", "openat", "unlinkat", "renameat2", "mkdirat", "utimensat", "statx",
                                  "fdatasync"};
const char* const kUndoCalls[] = {"write",   "openat", "unlinkat", "renameat2", "mkdirat",
                                  "symlinkat", "utimensat", "fsync", "fdatasync"};

TEST_F(KilledRunTest, AScanKilledAtAnyCallIsUndoneWhole) {
  int total = 0;
  for (const char* call : kScanCalls) {
    total += everyKillPoint(
        call, [&](int n) { return runCliKilledAt(call, n, cli.args({"scan", "E:"})).exitCode; },
        [&](const std::string& where) {
          const CliRun undo = cli.run({"undo"});
          // Killed before its first change was written down, the run
          // changed nothing and left nothing to undo.
          const bool nothingToUndo = undo.exitCode == 1 && undo.err.find("no run to undo") != std::string::npos;
          EXPECT_TRUE(undo.exitCode == 0 || nothingToUndo) << where << ": " << undo.err;
          expectPristine(where);
        });
    if (HasFailure()) return;
  }
  EXPECT_GT(total, 100) << "the scan was killed at too few points to mean anything";
  std::printf("scan killed and undone at %d points\n", total);
}

TEST_F(KilledRunTest, AnUndoKilledAtAnyCallIsFinishedByTheNext) {
  int total = 0;
  for (const char* call : kUndoCalls) {
    total += everyKillPoint(
        call,
        [&](int n) {
          const CliRun scan = cli.run({"scan", "E:"});
          EXPECT_EQ(0, scan.exitCode) << scan.err;
          return runCliKilledAt(call, n, cli.args({"undo"})).exitCode;
        },
        [&](const std::string& where) {
          const CliRun again = cli.run({"undo"});
          // Killed once the run was marked undone (as it wrote what it had
          // done), the undo was whole and there is nothing left to take up.
          const bool wasWhole = again.exitCode == 1 && again.err.find("no run to undo") != std::string::npos;
          EXPECT_TRUE(again.exitCode == 0 || wasWhole) << where << ": " << again.err;
          expectPristine(where);
          const CliRun third = cli.run({"undo"});
          EXPECT_NE(0, third.exitCode) << where << ": the run was undone, nothing is left to undo";
        });
    if (HasFailure()) return;
  }
  EXPECT_GT(total, 50) << "undo was killed at too few points to mean anything";
  std::printf("undo killed and finished at %d points\n", total);
}

}  // namespace
}  // namespace drivemend::test
