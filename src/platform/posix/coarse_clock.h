#pragma once
// The monotonic clock as of the system's last timer tick
// (CLOCK_MONOTONIC_COARSE, a few milliseconds behind at most). The folder
// cache reads the time for nearly every question a scan asks, and its
// trust windows are 50 ms and longer: the fine clock cost a scan of a
// stick several per cent of its time.

#include <time.h>

#include <chrono>

namespace drivemend::posix {

struct CoarseClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<CoarseClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
  }
};

}  // namespace drivemend::posix
