#pragma once
// A wake-up when the machine's drives may have changed, so that a program
// waiting for sticks sleeps between them instead of looking again and
// again. Each backend makes its own: on Linux the mount table's change
// event (poll() on /proc/self/mountinfo), on Windows the volumes' device
// notifications on a message-only window and a look at the drive list
// every second, as card readers that send no device message need.

#include <memory>
#include <string>

namespace drivemend {

class DriveChanges {
 public:
  enum class Wake { Changed, TimedOut, Interrupted };

  // Implemented once by each backend. mountInfoPath is the mount table a
  // Linux platform reads (PlatformOptions::mountInfoPath); Windows ignores
  // it. Null when the system gives no way to wait (the message says why).
  static std::unique_ptr<DriveChanges> create(const std::string& mountInfoPath, std::string& why);

  virtual ~DriveChanges() = default;

  // Sleeps until the drives may have changed, timeoutMs has passed (-1:
  // no limit) or interrupt() was called. On Windows it must be called on
  // the thread that made the object: its window's messages arrive there. Once interrupted, every later
  // wait answers Interrupted at once.
  virtual Wake wait(int timeoutMs) = 0;

  // Safe from a signal handler or a console control handler.
  virtual void interrupt() = 0;
  // Whether interrupt() was called.
  virtual bool interrupted() const = 0;
};

}  // namespace drivemend
