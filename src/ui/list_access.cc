/*
 * Wraps either kind of list box in one ListAccess of callbacks and event pointers. They all refer
 * back to the list, so it must outlive the ListAccess and stay at its address.
 */
#include "drivemend/ui/list_access.h"

namespace drivemend::ui {

ListAccess listAccess(ListBox& list) {
  ListAccess a;
  // The spelled-out return type keeps this a reference; a deduced one would copy the vector.
  a.items = [&list]() -> const std::vector<std::string>& { return list.items(); };
  a.index = [&list] { return list.listIndex(); };
  a.select = [&list](int row) { (void)list.setListIndex(row); };
  a.press = [&list](int row) { (void)list.userClick(row); };
  a.top = [&list] { return list.topIndex(); };
  a.setTop = [&list](int row) { (void)list.setTopIndex(row); };
  a.onDblClick = &list.onDblClick;
  a.onMouseDown = &list.onMouseDown;
  a.onMouseMove = &list.onMouseMove;
  a.onMouseUp = &list.onMouseUp;
  return a;
}

// Leaves top, setTop and the mouse events at their defaults.
ListAccess listAccess(FileListBox& list) {
  ListAccess a;
  a.items = [&list]() -> const std::vector<std::string>& { return list.items(); };
  a.index = [&list] { return list.listIndex(); };
  a.select = [&list](int row) { (void)list.setListIndex(row); };
  a.press = [&list](int row) { (void)list.userClick(row); };
  a.onDblClick = &list.onDblClick;
  return a;
}

int listRowHeight(const Control& list, const Font& windowFont, const Scale& scale,
                  const std::function<int()>& fontHeight) {
  const double points = list.font().family.empty() ? windowFont.points : list.font().points;
  // At exactly 8.25 points the fixed height still applies; fontHeight is called only above that.
  return points <= 8.25 ? scale.y(kSmallRowTwips) : fontHeight() + 1;
}

}  // namespace drivemend::ui
