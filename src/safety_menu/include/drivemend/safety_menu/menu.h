#pragma once
// The window's undo menu without its toolkit: what it holds, when each
// entry can be chosen, and what a choice does. The safety net stays out of
// what the window draws; each view opens this menu where the right button
// is free and from the keyboard, and hands back the entry chosen.
//
// Its own library, beside the safety library: it needs the journal (safety)
// and the window (ui), and the window's library knows nothing of the
// journal.

#include <functional>
#include <string>
#include <vector>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/host_offer.h"
#include "drivemend/safety/offers.h"
#include "drivemend/safety/session_journal.h"
#include "drivemend/ui/arrival_offer.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/host.h"

namespace drivemend::safety_menu {

enum class Item { Undo, History, OfferArrivals, CheckPc, Language };

struct Entry {
  Item item;
  std::string caption;
  bool enabled = true;
  // A language entry's language.
  ui::Language language = ui::kDefaultLanguage;
  // Shown with a tick (a setting, a language): whether it has one, and
  // whether it is on.
  bool checkable = false;
  bool checked = false;
};

// The host check's words in the window's language.
safety::HostWords hostWordsIn(ui::Language language);

class Menu {
 public:
  // real: the platform without the journal (undo is no run of its own).
  Menu(ui::frmMain& form, Platform real, safety::SessionJournal& session, ui::Host& host);

  // Adds "Check this PC" after the others, which runs check (the
  // Windows window's host check; there is no PC to check on Linux). It
  // waits for a scan to end, as undo does.
  void setCheckPc(std::function<void()> check) { m_checkPc = std::move(check); }

  // The entries as the menu opens now, in the window's language: "Undo
  // last scan of E:" (or "Nothing to undo"), "Show history", the offer to
  // scan arriving drives and "Check this PC" where they were added, then
  // one entry per language, each in its own
  // name, the one spoken now checked (the views put these under
  // languagesCaption()). The run in progress is finished first, so that
  // it is the one offered; during a scan it goes on, and undo waits.
  std::vector<Entry> open();
  // "Language", in the window's language.
  std::string languagesCaption() const;

  // Adds the setting "Offer to scan drives as they are plugged in" after
  // the history; choosing it turns the offer on or off.
  void setArrivalOffer(ui::ArrivalOffer* offer) { m_arrivalOffer = offer; }

  // Runs an entry of the menu open() gave, once the menu has closed; a
  // disabled one does nothing. Undo asks first, says what came of it and
  // shows the drive as it is now; the history is told in a message box.
  void choose(Item item);
  // A language entry: the window speaks it from now on and keeps it for
  // the next start.
  void choose(const Entry& entry);

 private:
  ui::frmMain& m_form;
  Platform m_real;
  safety::SessionJournal& m_session;
  ui::Host& m_host;
  safety::UndoOffer m_offer;
  bool m_undoEnabled = false;
  std::function<void()> m_checkPc;
  bool m_checkEnabled = false;
  ui::ArrivalOffer* m_arrivalOffer = nullptr;
};

}  // namespace drivemend::safety_menu
