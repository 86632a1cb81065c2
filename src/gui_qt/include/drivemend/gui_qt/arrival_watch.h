#pragma once
// The events behind the window's offer to scan a drive as it arrives: a
// thread sleeps in DriveChanges::wait (on Linux, poll() on the mount
// table's change event) and hands each change to the window's own thread,
// which asks the offer. Nothing runs between events; while a drive waits
// for a scan to end, the offer is asked again once a second.

#include <memory>
#include <string>
#include <thread>

#include <QObject>

#include "drivemend/platform/drive_changes.h"
#include "drivemend/ui/arrival_offer.h"

namespace drivemend::gui_qt {

class ArrivalWatch {
 public:
  // mountInfoPath: PlatformOptions::mountInfoPath. Without a way to wait
  // (the message in why()), the offer is simply never asked.
  ArrivalWatch(ui::ArrivalOffer& offer, QObject& window, const std::string& mountInfoPath);
  ~ArrivalWatch();
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  const std::string& why() const { return m_why; }

 private:
  void changed();

  ui::ArrivalOffer& m_offer;
  QObject& m_window;
  std::string m_why;
  std::unique_ptr<DriveChanges> m_changes;
  std::thread m_thread;
  bool m_again = false;
};

}  // namespace drivemend::gui_qt
