#include "drivemend/gui_qt/qt_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "drivemend/gui_qt/form_dialog.h"
#include "drivemend/gui_qt/look.h"
#include "drivemend/ui/view_text.h"

namespace drivemend::gui_qt {

QWidget* QtHost::owner() const {
  // A dialog opened from another belongs to that one, so it stacks above it rather than behind.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return m_main.data();
}

int QtHost::messageBox(const std::string& prompt, int buttons, const std::string& title) {
  const bool yesNo = buttons == ui::msgbox::YesNo;
  if (m_ended) return yesNo ? ui::msgbox::No : ui::msgbox::Ok;
  QMessageBox box(owner());
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(qt(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(qt(prompt));
  box.setStandardButtons(yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
  // Kurdish and Arabic read from the right: the text and the buttons are
  // laid out from the right edge, as their readers expect.
  box.setLayoutDirection(ui::messageReadsRightToLeft(prompt, rightToLeft()) ? Qt::RightToLeft : Qt::LeftToRight);
  // Plain buttons, as the window's own message boxes have.
  for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
  const int answer = box.exec();
  if (!yesNo) return ui::msgbox::Ok;
  return answer == QMessageBox::Yes ? ui::msgbox::Yes : ui::msgbox::No;
}

void QtHost::showModal(ui::Form& form) {
  if (m_ended) return;
  FormDialog dialog(form, owner(), m_scale);
  dialog.run();
}

void QtHost::endProgram() {
  if (m_ended) return;
  // Set before hiding, because a hidden dialog's caller resumes and may ask for another.
  m_ended = true;
  for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
  // Leaves every running event loop, the modal ones included.
  QCoreApplication::exit(0);
}

}  // namespace drivemend::gui_qt
