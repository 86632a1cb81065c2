#pragma once
// A list box or a file list. A press on a row sets the model's index (the
// model raises its own click), dragging with the button held moves it, a
// double-click runs the model's double-click, and scrolling sets the first
// visible row. The model's rows, index and first visible row show here.

#include <QListWidget>

#include "drivemend/gui_qt/control_binding.h"
#include "drivemend/ui/list_access.h"

namespace drivemend::gui_qt {

class ListWidget : public QListWidget {
  Q_OBJECT

 public:
  ListWidget(ui::Control& control, ui::ListAccess access, const ViewContext& context, QWidget* parent);
  ui::Control& model() const { return m_binding.control(); }
  // The height of one row in pixels.
  int rowHeight() const { return m_rowHeight; }

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void apply(ui::Change what);
  void applyItems();
  void applyIndex();
  void applyTop();
  // Shows the model's selected and first rows, when they changed since
  // they were last shown (see apply).
  void showIndex();
  // Notes which of the model's selected and first rows changed last: the
  // first row set after a selection stays where it was set, a selection
  // made after it is brought into view.
  void noteIndexAndTop();
  // Whether an event is one the list must meet with the model's rows shown.
  static bool needsIndexShown(const QEvent* event);
  // The row as current row and as the only row selected (none for -1).
  void showSelection(int index);
  void applyStyle();
  void scrolled(int value);
  void currentMoved(int row);
  void pushTopLater();
  // Brings the selected row into view once the current burst of selections
  // is over (a scan selects every file of a folder in one tick).
  void scrollLater();
  // tellNow: the model may hear of the new first row at once (no change
  // of its own is under way).
  void scrollToCurrent(bool tellNow);
  int rowAt(const QPoint& pos) const;
  static void raise(const ui::Event* event);

  ui::ListAccess m_access;
  ControlBinding m_binding;
  int m_rowHeight = 13;
  bool m_dragging = false;
  bool m_selecting = false;
  int m_shownIndex = -1;
  int m_shownTop = 0;
  bool m_scrollPending = false;
  bool m_indexPending = false;
  int m_seenIndex = -1;
  int m_seenTop = 0;
  bool m_topLast = false;
};

}  // namespace drivemend::gui_qt
