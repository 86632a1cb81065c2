#pragma once
// The host check in the window on Windows: the menu's "Check this PC", and
// after a scan whose shortcuts started a payload that this PC runs too,
// the question whether to remove it from the PC. Both ask first and say
// what came of it in message boxes; undo takes a removal back.

#include <cstddef>
#include <memory>
#include <string>

#include "drivemend/platform/host_autostarts.h"
#include "drivemend/safety/host_offer.h"
#include "drivemend/safety/journaled_session.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/host.h"

namespace drivemend::gui_win32 {

class HostCheckWindow {
 public:
  // real: the platform without the window's journal. Hooks the form's run
  // start (set before) and its scan completion.
  HostCheckWindow(ui::frmMain& form, Platform real, safety::JournaledSession& journaled, ui::Host& host);
  ~HostCheckWindow();
  HostCheckWindow(const HostCheckWindow&) = delete;
  HostCheckWindow& operator=(const HostCheckWindow&) = delete;

  bool available() const { return m_offer.available(); }
  // The menu entry's: the check, and its removal when the user says yes.
  void checkNow();

 private:
  void afterScan();
  // The title of its message boxes, with the offer's words set, both in
  // the window's language as it is now.
  std::string title();

  ui::frmMain& m_form;
  safety::JournaledSession& m_journaled;
  ui::Host& m_host;
  std::unique_ptr<HostAutostarts> m_autostarts;
  safety::HostOffer m_offer;
  std::size_t m_shortcutsAtStart = 0;
};

}  // namespace drivemend::gui_win32
