#pragma once
// The program's pseudo-random numbers: the same sequence at every start and
// on every system, so that a scan names its new folders alike on Linux and
// on Windows.

#include <random>

namespace drivemend {

class RandomSequence {
 public:
  // The next number r, 0 <= r < 1.
  double next() {
    // 32 random bits over 2^32: never 1.
    return static_cast<double>(m_generator()) / 4294967296.0;
  }

 private:
  // Seeded with a constant: the same numbers at every start. The standard
  // fixes mt19937's output, so every standard library gives these.
  std::mt19937 m_generator{20081994u};
};

}  // namespace drivemend
