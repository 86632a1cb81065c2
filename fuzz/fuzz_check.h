#pragma once
// A broken promise of a parser is a finding like a crash: it is reported,
// and the abort makes libFuzzer keep the input that broke it.

#include <cstdio>
#include <cstdlib>

namespace drivemend::fuzz {

inline void check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

}  // namespace drivemend::fuzz
