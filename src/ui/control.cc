/*
 * Holds a control's common properties and tells its observers which kind of change took place.
 * Setters store the new value before calling changed(), so an observer reads the new state.
 */
#include "drivemend/ui/control.h"

#include <algorithm>

namespace drivemend::ui {

void Control::setGeometry(const Geometry& g) {
  if (g == m_geometry) return;
  m_geometry = g;
  changed(Change::Geometry);
}

// Going through setGeometry() means an unchanged value notifies nobody.
void Control::setLeft(int v) { setGeometry({v, m_geometry.top, m_geometry.width, m_geometry.height}); }
void Control::setTop(int v) { setGeometry({m_geometry.left, v, m_geometry.width, m_geometry.height}); }
void Control::setWidth(int v) { setGeometry({m_geometry.left, m_geometry.top, v, m_geometry.height}); }
void Control::setHeight(int v) { setGeometry({m_geometry.left, m_geometry.top, m_geometry.width, v}); }

void Control::setVisible(bool v) {
  if (v == m_visible) return;
  m_visible = v;
  changed(Change::Visibility);
}

void Control::setEnabled(bool v) {
  if (v == m_enabled) return;
  m_enabled = v;
  changed(Change::Style);
}

void Control::setToolTip(std::string text) {
  if (text == m_toolTip) return;
  m_toolTip = std::move(text);
  changed(Change::Style);
}

// Notifies even when the colors are the same, unlike the setters that compare first.
void Control::setColors(Color back, Color fore) {
  m_back = back;
  m_fore = fore;
  changed(Change::Style);
}

void Control::setFont(Font f) {
  m_font = std::move(f);
  changed(Change::Style);
}

// The returned id is what unobserve() needs; an id not in the list removes nothing.
int Control::observe(Observer observer) {
  int id = m_nextObserver++;
  m_observers.emplace_back(id, std::move(observer));
  return id;
}

void Control::unobserve(int id) {
  std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

// An observer removed during the round is still called from the copy, and one added is first told
// of the next change.
void Control::changed(Change what) {
  // An observer may unsubscribe while being told; walk a copy.
  auto observers = m_observers;
  for (auto& [id, observer] : observers) observer(what);
}

}  // namespace drivemend::ui
