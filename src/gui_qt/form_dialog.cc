#include "drivemend/gui_qt/form_dialog.h"

#include <QCloseEvent>

#include "drivemend/gui_qt/artwork.h"
#include "drivemend/ui/form2.h"
#include "drivemend/ui/form3.h"

namespace drivemend::gui_qt {

FormDialog::FormDialog(ui::Form& form, QWidget* owner, const Scale& scale) : QDialog(owner), m_form(form) {
  // The access prompt has no control box and stands where the main window
  // puts it; the renamed-folders window has its close box and its own
  // icon, and opens centred over its owner.
  if (dynamic_cast<ui::Form2*>(&form)) {
    m_closeBox = false;
    m_centred = false;
  } else if (dynamic_cast<ui::Form3*>(&form)) {
    setWindowIcon(renamedFoldersIcon());
  }
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (m_closeBox) flags |= Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setModal(true);
  setSizeGripEnabled(false);
  m_view = std::make_unique<FormView>(form, *this, scale);
  m_observer = m_form.observe([this](ui::Change what) { apply(what); });
  apply(ui::Change::Geometry);
}

FormDialog::~FormDialog() {
  m_form.unobserve(m_observer);
  m_view.reset();
}

void FormDialog::apply(ui::Change what) {
  if (what == ui::Change::Geometry) {
    setFixedSize(m_view->size());
    if (!m_centred) placeFromModel();
  } else if (what == ui::Change::Visibility && m_form.unloaded()) {
    done(QDialog::Rejected);
  }
}

void FormDialog::placeFromModel() {
  const Scale& s = m_view->context().scale;
  move(s.x(m_form.left()), s.y(m_form.top()));
}

void FormDialog::run() {
  if (m_form.unloaded()) return;
  exec();
}

void FormDialog::reject() {
  // Escape and the close box: a window without a close box stays open.
  if (m_closeBox) m_form.unload();
}

void FormDialog::closeEvent(QCloseEvent* event) {
  if (m_form.unloaded()) {
    event->accept();
    return;
  }
  if (!m_closeBox) {
    event->ignore();
    return;
  }
  event->accept();
  m_form.unload();
}

}  // namespace drivemend::gui_qt
