#include "drivemend/gui_win32/safety_menu.h"

#include <vector>

#include "drivemend/gui_win32/text.h"

namespace drivemend::gui_win32 {

SafetyMenu::SafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host,
                       ui::ArrivalOffer* offer, std::function<void()> offerChanged)
    : m_window(window), m_model(window.model(), real, session, host), m_offerChanged(std::move(offerChanged)) {
  m_model.setArrivalOffer(offer);
  m_window.setContextMenu([this](POINT screen) { open(screen); });
}

SafetyMenu::~SafetyMenu() { m_window.setContextMenu(nullptr); }

void SafetyMenu::open(POINT screen) {
  // Each entry's command is its place in the menu, from 1: TrackPopupMenu
  // returns 0 when nothing was chosen.
  const std::vector<safety_menu::Entry> entries = m_model.open();
  HMENU menu = CreatePopupMenu();
  HMENU languages = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const safety_menu::Entry& entry = entries[i];
    const UINT flags = MF_STRING | (entry.enabled ? 0u : MF_GRAYED) | (entry.checked ? MF_CHECKED : 0u);
    if (entry.item != safety_menu::Item::Language) {
      AppendMenuW(menu, flags, i + 1, wide(entry.caption).c_str());
      continue;
    }
    if (!languages) {
      languages = CreatePopupMenu();
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(languages), wide(m_model.languagesCaption()).c_str());
    }
    AppendMenuW(languages, flags, i + 1, wide(entry.caption).c_str());
  }
  // Laid out as the window's language reads (TrackPopupMenu's TPM_LAYOUTRTL).
  const UINT layout = m_window.model().host().rightToLeft() ? TPM_LAYOUTRTL : 0u;
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY | layout,
                                                       screen.x, screen.y, 0, m_window.hwnd(), nullptr));
  // The language submenu goes with the menu that holds it.
  DestroyMenu(menu);
  if (chosen < 1 || chosen > entries.size()) return;
  m_model.choose(entries[chosen - 1]);
  if (entries[chosen - 1].item == safety_menu::Item::OfferArrivals && m_offerChanged) m_offerChanged();
}

}  // namespace drivemend::gui_win32
