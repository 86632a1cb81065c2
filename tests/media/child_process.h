#pragma once
// Programs the image tests run: the file-system tools, the FUSE drivers
// (kept in the foreground, so that they end with the test however it
// ends) and the built drivemend-cli.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drivemend::test {

struct ProgramRun {
  int exitCode = -1;  // -1 when it could not be started or did not end normally
  std::string out;
  std::string err;
};

// The program's full path, looked up in PATH and the system's sbin folders
// (where the file-system tools live).
std::optional<std::string> findProgram(const std::string& name);

// Runs argv (argv[0] a full path) to its end, without any DRIVEMEND_
// variable of the tests' environment.
ProgramRun runProgram(const std::vector<std::string>& argv);

// A program left running until stopped; it is ended with the test process
// too, should that die first.
class Daemon {
 public:
  Daemon() = default;
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // Output goes to log. False when it could not be started.
  bool start(const std::vector<std::string>& argv, const std::filesystem::path& log);
  // Whether it is still running (reaps it when it has ended).
  bool running();
  // Waits up to seconds for it to end by itself, then ends it.
  void stop(double seconds);
  // Ends it at once (SIGKILL), as a crash would, and reaps it.
  void kill();
  // Sends SIGINT, as Ctrl+C does, and waits up to seconds for the end: the
  // exit status, or -1 when it did not end by itself with one.
  int interrupt(double seconds);

 private:
  pid_t m_pid = -1;
};

}  // namespace drivemend::test
