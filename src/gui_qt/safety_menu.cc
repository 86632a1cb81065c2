#include "drivemend/gui_qt/safety_menu.h"

#include <memory>
#include <utility>
#include <vector>

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include "drivemend/safety_menu/menu.h"

namespace drivemend::gui_qt {

namespace {

void openSafetyMenu(MainWindow& window, safety_menu::Menu& model, const QPoint& screen) {
  QMenu menu(&window);
  const std::vector<safety_menu::Entry> entries = model.open();
  // Laid out as the window's language reads.
  menu.setLayoutDirection(window.model().host().rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  QMenu* languages = nullptr;
  std::vector<std::pair<QAction*, const safety_menu::Entry*>> actions;
  for (const safety_menu::Entry& entry : entries) {
    const QString caption = QString::fromStdString(entry.caption);
    QAction* action = nullptr;
    if (entry.item == safety_menu::Item::Language) {
      if (!languages) languages = menu.addMenu(QString::fromStdString(model.languagesCaption()));
      action = languages->addAction(caption);
    } else {
      action = menu.addAction(caption);
    }
    action->setEnabled(entry.enabled);
    action->setCheckable(entry.checkable);
    action->setChecked(entry.checked);
    actions.emplace_back(action, &entry);
  }
  QAction* chosen = menu.exec(screen);
  for (const auto& [action, entry] : actions)
    if (action == chosen) model.choose(*entry);
}

}  // namespace

void installSafetyMenu(MainWindow& window, Platform real, safety::SessionJournal& session, ui::Host& host,
                       ui::ArrivalOffer* offer) {
  // Lives as long as the window: the connections below go with it.
  auto model = std::make_shared<safety_menu::Menu>(window.model(), real, session, host);
  model->setArrivalOffer(offer);
  window.setContextMenuPolicy(Qt::CustomContextMenu);
  const auto atMouse = [&window, model](const QPoint& at) {
    if (window.rightButtonFree(at)) openSafetyMenu(window, *model, window.mapToGlobal(at));
  };
  QObject::connect(&window, &QWidget::customContextMenuRequested, &window, atMouse);
  // The keys reach it wherever the focus is, a text box too (whose own
  // menu stays on its right-click); it opens over the middle of the window.
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window, model] {
      openSafetyMenu(window, *model, window.mapToGlobal(window.rect().center()));
    });
  }
}

}  // namespace drivemend::gui_qt
