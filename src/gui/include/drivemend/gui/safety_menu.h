#pragma once
// The safety net in the window, without changing what the window draws: a
// right-click on it (the status area, the labels, the background) offers
// "Undo last scan of E:" and "Show history".

#include "drivemend/gui/main_window.h"
#include "drivemend/platform/platform.h"
#include "drivemend/safety/session_journal.h"
#include "drivemend/ui/host.h"

namespace drivemend::gui {

// real: the platform without the journal (undo is no run of its own).
void installSafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host);

}  // namespace drivemend::gui
