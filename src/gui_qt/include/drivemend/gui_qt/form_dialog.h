#pragma once
// A window shown modally (the access prompt, the renamed-folders window):
// a fixed-size dialog built from its model that runs until the model is
// unloaded. Its close box, where it has one, unloads the model.

#include <memory>

#include <QDialog>

#include "drivemend/gui_qt/form_view.h"
#include "drivemend/ui/form.h"

namespace drivemend::gui_qt {

class FormDialog : public QDialog {
  Q_OBJECT

 public:
  FormDialog(ui::Form& form, QWidget* owner, const Scale& scale = Scale::ofScreen());
  ~FormDialog() override;

  ui::Form& model() const { return m_form; }
  const FormView& view() const { return *m_view; }
  // True when the window has a close box (the access prompt has none).
  bool hasCloseBox() const { return m_closeBox; }

  // Shows the window and returns once the model has been unloaded.
  void run();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void apply(ui::Change what);
  void placeFromModel();

  ui::Form& m_form;
  std::unique_ptr<FormView> m_view;
  bool m_closeBox = true;
  bool m_centred = true;
  int m_observer = 0;
};

}  // namespace drivemend::gui_qt
