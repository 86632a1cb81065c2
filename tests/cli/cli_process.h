#pragma once
// Runs the built drivemend-cli as a user would, with its own standard
// input, output and error, and without any DRIVEMEND_ variable of the
// environment the tests run in.

#include <cstddef>
#include <functional>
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

// Whether one of the lines is exactly this one.
bool hasLine(const std::vector<std::string>& lines, const std::string& line);

CliRun runCli(const std::vector<std::string>& args, const std::string& input = "");

// drivemend-cli under strace, which kills it with SIGKILL as it makes the
// n-th call of that system call: a real death, at an exact moment. The
// exit code is then 128 + 9; any other means the call came fewer times.
CliRun runCliKilledAt(const std::string& call, int n, const std::vector<std::string>& args);
// drivemend-cli under strace, every system call it makes written to
// traceFile, a line each.
CliRun runCliTraced(const std::string& traceFile, const std::vector<std::string>& args);

// Runs drivemend-cli with its error stream on a terminal, where it shows
// its progress, and runs meanwhile before reading anything from it. The
// terminal holds a few thousand progress lines at most; a longer scan then
// waits for the terminal to be read, so it cannot end before meanwhile
// returns. meanwhile is told whether the program is still running. The
// terminal's text comes back as err.
CliRun runCliOnTerminal(const std::vector<std::string>& args, const std::function<void(const std::function<bool()>& running)>& meanwhile);

// How many bytes a terminal holds before its writer has to wait.
std::size_t terminalCapacity();
// Starts drivemend-cli without waiting for it, its input empty and its
// output thrown away, for a test that stops it midway.
int startCli(const std::vector<std::string>& args);
// Waits for it; its exit code, or 128 + the signal that ended it.
int waitCli(int pid);

#ifdef _WIN32
// Starts drivemend-cli.exe with its output and error streams in one file
// that the test reads as the program runs, and ends it (TerminateProcess):
// Wine gives a program started without a console no Ctrl+C to send.
int startCliWritingTo(const std::vector<std::string>& args, const std::string& outputFile);
void endCli(int pid);
#endif

}  // namespace drivemend::test
