#include "drivemend/ui/timer_clock.h"

#include <algorithm>

namespace drivemend::ui {

TimerClock::TimerClock(std::vector<Timer*> timers) {
  for (Timer* t : timers) m_entries.push_back({t, t->interval(), t->interval()});
}

void TimerClock::advance(int ms) {
  const long end = m_now + ms;
  for (;;) {
    // A timer whose interval changed since we last looked starts counting
    // from now, as a real timer does when its interval is set.
    for (Entry& e : m_entries) {
      if (e.timer->interval() != e.interval) {
        e.interval = e.timer->interval();
        e.due = m_now + e.interval;
      }
    }
    Entry* next = nullptr;
    for (Entry& e : m_entries) {
      if (e.interval > 0 && e.due <= end && (!next || e.due < next->due)) next = &e;
    }
    if (!next) break;
    m_now = next->due;
    next->due = m_now + next->interval;
    next->timer->fire();
  }
  m_now = end;
}

}  // namespace drivemend::ui
