#pragma once
// Drives a window's timers by hand: the command line's loop and the tests
// advance time, and every timer whose interval has passed fires.

#include <vector>

#include "drivemend/ui/controls.h"

namespace drivemend::ui {

class TimerClock {
 public:
  explicit TimerClock(std::vector<Timer*> timers);
  // Moves time on by ms milliseconds, firing each due timer once per
  // elapsed interval, in order of their due times.
  void advance(int ms);
  long now() const { return m_now; }

 private:
  struct Entry {
    Timer* timer;
    int interval;  // the interval the due time was computed for
    long due;
  };
  std::vector<Entry> m_entries;
  long m_now = 0;
};

}  // namespace drivemend::ui
