#pragma once
// Runs the built drivemend-cli as a user would, with its own standard
// input, output and error, and without any DRIVEMEND_ variable of the
// environment the tests run in.

#include <string>
#include <vector>

namespace drivemend::test {

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  // Lines of out without their line ends.
  std::vector<std::string> lines() const;
};

CliRun runCli(const std::vector<std::string>& args, const std::string& input = "");

// Starts drivemend-cli without waiting for it, its input empty and its
// output thrown away, for a test that stops it midway.
int startCli(const std::vector<std::string>& args);
// Waits for it; its exit code, or 128 + the signal that ended it.
int waitCli(int pid);

}  // namespace drivemend::test
