// virus-list and set-access-code: the list file and the settings file of
// the program folder, through the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_process.h"
#include "drivemend/core/access_code.h"
#include "drivemend/platform/posix.h"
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

TEST(AccessCodeCommandTest, StoresTheCodeHashedAndNeverShowsIt) {
  TempDir home;
  const CliRun run = runCli({"--home", home.str(), "set-access-code"}, "479\n");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("479"));
  EXPECT_EQ(std::string::npos, run.err.find("479"));

  std::ifstream in(home.path() / "drivemend.conf", std::ios::binary);
  std::ostringstream settings;
  settings << in.rdbuf();
  EXPECT_FALSE(settings.str().empty());
  EXPECT_EQ(std::string::npos, settings.str().find("479"));

  PosixOptions options;
  options.home = home.str();
  options.driveTable = "";
  auto made = PosixPlatform::create(options);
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
