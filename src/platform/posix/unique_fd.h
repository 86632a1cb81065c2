#pragma once
// A file descriptor that closes itself, so that no early return of the path
// walk leaks one.

#include <unistd.h>

#include <memory>
#include <utility>

namespace drivemend::posix {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  int release() { return std::exchange(m_fd, -1); }
  void reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
};

// A descriptor that one location owns alone or shares with the folders the
// resolver holds open; it closes with the last of them.
class SharedFd {
 public:
  SharedFd() = default;
  SharedFd(UniqueFd&& fd) : m_fd(std::make_shared<UniqueFd>(std::move(fd))) {}  // NOLINT: implicit on purpose
  explicit SharedFd(std::shared_ptr<UniqueFd> fd) : m_fd(std::move(fd)) {}

  int get() const { return m_fd ? m_fd->get() : -1; }
  bool valid() const { return m_fd && m_fd->valid(); }

 private:
  std::shared_ptr<UniqueFd> m_fd;
};

}  // namespace drivemend::posix
