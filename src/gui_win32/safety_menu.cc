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
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const UINT flags = MF_STRING | (entries[i].enabled ? 0u : MF_GRAYED) | (entries[i].checked ? MF_CHECKED : 0u);
    AppendMenuW(menu, flags, i + 1, wide(entries[i].caption).c_str());
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, m_window.hwnd(), nullptr));
  DestroyMenu(menu);
  if (chosen < 1 || chosen > entries.size()) return;
  m_model.choose(entries[chosen - 1].item);
  if (entries[chosen - 1].item == safety_menu::Item::OfferArrivals && m_offerChanged) m_offerChanged();
}

}  // namespace drivemend::gui_win32
