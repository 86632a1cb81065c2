#pragma once
// The main window on screen: frameless, opened centred, carrying its own
// chrome. Its place, size, caption and minimized state follow the model and
// are written back when the user moves or minimizes it; the title label
// drags it; closing it by any other way than its close label unloads it.

#include <memory>

#include <QElapsedTimer>
#include <QWidget>

#include "drivemend/gui_qt/form_view.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::gui_qt {

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(ui::frmMain& form, const Scale& scale = Scale::ofScreen());
  ~MainWindow() override;

  ui::frmMain& model() const { return m_form; }
  const FormView& view() const { return *m_view; }
  // True where the right button has no use of its own (a point of the
  // window): the bare window, its pictures, its labels but the title, whose
  // right button drags the window. Lists, boxes and buttons keep theirs.
  bool rightButtonFree(const QPoint& at) const;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void apply(ui::Change what);
  void placeFromModel();
  void centre();

  ui::frmMain& m_form;
  std::unique_ptr<FormView> m_view;
  int m_observer = 0;
  bool m_placed = false;  // the model's left and top are the window's
  int m_applying = 0;
  // The window is drawn at most once a frame of the screen (see event).
  QElapsedTimer m_drawn;
  bool m_drawPending = false;
};

}  // namespace drivemend::gui_qt
