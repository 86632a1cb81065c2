// The system calls a scan makes for each file, counted by strace: on a
// stick served through FUSE each one is a round trip to another process.
// Drives of the same folders with fewer and with more files are set against
// each other, so that what the start-up and every folder cost (its listing,
// the look at the mount table, the length shown once the folder is done)
// drops out and what is left is what each further file costs.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "cli_fixture.h"
#include "drivemend/platform/file_system.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

constexpr int kFolders = 20;
constexpr int kFewer = 20;  // files a folder
constexpr int kMore = 70;

// Calls in a trace: one line each ("PID name(...) = ..."), a call that
// strace 6.1 cannot name ("syscall_0x1cf(...)") included. The heap's own
// calls for memory are left out: they reach no drive, and a sanitized
// build's allocator makes more of them.
long callsIn(const std::string& traceFile) {
  std::ifstream trace(traceFile);
  static const std::regex call(R"(^\d+ +([a-z_0-9]+)\()");
  static const std::set<std::string> memory = {"mmap", "munmap", "mremap", "brk", "madvise", "mprotect"};
  long calls = 0;
  std::smatch match;
  for (std::string line; std::getline(trace, line);)
    if (std::regex_search(line, match, call) && memory.count(match[1].str()) == 0) ++calls;
  return calls;
}

void fill(TestMachine& machine, int files, std::uint32_t attributes) {
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = "Folder " + std::to_string(f);
    machine.folder('E', folder, attr::Hidden | attr::System);
    for (int i = 0; i < files; ++i)
      machine.file('E', folder + "/photo " + std::to_string(i) + ".jpg", std::string(100, 'p'), attributes);
  }
}

// The calls of one scan of the drive, without a journal (the window's
// journal keeps what each change undoes, which is work of its own).
long scanCalls(const CliDrives& drives, const TempDir& temp, const std::string& name) {
  const std::string trace = (temp.path() / name).string();
  const CliRun run = runCliTraced(trace, drives.args({"scan", "E:", "--no-journal"}));
  EXPECT_EQ(0, run.exitCode) << run.err;
  return callsIn(trace);
}

TEST(CliSystemCallsTest, AFileCostsTheCallsItsWorkNeedsAndNoMore) {
  struct Case {
    std::string what;
    std::uint32_t attributes;  // the files' own before the first scan
    double mostAtFirst;        // calls per file, the first scan
    double mostAgain;          // calls per file, the scan after it
  };
  // A file whose attributes change: they are read, then written. One
  // that needs nothing: they are read.
  const std::vector<Case> cases = {
      {"hidden and system files", attr::Hidden | attr::System, 2.0, 1.0},
      // Given an attribute value by the first scan, none is written again.
      {"files without an attribute value", 0, 2.0, 1.0},
  };
  for (const Case& c : cases) {
    TempDir temp;
    CliDrives more, fewer;
    fill(more.machine, kMore, c.attributes);
    fill(fewer.machine, kFewer, c.attributes);
    const auto perFile = [&](const std::string& round) {
      const long difference = scanCalls(more, temp, "more" + round) - scanCalls(fewer, temp, "fewer" + round);
      return static_cast<double>(difference) / (kFolders * (kMore - kFewer));
    };
    const double first = perFile("");
    const double again = perFile("-again");
    // Give or take the few calls that fall on one side of the difference:
    // on a busy machine a scan under strace outlasts what the program
    // trusts for a time (a folder's listing, an entry's look), and looks
    // again. A call more for each file would be a whole call per file.
    constexpr double kSlack = 0.02;
    EXPECT_LE(first, c.mostAtFirst + kSlack) << c.what;
    EXPECT_LE(again, c.mostAgain + kSlack) << c.what;
    // Not below one either: each file's attributes are read.
    EXPECT_GE(first, 1.0 - kSlack) << c.what;
    EXPECT_GE(again, 1.0 - kSlack) << c.what;
    std::printf("%s: %.3f calls per file, then %.3f\n", c.what.c_str(), first, again);
  }
}

}  // namespace
}  // namespace drivemend::test
