#pragma once
// Drives one timer model with a window timer (SetTimer) of the surface its
// window is built on: it runs while the model's interval is above 0,
// restarts when the interval changes, and each WM_TIMER fires the model
// (which drops the tick while the previous one is still running, as it is
// while a tick waits in a message box whose own loop brings WM_TIMER).

#include "drivemend/ui/controls.h"

namespace drivemend::gui_win32 {

class Surface;

class TimerDriver {
 public:
  TimerDriver(ui::Timer& timer, Surface& surface);
  ~TimerDriver();
  TimerDriver(const TimerDriver&) = delete;
  TimerDriver& operator=(const TimerDriver&) = delete;

  ui::Timer& model() const { return m_model; }
  bool active() const { return m_active; }
  int interval() const { return m_interval; }
  // A WM_TIMER of this timer arrived.
  void tick();

 private:
  void follow();

  ui::Timer& m_model;
  Surface& m_surface;
  int m_observer = 0;
  bool m_active = false;
  int m_interval = 0;
};

}  // namespace drivemend::gui_win32
