#pragma once
// The window's offer to scan a drive as it is plugged in: off unless the
// user turns it on (remembered in drivemend.conf). When it is on and a
// drive arrives while no scan runs, the window asks once, naming the
// drive; Yes selects it in the drive panel and starts the scan as the Scan
// button does. A drive that arrives during a scan is asked about when the
// scan has ended, if it is still there. Nothing else of the window changes.

#include <string>
#include <vector>

#include "drivemend/platform/drive_arrivals.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/host.h"
#include "drivemend/ui/texts.h"

namespace drivemend::ui {

// The settings file's key ("1" on, anything else off).
inline constexpr const char* kOfferArrivalsKey = "offer-scan-on-arrival";

class ArrivalOffer {
 public:
  // Reads the setting and takes the drives there now as known.
  ArrivalOffer(frmMain& form, Host& host);

  bool on() const { return m_on; }
  // Turns the offer on or off and remembers it; a failure to write the
  // settings file is returned (the offer is turned all the same).
  Status setOn(bool on);

  // The drives may have changed (a device event, or the look that stands
  // in for one), or a scan may have ended: looks at the drive list and asks
  // about what arrived.
  void check();
  // Whether a drive that arrived during a scan waits to be asked about: the
  // view then checks again now and then until the scan has ended.
  bool waiting() const { return !m_waiting.empty(); }

  // "Scan the drive E: [STICK] (1.9 GB) that was just plugged in?"
  static std::string question(const SeenDrive& drive, char decimalSeparator, Language language);

 private:
  void ask(const SeenDrive& drive);
  bool present(const SeenDrive& drive) const;

  frmMain& m_form;
  Host& m_host;
  DriveArrivals m_arrivals;
  bool m_on = false;
  // A question is open: a check from within its message box only looks.
  bool m_asking = false;
  // Arrived during a scan, not asked yet.
  std::vector<SeenDrive> m_waiting;
};

}  // namespace drivemend::ui
