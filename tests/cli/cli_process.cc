#include "cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace drivemend::test {

namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (fds[0] >= 0) ::close(fds[0]);
    fds[0] = -1;
  }
  void closeWrite() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
};

}  // namespace

namespace {

// The program with its words, and the environment without any DRIVEMEND_
// variable: the tests say which drives and which program folder they mean.
struct Command {
  std::vector<std::string> words;
  std::vector<std::string> environment;
  std::vector<char*> argv;
  std::vector<char*> envp;

  // wrapper: a program and its words that run drivemend-cli in turn.
  explicit Command(const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {})
      : words(wrapper) {
    words.push_back(DRIVEMEND_CLI_PATH);
    words.insert(words.end(), args.begin(), args.end());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DRIVEMEND_", 10) != 0) environment.emplace_back(*e);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
  }

  pid_t spawn(int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(std::string("cannot start drivemend-cli: ") + std::strerror(spawned));
    return pid;
  }
};

// Reads both streams to their ends (a terminal whose other side is closed
// answers an input/output error instead), then the exit code.
CliRun collect(pid_t pid, int outFd, int errFd) {
  CliRun run;
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  run.exitCode = waitCli(pid);
  return run;
}

// A terminal in raw mode: what the program writes arrives unchanged.
struct Terminal {
  int master = -1;
  int slave = -1;
  Terminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) throw std::runtime_error("no terminal");
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw std::runtime_error("no terminal");
    termios mode{};
    if (::tcgetattr(slave, &mode) == 0) {
      ::cfmakeraw(&mode);
      (void)::tcsetattr(slave, TCSANOW, &mode);
    }
  }
  ~Terminal() {
    closeSlave();
    if (master >= 0) ::close(master);
  }
  void closeSlave() {
    if (slave >= 0) ::close(slave);
    slave = -1;
  }
};

}  // namespace

CliRun runCli(const std::vector<std::string>& args, const std::string& input) {
  Command command(args);
  Pipe in, out, err;
  const pid_t pid = command.spawn(in.fds[0], out.fds[1], err.fds[1]);
  in.closeRead();
  out.closeWrite();
  err.closeWrite();

  // The input is a line or two: it fits the pipe, nothing waits on it.
  if (!input.empty() && ::write(in.fds[1], input.data(), input.size()) < 0)
    throw std::runtime_error("cannot write to drivemend-cli");
  in.closeWrite();
  return collect(pid, out.fds[0], err.fds[0]);
}

namespace {

// drivemend-cli under strace with these options, its input empty.
CliRun runCliUnderStrace(const std::vector<std::string>& options, const std::vector<std::string>& args) {
  std::vector<std::string> prefix = {"strace", "-f", "-qq"};
  prefix.insert(prefix.end(), options.begin(), options.end());
  Command command(args, prefix);
  Pipe in, out, err;
  const pid_t pid = command.spawn(in.fds[0], out.fds[1], err.fds[1]);
  in.closeRead();
  in.closeWrite();
  out.closeWrite();
  err.closeWrite();
  return collect(pid, out.fds[0], err.fds[0]);
}

}  // namespace

CliRun runCliKilledAt(const std::string& call, int n, const std::vector<std::string>& args) {
  return runCliUnderStrace({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                            "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)},
                           args);
}

CliRun runCliTraced(const std::string& traceFile, const std::vector<std::string>& args) {
  // LeakSanitizer cannot work under a tracer; a sanitized build then checks
  // for leaks in the other tests only.
  return runCliUnderStrace({"-E", "ASAN_OPTIONS=detect_leaks=0", "-o", traceFile}, args);
}

CliRun runCliOnTerminal(const std::vector<std::string>& args,
                        const std::function<void(const std::function<bool()>& running)>& meanwhile) {
  Command command(args);
  Pipe in, out;
  Terminal terminal;
  const pid_t pid = command.spawn(in.fds[0], out.fds[1], terminal.slave);
  in.closeRead();
  in.closeWrite();
  out.closeWrite();
  terminal.closeSlave();
  // Looks without reaping, so the exit code is still there to collect.
  meanwhile([pid] {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  });
  return collect(pid, out.fds[0], terminal.master);
}

std::size_t terminalCapacity() {
  Terminal terminal;
  const int flags = ::fcntl(terminal.slave, F_GETFL);
  (void)::fcntl(terminal.slave, F_SETFL, flags | O_NONBLOCK);
  const std::string chunk(64, 'x');
  std::size_t held = 0;
  for (;;) {
    const ssize_t put = ::write(terminal.slave, chunk.data(), chunk.size());
    if (put <= 0) break;
    held += static_cast<std::size_t>(put);
  }
  return held;
}

int startCli(const std::vector<std::string>& args) {
  Command command(args);
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) throw std::runtime_error("cannot open /dev/null");
  const pid_t pid = command.spawn(null, null, null);
  ::close(null);
  return pid;
}

int waitCli(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace drivemend::test
