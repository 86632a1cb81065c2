// virus-list and set-access-code: the list file and the settings file of
// the program folder, through the command line.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "cli_process.h"
#include "drivemend/core/access_code.h"
#include "drivemend/core/virus_list.h"
#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

class VirusListCommandTest : public ::testing::Test {
 protected:
  CliRun list(std::initializer_list<std::string> words, const std::string& input = "") {
    std::vector<std::string> args = {"--home", home.str(), "virus-list"};
    args.insert(args.end(), words.begin(), words.end());
    return runCli(args, input);
  }
  std::string file() const {
    std::ifstream in(home.path() / "VS" / "VS.exe", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void seed(const std::string& bytes) const { home.write("VS/VS.exe", bytes); }

  TempDir home;
};

TEST_F(VirusListCommandTest, AddShowSortRemoveRoundTripTheFile) {
  seed("File Name: zz.exe\r\nFile Size: 3\r\nFile Name: Bad.exe\r\nFile Size: 0\r\n");

  CliRun run = list({});  // show is the default
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("0\tzz.exe\t3\n1\tBad.exe\t0\n", run.out);

  // The size is read as the editor reads it: 1.50 is stored as 1.5.
  run = list({"add", "a b.exe", "1.50"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.out);
  EXPECT_EQ("File Name: zz.exe\r\nFile Size: 3\r\nFile Name: Bad.exe\r\nFile Size: 0\r\n"
            "File Name: a b.exe\r\nFile Size: 1.5\r\n",
            file());

  run = list({"show"});
  EXPECT_EQ("0\tzz.exe\t3\n1\tBad.exe\t0\n2\ta b.exe\t1.5\n", run.out);

  // Ordinal order: upper-case letters before lower-case ones.
  run = list({"sort"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("File Name: Bad.exe\r\nFile Size: 0\r\nFile Name: a b.exe\r\nFile Size: 1.5\r\n"
            "File Name: zz.exe\r\nFile Size: 3\r\n",
            file());

  run = list({"remove", "1"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("File Name: Bad.exe\r\nFile Size: 0\r\nFile Name: zz.exe\r\nFile Size: 3\r\n", file());

  run = list({"remove", "1"});
  EXPECT_EQ("File Name: Bad.exe\r\nFile Size: 0\r\n", file());
  run = list({"remove", "0"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  // An empty list is an empty file, which loads back as one empty entry.
  EXPECT_EQ("", file());
  EXPECT_TRUE(fs::exists(home.path() / "VS" / "VS.exe"));
  EXPECT_EQ("0\t\t\n", list({"show"}).out);
}

TEST_F(VirusListCommandTest, AMissingFileLoadsAsOneEmptyEntry) {
  const CliRun run = list({"add", "bad.exe", "2"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("File Name: \r\nFile Size: \r\nFile Name: bad.exe\r\nFile Size: 2\r\n", file());
}

TEST_F(VirusListCommandTest, AFolderThatCannotBeWrittenIsReported) {
  seed("File Name: a.exe\r\nFile Size: 1\r\n");
  // The list file's place is taken by a folder: no write can succeed, even
  // for root.
  fs::remove(home.path() / "VS" / "VS.exe");
  fs::create_directories(home.path() / "VS" / "VS.exe");
  const auto before = treeSnapshot(home.path());
  const CliRun run = list({"add", "b.exe", "1"});
  EXPECT_EQ(1, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find((home.path() / "VS" / "VS.exe").string())) << run.err;
  EXPECT_EQ(before, treeSnapshot(home.path()));
}

std::string numberedList(int entries) {
  std::string bytes;
  for (int i = 0; i < entries; ++i) {
    bytes += "File Name: v" + std::to_string(i) + ".exe\r\nFile Size: " + std::to_string(i) + "\r\n";
  }
  return bytes;
}

// Programs that add at the same moment: each add lands, none takes
// another's entries (or the list's) with it.
TEST_F(VirusListCommandTest, AddsAtTheSameMomentAllLand) {
  struct Case {
    int entries;
    int adders;
  };
  for (const Case c : {Case{300, 12}, Case{30000, 2}}) {
    const std::string before = numberedList(c.entries);
    seed(before);
    std::vector<CliRun> runs(static_cast<std::size_t>(c.adders));
    std::vector<std::thread> adders;
    for (int i = 0; i < c.adders; ++i) {
      adders.emplace_back([this, i, &runs] {
        runs[static_cast<std::size_t>(i)] = list({"add", "added" + std::to_string(i) + ".exe", "7"});
      });
    }
    for (std::thread& adder : adders) adder.join();
    for (const CliRun& run : runs) EXPECT_EQ(0, run.exitCode) << run.err;

    const std::string after = file();
    ASSERT_EQ(0u, after.rfind(before, 0)) << c.entries << " entries: the list is no longer whole";
    std::multiset<std::string> added;
    for (std::size_t at = before.size(); at < after.size();) {
      const std::size_t end = after.find("\r\n", at);
      added.insert(after.substr(at, end - at));
      at = end + 2;
    }
    std::multiset<std::string> expected;
    for (int i = 0; i < c.adders; ++i) {
      expected.insert("File Name: added" + std::to_string(i) + ".exe");
      expected.insert("File Size: 7");
    }
    EXPECT_EQ(expected, added) << c.entries << " entries";
  }
}

// Killing a program midway is a POSIX signal; the replacement of the
// file it tests is the POSIX backend's.
#ifndef _WIN32
// An add killed the moment the list file changes in any way (its size or
// the file behind its name): what is there then is the whole old list or
// the whole new one.
TEST_F(VirusListCommandTest, AnAddKilledMidwayLeavesTheListWhole) {
  const std::string before = numberedList(30000);
  const std::string added = before + "File Name: new.exe\r\nFile Size: 2\r\n";
  const fs::path path = home.path() / "VS" / "VS.exe";
  for (int trial = 0; trial < 5; ++trial) {
    seed(before);
    struct stat old {};
    ASSERT_EQ(0, ::stat(path.c_str(), &old));
    const int pid = startCli({"--home", home.str(), "virus-list", "add", "new.exe", "2"});
    bool ended = false;
    while (!ended) {
      struct stat now {};
      if (::stat(path.c_str(), &now) != 0 || now.st_ino != old.st_ino || now.st_size != old.st_size) {
        ::kill(pid, SIGKILL);
        (void)waitCli(pid);
        break;
      }
      int status = 0;
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    const std::string now = file();
    EXPECT_TRUE(now == before || now == added) << "trial " << trial << ": " << now.size() << " bytes";
  }
}
#endif

TEST_F(VirusListCommandTest, ShowPrintsEveryEntryWithControlCharactersEscaped) {
  // A NUL, a control byte, a tab, a backslash, a CR inside the text.
  const char raw[] = "File Name: a\0b\x01\tc\\d\re\r\nFile Size: 1\x1b[2J\r\nFile Name: after\r\nFile Size: 3\r\n";
  seed(std::string(raw, sizeof raw - 1));
  CliRun run = list({"show"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("0\ta\\x00b\\x01\\x09c\\\\d\\x0de\t1\\x1b[2J\n1\tafter\t3\n", run.out);
  EXPECT_EQ("", run.err);

  // A file longer than the list: every entry the program reads, and a word
  // on what follows them.
  seed(numberedList(VirusList::kMaxEntries + 3));
  run = list({"show"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  const std::vector<std::string> lines = run.lines();
  ASSERT_EQ(static_cast<std::size_t>(VirusList::kMaxEntries), lines.size());
  EXPECT_EQ("32766\tv32766.exe\t32766", lines.back());
  EXPECT_NE(std::string::npos, run.err.find("keeps the rest of the file unchanged")) << run.err;
  EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;

  // And an edit keeps what the list cannot hold.
  ASSERT_EQ(0, list({"remove", "0"}).exitCode);
  EXPECT_EQ(numberedList(VirusList::kMaxEntries + 3).substr(std::string("File Name: v0.exe\r\nFile Size: 0\r\n").size()),
            file());
}

TEST(AccessCodeCommandTest, StoresTheCodeHashedAndNeverShowsIt) {
  TempDir home;
  const CliRun run = runCli({"--home", home.str(), "set-access-code"}, "479\n");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("479"));
  EXPECT_EQ(std::string::npos, run.err.find("479"));

  std::ostringstream settings;
  {
    // Closed before the code is set again: Windows replaces no open file.
    std::ifstream in(home.path() / "drivemend.conf", std::ios::binary);
    settings << in.rdbuf();
  }
  EXPECT_FALSE(settings.str().empty());
  EXPECT_EQ(std::string::npos, settings.str().find("479"));

  PlatformOptions options;
  options.home = home.str();
  options.driveTable = "";
  auto made = HostPlatform::create(options);
  ASSERT_TRUE(made) << made.error;
  Platform platform = made.platform->platform();
  const AccessCode code = AccessCode::load(platform.fs, platform.env);
  EXPECT_TRUE(code.matches("479"));
  EXPECT_FALSE(code.matches("478"));

  // A CR LF line end from a Windows editor is no part of the code.
  ASSERT_EQ(0, runCli({"--home", home.str(), "set-access-code"}, "012\r\n").exitCode);
  EXPECT_TRUE(AccessCode::load(platform.fs, platform.env).matches("012"));
}

}  // namespace
}  // namespace drivemend::test
