/*
 * Form setters that report only real changes, and an unload that runs once because its flag is set
 * before anyone is told.
 */
#include "drivemend/ui/form.h"

namespace drivemend::ui {

void Form::setCaption(std::string caption) {
  if (caption == m_caption) return;
  m_caption = std::move(caption);
  changed(Change::Text);
}

void Form::setWindowState(WindowState state) {
  if (state == m_state) return;
  m_state = state;
  changed(Change::Style);
}

void Form::unload() {
  if (m_unloaded) return;
  m_unloaded = true;
  changed(Change::Visibility);
  if (onUnloaded) onUnloaded();
}

}  // namespace drivemend::ui
