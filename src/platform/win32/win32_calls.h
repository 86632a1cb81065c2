#pragma once
// A count of the backend's calls into Windows about files and drives, so
// that tests can hold a scan to the calls its work needs. Every such call
// of the file system and the volumes goes through counted():
//
//   counted(::FindFirstFileExW)(pattern, ...)
//
// Calls that ask the system nothing about a file or a drive (GetLastError,
// the code page's conversions, the clock) are not counted. The count is one
// relaxed increment, in every build: cheap next to the call it counts.

#include <atomic>
#include <cstdint>

namespace drivemend::win32 {

inline std::atomic<std::uint64_t> g_win32Calls{0};

template <typename Function>
Function* counted(Function* call) {
  g_win32Calls.fetch_add(1, std::memory_order_relaxed);
  return call;
}

// Calls counted since the program started, by every thread.
inline std::uint64_t win32CallCount() { return g_win32Calls.load(std::memory_order_relaxed); }

}  // namespace drivemend::win32
