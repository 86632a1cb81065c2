#pragma once
// Listings of folders read on a thread of its own, ahead of the folder
// cache's asking for them. Through FUSE a listing is a string of round
// trips to the driver's process; read here, it comes while the program
// works on the folder before. The thread only opens the folder asked for
// (by its name in the folder given, never through a link), reads its
// names and closes it: it changes nothing, and what it read is the
// cache's to trust or not.

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "coarse_clock.h"
#include "folder_listing.h"
#include "unique_fd.h"

namespace drivemend::posix {

class ListingReader {
 public:
  using Clock = CoarseClock;
  // What was read: the folder's status taken before its names, the moment
  // before that, and the names; and whether the program changed the
  // folder's own attributes since it asked (its change time moved then,
  // not its entries).
  struct Read {
    struct stat st {};
    Clock::time_point since;
    Listed entries;
    bool changedByProgram = false;
  };
  // Folders asked for and not yet taken, at most: a scan asks for the next
  // three at the start of a tick, before it takes the one it works on; an
  // older one is let go of.
  static constexpr std::size_t kQueued = 4;

  ListingReader() = default;
  ~ListingReader();
  ListingReader(const ListingReader&) = delete;
  ListingReader& operator=(const ListingReader&) = delete;

  // Reads the folder `name` of parent, which must be the folder dev and
  // ino name, unless it is asked for already. The thread starts with the
  // first one.
  void ask(UniqueFd parent, std::string name, dev_t dev, ino_t ino);
  // What was read of the folder dev/ino, waited for while it is being read;
  // nothing when it was not asked for, could not be read or is not read
  // yet (then it is not read at all). It is taken: asked again, it is read
  // again.
  std::optional<Read> take(dev_t dev, ino_t ino);
  // Whatever was asked for the folder, or for any, is let go of.
  void drop(dev_t dev, ino_t ino);
  void dropAll();
  // The program changed the folder's own attributes since it was asked for.
  void ownChange(dev_t dev, ino_t ino);

 private:
  struct Job {
    UniqueFd parent;
    std::string name;
    dev_t dev = 0;
    ino_t ino = 0;
    bool reading = false;
    bool done = false;
    bool ownChange = false;
    std::optional<Read> read;
  };
  void work();
  std::deque<std::shared_ptr<Job>>::iterator find(dev_t dev, ino_t ino);

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::shared_ptr<Job>> m_jobs;  // oldest first
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace drivemend::posix
