#pragma once
// The events behind the window's offer to scan a drive as it arrives, on
// Windows: a message-only window registered for the volumes' device
// notifications (RegisterDeviceNotificationW with GUID_DEVINTERFACE_VOLUME:
// a message-only window gets no broadcast WM_DEVICECHANGE), and, while the
// offer is on, a look at the drive list every second for the card readers
// that send no message. Nothing at all runs while the offer is off.

#include <windows.h>

#include "drivemend/ui/arrival_offer.h"

namespace drivemend::gui_win32 {

class ArrivalWatch {
 public:
  explicit ArrivalWatch(ui::ArrivalOffer& offer);
  ~ArrivalWatch();
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // The offer was turned on or off: the look every second follows it.
  void follow();

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void changed();

  ui::ArrivalOffer& m_offer;
  HWND m_hwnd = nullptr;
  HDEVNOTIFY m_notify = nullptr;
};

}  // namespace drivemend::gui_win32
