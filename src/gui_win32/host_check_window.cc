/*
 * Connects the form's scan events and a check on request to m_offer, and puts its questions to the
 * user through the host's message boxes. A run's start records how many shortcuts the journal
 * lists as deleted, and the scan's end offers only those added since. On both paths removal
 * happens only after a Yes, and its result is shown in a second box.
 */
#include "drivemend/gui_win32/host_check_window.h"

#include <utility>

#include "drivemend/safety_menu/menu.h"
#include "drivemend/ui/texts.h"

namespace drivemend::gui_win32 {

// Members are initialised in the order the class declares them, so m_autostarts has to be declared
// ahead of m_offer, which dereferences it.
HostCheckWindow::HostCheckWindow(ui::frmMain& form, Platform real, safety::JournaledSession& journaled, ui::Host& host)
    : m_form(form),
      m_journaled(journaled),
      m_host(host),
      m_autostarts(HostAutostarts::create()),
      m_offer(real, *m_autostarts, safety_menu::hostWordsIn(form.language())) {
  // The shortcuts of each run are those deleted after its start.
  m_form.onRunStart = [this, before = std::move(m_form.onRunStart)](const std::string& kind) {
    if (before) before(kind);
    m_shortcutsAtStart = m_journaled.deletedShortcuts().size();
  };
  m_form.onScanCompleted = [this] { afterScan(); };
}

HostCheckWindow::~HostCheckWindow() { m_form.onScanCompleted = nullptr; }

// Also switches the offer's words to the form's current language, so call it before asking m_offer
// for any text.
std::string HostCheckWindow::title() {
  m_offer.setWords(safety_menu::hostWordsIn(m_form.language()));
  return std::string(ui::text(ui::Text::CheckPc, m_form.language()));
}

void HostCheckWindow::checkNow() {
  const std::string boxTitle = title();
  const safety::HostQuestion q = m_offer.checkNow();
  if (!q.ask) {
    m_host.messageBox(q.text, ui::msgbox::OkOnly, boxTitle);
    return;
  }
  if (m_host.messageBox(q.text, ui::msgbox::YesNo, boxTitle) != ui::msgbox::Yes) return;
  m_host.messageBox(m_offer.removeAsked(), ui::msgbox::OkOnly, boxTitle);
}

void HostCheckWindow::afterScan() {
  const std::vector<safety::DeletedShortcut>& all = m_journaled.deletedShortcuts();
  // Leaves when nothing was added and keeps the range below valid. With 3 at the start and 5 now,
  // entries 3 and 4 are copied.
  if (m_shortcutsAtStart >= all.size()) return;
  const std::vector<safety::DeletedShortcut> ofThisScan(all.begin() + static_cast<std::ptrdiff_t>(m_shortcutsAtStart),
                                                        all.end());
  const std::string boxTitle = title();
  const safety::HostQuestion q = m_offer.afterScan(ofThisScan);
  // Unlike checkNow(), this stays silent when there is nothing to ask.
  if (!q.ask || m_host.messageBox(q.text, ui::msgbox::YesNo, boxTitle) != ui::msgbox::Yes) return;
  m_host.messageBox(m_offer.removeAsked(), ui::msgbox::OkOnly, boxTitle);
}

}  // namespace drivemend::gui_win32
