#pragma once
// A list box or a file list (a LISTBOX control). A press on a row sets the
// model's index (the model raises its own click), dragging with the button
// held moves it, a double-click runs the model's double-click, and
// scrolling sets the first visible row. The model's rows, index and first
// visible row show here.

#include <string>
#include <vector>

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/ui/list_access.h"

namespace drivemend::gui_win32 {

class ListBoxView : public WindowedView {
 public:
  ListBoxView(ui::Control& control, ui::ListAccess access, const ViewContext& context, HWND parent);

  // What the list shows.
  int count() const;
  std::string row(int index) const;
  int currentRow() const;
  int topRow() const;
  int rowHeight() const { return m_rowHeight; }
  // Where a row lies in the list's client area (the centre of it).
  POINT rowCentre(int index) const;

  void command(int code) override;
  HBRUSH colors(HDC dc) override;

 private:
  void apply(ui::Change what) override;
  bool input(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void applyItems();
  void applyIndex();
  void applyTop();
  void applyStyle();
  // The model hears where the list now stands, once the change that moved
  // it is over.
  void pushTopLater();
  void pushTop();
  int rowAt(LPARAM lParam) const;
  static void raise(const ui::Event* event);

  ui::ListAccess m_access;
  std::vector<std::string> m_shown;
  int m_rowHeight = 13;
  int m_modelTop = 0;  // the model's first row as last shown or told
  bool m_dragging = false;
  bool m_pushPending = false;
};

}  // namespace drivemend::gui_win32
