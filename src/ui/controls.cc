/*
 * Setters that return early when the value is unchanged, so changed() and the handlers run only
 * for a real difference, plus a timer tick that cannot nest.
 */
#include "drivemend/ui/controls.h"

namespace drivemend::ui {

void Label::setCaption(std::string_view caption) {
  // Compared in stored form because m_caption holds that form; raw text that stored() alters would
  // look new on every call.
  std::string value = stored(caption);
  if (value == m_caption) return;
  m_caption = std::move(value);
  changed(Change::Text);
  if (onChange) onChange();
}

void Label::setBorderStyle(int style) {
  if (style == m_border) return;
  m_border = style;
  changed(Change::Style);
}

void TextBox::setText(std::string_view text) {
  std::string value = stored(text);
  if (value == m_text) return;
  m_text = std::move(value);
  changed(Change::Text);
  if (onChange) onChange();
}

void CheckBox::setValue(int value) {
  if (value == m_value) return;
  m_value = value;
  changed(Change::Value);
  if (onClick) onClick();
}

void CommandButton::setCaption(std::string_view caption) {
  if (caption == m_caption) return;
  m_caption = std::string(caption);
  changed(Change::Text);
}

void Picture::setPicture(std::string picture) {
  if (picture == m_picture) return;
  m_picture = std::move(picture);
  changed(Change::Picture);
}

void Timer::setInterval(int ms) {
  // A negative interval becomes 0, which fire() treats as switched off.
  if (ms < 0) ms = 0;
  if (ms == m_interval) return;
  m_interval = ms;
  changed(Change::Interval);
}

bool Timer::fire() {
  // A tick arriving while onTimer still runs is dropped, not queued.
  if (m_interval <= 0 || m_inTick) return false;
  m_inTick = true;
  // The flag must drop even if a handler throws, or the timer would be dead
  // for the rest of the run.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_inTick};
  if (onTimer) onTimer();
  return true;
}

}  // namespace drivemend::ui
