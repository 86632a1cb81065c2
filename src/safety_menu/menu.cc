#include "drivemend/safety_menu/menu.h"

namespace drivemend::safety_menu {

Menu::Menu(ui::frmMain& form, Platform real, safety::SessionJournal& session, ui::Host& host)
    : m_form(form), m_real(real), m_session(session), m_host(host) {}

std::vector<Entry> Menu::open() {
  const bool scanning = m_form.isScanning();
  if (!scanning) m_session.endRun();
  m_offer = safety::lastUndoOffer(m_real.fs, m_real.env.programFolder());
  m_undoEnabled = m_offer.available && !scanning;
  std::vector<Entry> entries = {{Item::Undo, m_offer.caption, m_undoEnabled}, {Item::History, "Show history", true}};
  if (m_arrivalOffer) {
    entries.push_back(
        {Item::OfferArrivals, "Offer to scan drives as they are plugged in", true, true, m_arrivalOffer->on()});
  }
  return entries;
}

void Menu::choose(Item item) {
  if (item == Item::OfferArrivals) {
    if (!m_arrivalOffer) return;
    if (const Status saved = m_arrivalOffer->setOn(!m_arrivalOffer->on()); !saved) {
      m_host.messageBox("The setting could not be saved in drivemend.conf; it holds until the program ends.",
                        ui::msgbox::OkOnly, "drivemend");
    }
    return;
  }
  if (item == Item::History) {
    m_host.messageBox(safety::historyText(m_real.fs, m_real.env.programFolder()), ui::msgbox::OkOnly, "History");
    return;
  }
  if (!m_undoEnabled) return;
  if (m_host.messageBox(m_offer.question, ui::msgbox::YesNo, "Undo") != ui::msgbox::Yes) return;
  m_host.messageBox(safety::undoOffered(m_real, m_offer), ui::msgbox::OkOnly, "Undo");
  // The lists show the drive as it is now, as after a click on its row.
  const int row = m_form.List2.listIndex();
  (void)m_form.List2.setListIndex(-1);
  (void)m_form.List2.setListIndex(row);
}

}  // namespace drivemend::safety_menu
