#pragma once
// The attribute values of a folder's files (the extended attribute the
// file system keeps them in) read on a thread of its own, name after name
// in the folder's listing order, a few names ahead of the program. Through
// FUSE every read is a round trip to a driver that answers one request at
// a time: a scan read each file's attributes and then wrote them, and
// between the two the driver had nothing to do. Read here, the next
// file's value is asked for while the program's write of this one is
// answered.
//
// A value read ahead answers once: for the first read of that name in
// that very folder (the descriptor the tick's listing holds it by, which
// stays open while it can answer), within the tick it was read for, unless
// the program has changed the entry since. What another program changes
// in between shows at the next tick, as with everything a tick trusts.

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "unique_fd.h"

namespace drivemend::posix {

class XattrsAhead {
 public:
  // Reads the value of key of the entry name in dirFd, never through a
  // link: what getxattr gives (its size, or -1 with errno).
  using Getter = ssize_t (*)(int dirFd, const std::string& name, const char* key, void* buffer, std::size_t size);
  // How far the reads go ahead of the furthest name taken.
  static constexpr std::size_t kLead = 64;

  XattrsAhead() = default;
  ~XattrsAhead();
  XattrsAhead(const XattrsAhead&) = delete;
  XattrsAhead& operator=(const XattrsAhead&) = delete;

  // Reads key, in values of up to size bytes, of each of names in the
  // folder held as folder, in that order; whatever was read for another
  // folder goes. The thread starts with the first folder.
  void start(std::shared_ptr<UniqueFd> folder, const char* key, std::size_t size, std::vector<std::string> names,
             Getter get);
  // Nothing more is read, and nothing read answers any longer.
  void stop();
  // The program changed the entry name (or, for "", any entry): what was
  // read of it no longer answers.
  void forget(const std::string& name);

  struct Answer {
    ssize_t size = -1;  // as getxattr gives it
    int error = 0;      // errno, where size is -1
    std::string bytes;
  };
  // The value of key of name in dirFd, read in size bytes, when it was read
  // ahead (waited for while it is being read) and still answers; nothing
  // otherwise, and then the caller reads it itself.
  std::optional<Answer> take(int dirFd, const std::string& name, const char* key, std::size_t size);

 private:
  struct Job {
    std::shared_ptr<UniqueFd> folder;  // keeps the descriptor's number the folder's while it answers
    UniqueFd own;                      // the thread's own descriptor of it
    const char* key = nullptr;
    std::size_t size = 0;
    Getter get = nullptr;
    std::vector<std::string> names;
    std::unordered_map<std::string, std::size_t> at;
    std::vector<std::optional<Answer>> answers;
    std::vector<bool> spent;  // taken, forgotten, or read by the program itself
    std::size_t next = 0;     // the next name to read
    std::size_t reach = 0;    // one past the furthest name taken
    bool reading = false;
    bool stopped = false;
  };
  void work();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::shared_ptr<Job> m_job;
  bool m_ending = false;
  std::thread m_thread;
};

}  // namespace drivemend::posix
