#include "drivemend/gui_qt/safety_menu.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include "drivemend/safety/offers.h"

namespace drivemend::gui_qt {

namespace {

void openSafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host,
                    const QPoint& screen) {
  ui::frmMain& form = window.model();
  // The run in progress is finished first, so that it is the one offered.
  const bool scanning = form.Timer10.interval() != 0;
  if (!scanning) session.endRun();
  Platform services = real;
  const std::string home = services.env.programFolder();
  const safety::UndoOffer offer = safety::lastUndoOffer(services.fs, home);

  QMenu menu(&window);
  QAction* undo = menu.addAction(QString::fromStdString(offer.caption));
  undo->setEnabled(offer.available && !scanning);
  QAction* history = menu.addAction(QStringLiteral("Show history"));
  QAction* chosen = menu.exec(screen);
  if (chosen == undo) {
    if (host.messageBox(offer.question, ui::msgbox::YesNo, "Undo") != ui::msgbox::Yes) return;
    host.messageBox(safety::undoOffered(services, offer), ui::msgbox::OkOnly, "Undo");
    // The lists show the drive as it is now, as after a click on its row.
    const int row = form.List2.listIndex();
    (void)form.List2.setListIndex(-1);
    (void)form.List2.setListIndex(row);
  } else if (chosen == history) {
    host.messageBox(safety::historyText(services.fs, home), ui::msgbox::OkOnly, "History");
  }
}

}  // namespace

void installSafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host) {
  window.setContextMenuPolicy(Qt::CustomContextMenu);
  const auto atMouse = [&window, real, &session, &host](const QPoint& at) {
    if (window.rightButtonFree(at)) openSafetyMenu(window, real, session, host, window.mapToGlobal(at));
  };
  QObject::connect(&window, &QWidget::customContextMenuRequested, &window, atMouse);
  // The keys reach it wherever the focus is, a text box too (whose own
  // menu stays on its right-click); it opens over the middle of the window.
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window, real, &session, &host] {
      openSafetyMenu(window, real, session, host, window.mapToGlobal(window.rect().center()));
    });
  }
}

}  // namespace drivemend::gui_qt
