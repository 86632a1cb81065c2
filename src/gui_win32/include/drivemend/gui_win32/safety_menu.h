#pragma once
// The safety net in the window, without changing what the window draws: a
// right-click anywhere on it but in a text box offers "Undo last scan of
// E:" and "Show history".

#include <windows.h>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/session_journal.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/host.h"

namespace drivemend::gui_win32 {

class SafetyMenu {
 public:
  // real: the platform without the journal (undo is no run of its own).
  SafetyMenu(HWND window, ui::frmMain& form, Platform real, safety::SessionJournal& session, ui::Host& host)
      : m_window(window), m_form(form), m_real(real), m_session(session), m_host(host) {}

  // Called with every message the program's loop takes: a right button let
  // go over the window opens the menu there. True when it did.
  bool take(const MSG& msg);

 private:
  void open(POINT screen);

  HWND m_window;
  ui::frmMain& m_form;
  Platform m_real;
  safety::SessionJournal& m_session;
  ui::Host& m_host;
};

}  // namespace drivemend::gui_win32
