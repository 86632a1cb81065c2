#pragma once
// What a view of a list needs of its model, whichever kind of list it is
// (a list box or a file list), and how tall the view draws its rows. Both
// windows' list views are built on these.

#include <functional>
#include <string>
#include <vector>

#include "drivemend/ui/controls.h"
#include "drivemend/ui/file_list_box.h"
#include "drivemend/ui/list_box.h"
#include "drivemend/ui/scale.h"

namespace drivemend::ui {

struct ListAccess {
  std::function<const std::vector<std::string>&()> items;
  std::function<int()> index;
  std::function<void(int)> select;
  std::function<void(int)> press;  // a click by the user on a row
  std::function<int()> top;         // empty: the model has no first visible row
  std::function<void(int)> setTop;
  const Event* onDblClick = nullptr;
  const Event* onMouseDown = nullptr;
  const Event* onMouseMove = nullptr;
  const Event* onMouseUp = nullptr;
};

ListAccess listAccess(ListBox& list);
ListAccess listAccess(FileListBox& list);

// A row of 195 twips: the height of a list row in the window's 8 pt fonts.
// The drive icons beside the drive list are placed row by row at exactly
// that pitch, whatever height the font would ask for.
constexpr int kSmallRowTwips = 195;

// The height in pixels of a list's rows: a small row for a list in a font
// of 8.25 points or less (its own, or the window's when it names none),
// else the font's height and one pixel. fontHeight is asked only then.
int listRowHeight(const Control& list, const Font& windowFont, const Scale& scale,
                  const std::function<int()>& fontHeight);

}  // namespace drivemend::ui
