// The host check on a system that is no Windows PC: it says so in one line
// and touches nothing. The Windows build's own tests check a Wine PC
// (tests/host_win32).

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

#ifndef _WIN32
TEST(HostCommandTest, OnLinuxSaysWhatItChecksAndEndsWithUsage) {
  CliDrives cli;
  const auto before = treeSnapshot(cli.machine.home());
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"host"}, {"host", "--json"}, {"host", "--all"}}) {
    std::vector<std::string> args = cli.args({});
    args.insert(args.end(), words.begin(), words.end());
    const CliRun run = runCli(args);
    EXPECT_EQ(2, run.exitCode);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("drivemend-cli: host: checks the Windows PC it runs on for what re-infects sticks; there is no Windows here\n",
              run.err);
  }
  EXPECT_EQ(before, treeSnapshot(cli.machine.home()));
}
#endif

}  // namespace
}  // namespace drivemend::test
