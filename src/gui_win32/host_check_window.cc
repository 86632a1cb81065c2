#include "drivemend/gui_win32/host_check_window.h"

#include <utility>

namespace drivemend::gui_win32 {

namespace {

constexpr const char* kTitle = "Check this PC";

}  // namespace

HostCheckWindow::HostCheckWindow(ui::frmMain& form, Platform real, safety::JournaledSession& journaled, ui::Host& host)
    : m_form(form),
      m_journaled(journaled),
      m_host(host),
      m_autostarts(HostAutostarts::create()),
      m_offer(real, *m_autostarts) {
  // The shortcuts of each run are those deleted after its start.
  m_form.onRunStart = [this, before = std::move(m_form.onRunStart)](const std::string& kind) {
    if (before) before(kind);
    m_shortcutsAtStart = m_journaled.deletedShortcuts().size();
  };
  m_form.onScanCompleted = [this] { afterScan(); };
}

HostCheckWindow::~HostCheckWindow() { m_form.onScanCompleted = nullptr; }

void HostCheckWindow::checkNow() {
  const safety::HostQuestion q = m_offer.checkNow();
  if (!q.ask) {
    m_host.messageBox(q.text, ui::msgbox::OkOnly, kTitle);
    return;
  }
  if (m_host.messageBox(q.text, ui::msgbox::YesNo, kTitle) != ui::msgbox::Yes) return;
  m_host.messageBox(m_offer.removeAsked(), ui::msgbox::OkOnly, kTitle);
}

void HostCheckWindow::afterScan() {
  const std::vector<safety::DeletedShortcut>& all = m_journaled.deletedShortcuts();
  if (m_shortcutsAtStart >= all.size()) return;
  const std::vector<safety::DeletedShortcut> ofThisScan(all.begin() + static_cast<std::ptrdiff_t>(m_shortcutsAtStart),
                                                        all.end());
  const safety::HostQuestion q = m_offer.afterScan(ofThisScan);
  if (!q.ask || m_host.messageBox(q.text, ui::msgbox::YesNo, kTitle) != ui::msgbox::Yes) return;
  m_host.messageBox(m_offer.removeAsked(), ui::msgbox::OkOnly, kTitle);
}

}  // namespace drivemend::gui_win32
