#include "drivemend/gui_win32/arrival_watch.h"

#include <dbt.h>

namespace drivemend::gui_win32 {

namespace {

constexpr wchar_t kClassName[] = L"drivemend.ArrivalWatch";
// One insertion sends several messages: the drive list is looked at once
// they have been quiet this long.
constexpr UINT_PTR kQuietTimer = 1;
constexpr UINT kQuietMs = 300;
constexpr UINT_PTR kLookTimer = 2;
constexpr UINT kLookMs = 1000;

// GUID_DEVINTERFACE_VOLUME, spelt out: MinGW's headers keep it behind
// INITGUID in a header of the driver kit.
constexpr GUID kVolumeInterface = {0x53f5630d, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

}  // namespace

ArrivalWatch::ArrivalWatch(ui::ArrivalOffer& offer) : m_offer(offer) {
  // The offer asks each drive who it is: an empty card reader must answer
  // "not ready", never put up "insert a disk" (SEM_FAILCRITICALERRORS).
  ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &ArrivalWatch::procedure;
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
  follow();
}

ArrivalWatch::~ArrivalWatch() {
  if (m_notify) ::UnregisterDeviceNotification(m_notify);
  if (m_hwnd) ::DestroyWindow(m_hwnd);
}

void ArrivalWatch::follow() {
  if (!m_hwnd) return;
  if (m_offer.on()) {
    ::SetTimer(m_hwnd, kLookTimer, kLookMs, nullptr);
  } else {
    ::KillTimer(m_hwnd, kLookTimer);
  }
}

void ArrivalWatch::changed() {
  if (m_offer.on()) m_offer.check();
}

LRESULT CALLBACK ArrivalWatch::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ArrivalWatch*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && message == WM_DEVICECHANGE && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
    ::SetTimer(hwnd, kQuietTimer, kQuietMs, nullptr);
    return TRUE;
  }
  if (self && message == WM_TIMER) {
    if (wParam == kQuietTimer) ::KillTimer(hwnd, kQuietTimer);
    self->changed();
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace drivemend::gui_win32
