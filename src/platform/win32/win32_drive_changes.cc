// Windows: the drive list looked at again every second. Card readers and
// some sticks send no WM_DEVICECHANGE at all, so the look is what every
// drive is sure to be caught by; interrupt() sets an event that ends the
// wait at once (SetEvent is safe from a console control handler).

#include <windows.h>

#include "drivemend/platform/drive_changes.h"

namespace drivemend {

namespace {

constexpr DWORD kLookMs = 1000;

class DriveListLook final : public DriveChanges {
 public:
  explicit DriveListLook(HANDLE stop) : m_stop(stop) {}
  ~DriveListLook() override { ::CloseHandle(m_stop); }

  Wake wait(int timeoutMs) override {
    const bool shorter = timeoutMs >= 0 && static_cast<DWORD>(timeoutMs) < kLookMs;
    const DWORD waited = ::WaitForSingleObject(m_stop, shorter ? static_cast<DWORD>(timeoutMs) : kLookMs);
    if (waited == WAIT_OBJECT_0) return Wake::Interrupted;
    if (waited != WAIT_TIMEOUT) return Wake::Interrupted;
    return shorter ? Wake::TimedOut : Wake::Changed;
  }

  void interrupt() override { ::SetEvent(m_stop); }
  bool interrupted() const override { return ::WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0; }

 private:
  HANDLE m_stop;
};

}  // namespace

std::unique_ptr<DriveChanges> DriveChanges::create(const std::string& mountInfoPath, std::string& why) {
  (void)mountInfoPath;
  // An empty card reader asked about its drive must answer "not ready",
  // never put up "insert a disk" (SetErrorMode(SEM_FAILCRITICALERRORS)).
  ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS);
  HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stop) {
    why = "cannot make an event";
    return nullptr;
  }
  return std::make_unique<DriveListLook>(stop);
}

}  // namespace drivemend
