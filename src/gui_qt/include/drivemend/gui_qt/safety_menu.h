#pragma once
// The safety net in the window, without changing what the window draws: a
// right-click where the right button has no use of its own (the status
// line, the labels, the background; not the title, which it drags), or
// Shift+F10 or the menu key anywhere, offers "Undo last scan of E:" and
// "Show history" (the menu itself: safety_menu::Menu).

#include "drivemend/gui_qt/main_window.h"
#include "drivemend/platform/platform.h"
#include "drivemend/safety/session_journal.h"
#include "drivemend/ui/arrival_offer.h"
#include "drivemend/ui/host.h"

namespace drivemend::gui_qt {

// real: the platform without the journal (undo is no run of its own).
// offer, when given, adds its setting to the menu.
void installSafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host,
                       ui::ArrivalOffer* offer = nullptr);

}  // namespace drivemend::gui_qt
