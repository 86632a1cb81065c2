#pragma once
// A list of texts with a current index. Setting the index from code raises
// Click at once, but only when the index changes; the way to run the click
// again for the same row is to set -1 and then the row again.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drivemend/platform/result.h"
#include "drivemend/ui/controls.h"

namespace drivemend::ui {

class ListBox : public Control, public TextHolder {
 public:
  ListBox(std::string name, const CodePage* codePage = nullptr)
      : Control(std::move(name)), TextHolder(codePage) {}

  int listCount() const { return static_cast<int>(m_items.size()); }
  const std::vector<std::string>& items() const { return m_items; }
  // Changes with every change of the rows, so that what is derived from
  // them (a search index) knows when to be made again.
  std::uint64_t itemsVersion() const { return m_itemsVersion; }
  // Row i; an error for a row that does not exist.
  Result<std::string> item(int index) const;
  int listIndex() const { return m_index; }
  // The text of the selected row, empty when none is selected.
  std::string text() const;

  // -1 selects nothing; any other value outside the rows is an error and
  // changes nothing. Raises Click when the index changes.
  Status setListIndex(int index);
  // A click by the user on a row: selects it, and raises Click also when
  // the row was selected already (only code that sets the index raises
  // nothing for an unchanged index).
  Status userClick(int index);

  // The row shown at the top (scrolling). Raises Scroll when it changes.
  int topIndex() const { return m_top; }
  Status setTopIndex(int index);

  void addItem(std::string text);
  // Removing the selected row leaves no row selected (no Click).
  Status removeItem(int index);
  Status setItem(int index, std::string text);
  // Swaps two rows' texts; the selection stays on its index.
  Status swapItems(int a, int b);
  // Replaces all rows at once; no row selected afterwards (no Click).
  void setItems(std::vector<std::string> items);
  void clear();

  Event onClick;
  Event onDblClick;
  Event onMouseDown;
  Event onMouseMove;
  Event onMouseUp;
  Event onScroll;

 private:
  std::vector<std::string> m_items;
  int m_index = -1;
  int m_top = 0;
  std::uint64_t m_itemsVersion = 0;
};

}  // namespace drivemend::ui
