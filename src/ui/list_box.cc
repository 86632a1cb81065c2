#include "drivemend/ui/list_box.h"

#include <utility>

namespace drivemend::ui {

Result<std::string> ListBox::item(int index) const {
  if (index < 0 || index >= listCount()) return ErrorCode::InvalidArgument;
  return m_items[index];
}

std::string ListBox::text() const {
  return (m_index >= 0 && m_index < listCount()) ? m_items[m_index] : std::string();
}

Status ListBox::setListIndex(int index) {
  if (index < -1 || index >= listCount()) return ErrorCode::InvalidArgument;
  if (index == m_index) return {};
  m_index = index;
  changed(Change::Index);
  if (onClick) onClick();
  return {};
}

Status ListBox::userClick(int index) {
  if (index < 0 || index >= listCount()) return ErrorCode::InvalidArgument;
  if (index != m_index) return setListIndex(index);
  if (onClick) onClick();
  return {};
}

Status ListBox::setTopIndex(int index) {
  if (index < 0 || (index >= listCount() && index != 0)) return ErrorCode::InvalidArgument;
  if (index == m_top) return {};
  m_top = index;
  changed(Change::Index);
  if (onScroll) onScroll();
  return {};
}

void ListBox::addItem(std::string text) {
  m_items.push_back(stored(text));
  ++m_itemsVersion;
  changed(Change::Items);
}

Status ListBox::removeItem(int index) {
  if (index < 0 || index >= listCount()) return ErrorCode::InvalidArgument;
  m_items.erase(m_items.begin() + index);
  if (m_index == index) m_index = -1;
  else if (m_index > index) --m_index;
  if (m_top >= listCount()) m_top = listCount() > 0 ? listCount() - 1 : 0;
  ++m_itemsVersion;
  changed(Change::Items);
  return {};
}

Status ListBox::setItem(int index, std::string text) {
  if (index < 0 || index >= listCount()) return ErrorCode::InvalidArgument;
  m_items[index] = stored(text);
  ++m_itemsVersion;
  changed(Change::Items);
  return {};
}

Status ListBox::swapItems(int a, int b) {
  if (a < 0 || a >= listCount() || b < 0 || b >= listCount()) return ErrorCode::InvalidArgument;
  std::swap(m_items[a], m_items[b]);
  ++m_itemsVersion;
  changed(Change::Items);
  return {};
}

void ListBox::setItems(std::vector<std::string> items) {
  for (auto& item : items) store(item);
  m_items = std::move(items);
  m_index = -1;
  m_top = 0;
  ++m_itemsVersion;
  changed(Change::Items);
}

void ListBox::clear() { setItems({}); }

}  // namespace drivemend::ui
