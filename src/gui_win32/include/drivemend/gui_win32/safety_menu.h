#pragma once
// The safety net in the window, without changing what the window draws:
// the window's context menu (see MainWindow: a right-click on the status
// line, the labels or the background, not on the title, which it drags;
// Shift+F10 or the menu key anywhere) offers "Undo last scan of E:",
// "Show history" and "Check this PC" (the menu itself: safety_menu::Menu).

#include <windows.h>

#include <functional>

#include "drivemend/gui_win32/main_window.h"
#include "drivemend/platform/platform.h"
#include "drivemend/safety/session_journal.h"
#include "drivemend/safety_menu/menu.h"
#include "drivemend/ui/host.h"

namespace drivemend::gui_win32 {

class SafetyMenu {
 public:
  // real: the platform without the journal (undo is no run of its own).
  // offer, when given, adds its setting to the menu; chosen tells the
  // caller that it was turned on or off.
  SafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host,
             ui::ArrivalOffer* offer = nullptr, std::function<void()> offerChanged = {});
  ~SafetyMenu();
  SafetyMenu(const SafetyMenu&) = delete;
  SafetyMenu& operator=(const SafetyMenu&) = delete;

  // Adds "Check this PC", which runs check.
  void setCheckPc(std::function<void()> check) { m_model.setCheckPc(std::move(check)); }

 private:
  // Returns when the menu is closed and what was chosen has run.
  void open(POINT screen);

  MainWindow& m_window;
  safety_menu::Menu m_model;
  std::function<void()> m_offerChanged;
};

}  // namespace drivemend::gui_win32
