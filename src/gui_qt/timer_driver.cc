#include "drivemend/gui_qt/timer_driver.h"

namespace drivemend::gui_qt {

TimerDriver::TimerDriver(ui::Timer& timer, QObject* parent) : QObject(parent), m_model(timer) {
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, [this] { (void)m_model.fire(); });
  m_observer = m_model.observe([this](ui::Change what) {
    if (what == ui::Change::Interval) follow();
  });
  follow();
}

TimerDriver::~TimerDriver() { m_model.unobserve(m_observer); }

void TimerDriver::follow() {
  // Setting an interval starts the count afresh, as setting it does on the
  // timer the window was written for.
  if (m_model.interval() > 0) m_timer.start(m_model.interval());
  else m_timer.stop();
}

}  // namespace drivemend::gui_qt
