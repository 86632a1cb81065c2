// The mount table's change event: the kernel marks /proc/self/mountinfo
// with POLLPRI | POLLERR whenever a mount comes or goes in this namespace,
// so a waiting program sleeps in poll() until then. A pipe written by
// interrupt() (from a signal handler) wakes it as well.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "drivemend/platform/drive_changes.h"
#include "unique_fd.h"

namespace drivemend {

namespace {

class MountTableChanges final : public DriveChanges {
 public:
  MountTableChanges(posix::UniqueFd table, posix::UniqueFd wakeRead, posix::UniqueFd wakeWrite)
      : m_table(std::move(table)), m_wakeRead(std::move(wakeRead)), m_wakeWrite(std::move(wakeWrite)) {}

  Wake wait(int timeoutMs) override {
    pollfd fds[2] = {{m_table.get(), POLLPRI, 0}, {m_wakeRead.get(), POLLIN, 0}};
    for (;;) {
      const int ready = ::poll(fds, 2, timeoutMs);
      if (ready < 0 && errno == EINTR) {
        // A signal whose handler called interrupt() left a byte in the pipe;
        // any other signal just resumes the wait.
        if (interrupted()) return Wake::Interrupted;
        continue;
      }
      if (ready < 0) return Wake::Interrupted;
      if (fds[1].revents != 0 || interrupted()) return Wake::Interrupted;
      if (ready == 0) return Wake::TimedOut;
      // poll() itself takes the event: the next wait sleeps again.
      if ((fds[0].revents & (POLLPRI | POLLERR)) != 0) return Wake::Changed;
    }
  }

  void interrupt() override {
    m_interrupted = 1;
    const char byte = 1;
    // Async-signal-safe; a full pipe already wakes the waiter.
    (void)!::write(m_wakeWrite.get(), &byte, 1);
  }

  bool interrupted() const override { return m_interrupted != 0; }

 private:
  posix::UniqueFd m_table;
  posix::UniqueFd m_wakeRead;
  posix::UniqueFd m_wakeWrite;
  volatile sig_atomic_t m_interrupted = 0;
};

}  // namespace

std::unique_ptr<DriveChanges> DriveChanges::create(const std::string& mountInfoPath, std::string& why) {
  posix::UniqueFd table(::open(mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!table.valid()) {
    why = "cannot open " + mountInfoPath + ": " + std::strerror(errno);
    return nullptr;
  }
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    why = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<MountTableChanges>(std::move(table), posix::UniqueFd(pipeFds[0]),
                                             posix::UniqueFd(pipeFds[1]));
}

}  // namespace drivemend
