// Windows: a message-only window registered for the volumes' device
// notifications (RegisterDeviceNotificationW with GUID_DEVINTERFACE_VOLUME:
// a message-only window gets no broadcast WM_DEVICECHANGE) wakes the wait
// as a stick arrives or leaves, and the drive list is looked at again
// every second all the same: card readers and some sticks send no
// WM_DEVICECHANGE at all. interrupt() sets an event that ends the wait at
// once (SetEvent is safe from a console control handler).

#include <windows.h>

#include <dbt.h>

#include "drivemend/platform/drive_changes.h"

namespace drivemend {

namespace {

constexpr DWORD kLookMs = 1000;
constexpr wchar_t kClassName[] = L"drivemend.DriveChanges";

// GUID_DEVINTERFACE_VOLUME, spelt out: MinGW's headers keep it behind
// INITGUID in a header of the driver kit.
constexpr GUID kVolumeInterface = {0x53f5630d, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

class DriveListLook final : public DriveChanges {
 public:
  explicit DriveListLook(HANDLE stop) : m_stop(stop) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DriveListLook::procedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    ::RegisterClassExW(&wc);
    m_hwnd = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (!m_hwnd) return;
    ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kVolumeInterface;
    m_notify = ::RegisterDeviceNotificationW(m_hwnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  }
  ~DriveListLook() override {
    if (m_notify) ::UnregisterDeviceNotification(m_notify);
    if (m_hwnd) ::DestroyWindow(m_hwnd);
    ::CloseHandle(m_stop);
  }

  // Called on the thread that made it: the window's messages come there.
  Wake wait(int timeoutMs) override {
    const bool shorter = timeoutMs >= 0 && static_cast<DWORD>(timeoutMs) < kLookMs;
    const DWORD limit = shorter ? static_cast<DWORD>(timeoutMs) : kLookMs;
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
      if (takeMessages()) return Wake::Changed;
      const ULONGLONG passed = ::GetTickCount64() - start;
      const DWORD left = passed >= limit ? 0 : static_cast<DWORD>(limit - passed);
      const DWORD waited = ::MsgWaitForMultipleObjects(1, &m_stop, FALSE, left, QS_ALLINPUT);
      if (waited == WAIT_OBJECT_0) return Wake::Interrupted;
      if (waited == WAIT_OBJECT_0 + 1) continue;
      if (waited != WAIT_TIMEOUT) return Wake::Interrupted;
      return shorter ? Wake::TimedOut : Wake::Changed;
    }
  }

  void interrupt() override { ::SetEvent(m_stop); }
  bool interrupted() const override { return ::WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0; }

 private:
  // Dispatches what came; true when a volume arrived or left.
  bool takeMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    const bool changed = m_changed;
    m_changed = false;
    return changed;
  }

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<DriveListLook*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message == WM_DEVICECHANGE && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
      self->m_changed = true;
      return TRUE;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }

  HANDLE m_stop;
  HWND m_hwnd = nullptr;
  HDEVNOTIFY m_notify = nullptr;
  bool m_changed = false;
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
