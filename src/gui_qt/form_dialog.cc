/*
 * Runs a ui::Form as a modal dialog whose life follows the model. The close box and Escape do not
 * end the dialog themselves: they unload the form, and the visibility change that follows makes
 * apply() call done(), which ends exec() in run(). The constructor builds the FormView before it
 * observes the form, because apply() takes the dialog's size from the view.
 */
#include "drivemend/gui_qt/form_dialog.h"

#include <QCloseEvent>

#include "drivemend/gui_qt/artwork.h"
#include "drivemend/ui/on_screen.h"

namespace drivemend::gui_qt {

FormDialog::FormDialog(ui::Form& form, QWidget* owner, const Scale& scale) : QDialog(owner), m_form(form) {
  const ui::DialogLook look = ui::dialogLook(form);
  m_closeBox = look.closeBox;
  m_centred = look.centred;
  if (look.renamedFoldersIcon) setWindowIcon(renamedFoldersIcon());
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (m_closeBox) flags |= Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setModal(true);
  setSizeGripEnabled(false);
  m_view = std::make_unique<FormView>(form, *this, scale);
  m_observer = m_form.observe([this](ui::Change what) { apply(what); });
  apply(ui::Change::Geometry);
}

// Stops observing first, so that no change can reach apply() once the view is gone.
FormDialog::~FormDialog() {
  m_form.unobserve(m_observer);
  m_view.reset();
}

void FormDialog::apply(ui::Change what) {
  if (what == ui::Change::Geometry) {
    setFixedSize(m_view->size());
    // A centred dialog is left for Qt to place.
    if (!m_centred) placeFromModel();
  } else if (what == ui::Change::Visibility && m_form.unloaded()) {
    done(QDialog::Rejected);
  }
}

void FormDialog::placeFromModel() {
  const ui::PixelPoint at = ui::placeOnScreen(m_form, m_view->context().scale);
  move(at.x, at.y);
}

void FormDialog::run() {
  // A form that is already unloaded would send no further change to end exec().
  if (m_form.unloaded()) return;
  exec();
}

void FormDialog::reject() {
  // Escape and the close box: a window without a close box stays open.
  if (m_closeBox) m_form.unload();
}

void FormDialog::closeEvent(QCloseEvent* event) {
  // Nothing is left to unload here, so the close just goes through.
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
