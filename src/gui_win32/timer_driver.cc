#include "drivemend/gui_win32/timer_driver.h"

#include "drivemend/gui_win32/window.h"

namespace drivemend::gui_win32 {

TimerDriver::TimerDriver(ui::Timer& timer, Surface& surface) : m_model(timer), m_surface(surface) {
  m_surface.addTimer(this);
  m_observer = m_model.observe([this](ui::Change what) {
    if (what == ui::Change::Interval) follow();
  });
  follow();
}

TimerDriver::~TimerDriver() {
  m_model.unobserve(m_observer);
  if (m_active) KillTimer(m_surface.hwnd(), reinterpret_cast<UINT_PTR>(this));
  m_surface.removeTimer(this);
}

void TimerDriver::tick() {
  if (m_active) (void)m_model.fire();
}

void TimerDriver::follow() {
  const auto id = reinterpret_cast<UINT_PTR>(this);
  // Setting an interval starts the count afresh, as setting it does on the
  // timer the window was written for.
  m_interval = m_model.interval();
  m_active = m_interval > 0 && SetTimer(m_surface.hwnd(), id, static_cast<UINT>(m_interval), nullptr) != 0;
  if (!m_active) KillTimer(m_surface.hwnd(), id);
}

}  // namespace drivemend::gui_win32
