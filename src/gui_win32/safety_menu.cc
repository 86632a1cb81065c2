#include "drivemend/gui_win32/safety_menu.h"

#include "drivemend/gui_win32/text.h"
#include "drivemend/safety/offers.h"

namespace drivemend::gui_win32 {

namespace {

enum Command : UINT { kUndo = 1, kHistory = 2, kCheckPc = 3 };

}  // namespace

SafetyMenu::SafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host)
    : m_window(window), m_form(window.model()), m_real(real), m_session(session), m_host(host) {
  m_window.setContextMenu([this](POINT screen) { open(screen); });
}

SafetyMenu::~SafetyMenu() { m_window.setContextMenu(nullptr); }

void SafetyMenu::open(POINT screen) {
  const bool scanning = m_form.Timer10.interval() != 0;
  // The run in progress is finished first, so that it is the one offered.
  if (!scanning) m_session.endRun();
  const std::string home = m_real.env.programFolder();
  const safety::UndoOffer offer = safety::lastUndoOffer(m_real.fs, home);

  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (offer.available && !scanning ? 0u : MF_GRAYED), kUndo, wide(offer.caption).c_str());
  AppendMenuW(menu, MF_STRING, kHistory, L"Show history");
  if (m_checkPc) AppendMenuW(menu, MF_STRING | (scanning ? MF_GRAYED : 0u), kCheckPc, L"Check this PC");
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, m_window.hwnd(), nullptr));
  DestroyMenu(menu);
  if (chosen == kUndo) {
    if (m_host.messageBox(offer.question, ui::msgbox::YesNo, "Undo") != ui::msgbox::Yes) return;
    m_host.messageBox(safety::undoOffered(m_real, offer), ui::msgbox::OkOnly, "Undo");
    // The lists show the drive as it is now, as after a click on its row.
    const int row = m_form.List2.listIndex();
    (void)m_form.List2.setListIndex(-1);
    (void)m_form.List2.setListIndex(row);
  } else if (chosen == kHistory) {
    m_host.messageBox(safety::historyText(m_real.fs, home), ui::msgbox::OkOnly, "History");
  } else if (chosen == kCheckPc) {
    m_checkPc();
  }
}

}  // namespace drivemend::gui_win32
