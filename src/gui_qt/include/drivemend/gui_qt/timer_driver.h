#pragma once
// Drives one timer model with a QTimer: it runs while the model's interval
// is above 0, restarts when the interval changes, and each timeout fires
// the model (which drops the tick while the previous one is still running).

#include <QObject>
#include <QTimer>

#include "drivemend/ui/controls.h"

namespace drivemend::gui_qt {

class TimerDriver : public QObject {
  Q_OBJECT

 public:
  TimerDriver(ui::Timer& timer, QObject* parent);
  ~TimerDriver() override;

  ui::Timer& model() const { return m_model; }
  bool active() const { return m_timer.isActive(); }
  int interval() const { return m_timer.interval(); }

 private:
  void follow();

  ui::Timer& m_model;
  QTimer m_timer;
  int m_observer = 0;
};

}  // namespace drivemend::gui_qt
