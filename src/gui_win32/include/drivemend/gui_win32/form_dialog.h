#pragma once
// A window shown modally (the access prompt, the renamed-folders window):
// a fixed-size dialog built from its model, its owner disabled, running its
// own message loop until the model is unloaded (or the program ends). Its
// close box and Escape, where it has a close box, unload the model.

#include <memory>

#include "drivemend/gui_win32/form_view.h"
#include "drivemend/ui/form.h"

namespace drivemend::gui_win32 {

class FormDialog : public Surface {
 public:
  FormDialog(ui::Form& form, HWND owner, const Scale& scale = Scale::ofScreen());
  ~FormDialog() override;

  ui::Form& model() const { return m_form; }
  const FormView& view() const { return *m_view; }
  // True when the window has a close box (the access prompt has none).
  bool hasCloseBox() const { return m_closeBox; }

  // Shows the window and returns once the model has been unloaded, or the
  // program ends (a quit message, which is passed on to the outer loop).
  void run();

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void apply(ui::Change what);
  void place();
  void close();

  ui::Form& m_form;
  HWND m_owner;
  std::unique_ptr<FormView> m_view;
  bool m_closeBox = true;
  bool m_centred = true;
  int m_observer = 0;
};

}  // namespace drivemend::gui_win32
