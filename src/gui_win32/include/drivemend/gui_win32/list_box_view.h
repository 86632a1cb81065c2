#pragma once
// A list box or a file list (a LISTBOX control). A press on a row sets the
// model's index (the model raises its own click), dragging with the button
// held moves it, a double-click runs the model's double-click, and
// scrolling sets the first visible row. The model's rows, index and first
// visible row show here.

#include <functional>
#include <string>
#include <vector>

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/ui/file_list_box.h"
#include "drivemend/ui/list_box.h"

namespace drivemend::gui_win32 {

// How a list view reaches its model, whichever kind of list it is.
struct ListAccess {
  std::function<const std::vector<std::string>&()> items;
  std::function<int()> index;
  std::function<void(int)> select;
  std::function<void(int)> press;  // a click by the user on a row
  std::function<int()> top;         // empty: the model has no first visible row
  std::function<void(int)> setTop;
  const ui::Event* onDblClick = nullptr;
  const ui::Event* onMouseDown = nullptr;
  const ui::Event* onMouseMove = nullptr;
  const ui::Event* onMouseUp = nullptr;
};

ListAccess listAccess(ui::ListBox& list);
ListAccess listAccess(ui::FileListBox& list);

class ListBoxView : public WindowedView {
 public:
  ListBoxView(ui::Control& control, ListAccess access, const ViewContext& context, HWND parent);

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

  ListAccess m_access;
  std::vector<std::string> m_shown;
  int m_rowHeight = 13;
  int m_modelTop = 0;  // the model's first row as last shown or told
  bool m_dragging = false;
  bool m_pushPending = false;
};

}  // namespace drivemend::gui_win32
