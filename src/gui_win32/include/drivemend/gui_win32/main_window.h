#pragma once
// The main window on screen: a popup with no frame, opened centred,
// carrying its own chrome. Its place, size, caption and minimized state
// follow the model and are written back when the user moves or minimizes
// it; the title label drags it; closing it by any other way than its close
// label (the task bar, Alt+F4) unloads it. Whoever shows it may give it a
// context menu: it opens at a right-click where the right button has no
// use of its own and from the keyboard.

#include <functional>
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

  // Opens at a point of the screen, on a right-click of the window itself,
  // a picture box or a label but the title (whose right button drags the
  // window; the lists, text boxes and buttons keep theirs), and on
  // Shift+F10 or the menu key over the middle of the window.
  using ContextMenu = std::function<void(POINT screen)>;
  void setContextMenu(ContextMenu menu) { m_contextMenu = std::move(menu); }
  // Called with every message the program's loop takes: Shift+F10 and the
  // menu key, wherever the focus is in the window (a text box too, whose
  // own menu stays on its right-click), become WM_CONTEXTMENU from the
  // keyboard. True when the key was taken.
  bool menuKey(const MSG& msg);

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void bareMouseMove() override;

 private:
  void apply(ui::Change what);
  // WM_CONTEXTMENU: opens the menu when the request is one it answers.
  void contextMenu(WPARAM from, LPARAM at);
  void placeFromModel();
  void centre();

  ui::frmMain& m_form;
  std::unique_ptr<FormView> m_view;
  int m_observer = 0;
  bool m_placed = false;  // the model's left and top are the window's
  int m_applying = 0;
  ContextMenu m_contextMenu;
  bool m_menuF10 = false;  // its F10 went down as Shift+F10
};

}  // namespace drivemend::gui_win32
