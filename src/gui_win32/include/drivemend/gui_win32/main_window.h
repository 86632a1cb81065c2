#pragma once
// The main window on screen: a popup with no frame, opened centred,
// carrying its own chrome. Its place, size, caption and minimized state
// follow the model and are written back when the user moves or minimizes
// it; the title label drags it; closing it by any other way than its close
// label (the task bar, Alt+F4) unloads it.

#include <memory>

#include "drivemend/gui_win32/form_view.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::gui_win32 {

class MainWindow : public Surface {
 public:
  explicit MainWindow(ui::frmMain& form, const Scale& scale = Scale::ofScreen());
  ~MainWindow() override;

  ui::frmMain& model() const { return m_form; }
  const FormView& view() const { return *m_view; }
  // Shows the window, centred on the screen's work area the first time.
  void show();

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void bareMouseMove() override;

 private:
  void apply(ui::Change what);
  void placeFromModel();
  void centre();

  ui::frmMain& m_form;
  std::unique_ptr<FormView> m_view;
  int m_observer = 0;
  bool m_placed = false;  // the model's left and top are the window's
  int m_applying = 0;
};

}  // namespace drivemend::gui_win32
