#pragma once
// A helper thread that no signal is delivered to: Ctrl+C and the like go
// to the program's main thread, as before there was any other, and a
// helper's read through FUSE is never cut short by one (a listing that
// ends at EINTR would look like a whole one).

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>
#include <utility>

namespace drivemend::posix {

template <typename Fn>
std::thread quietThread(Fn&& fn) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  // The new thread starts with the mask of the one that made it.
  pthread_sigmask(SIG_BLOCK, &all, &before);
  struct Restore {
    const sigset_t& mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return std::thread(std::forward<Fn>(fn));
}

// Starts fn in thread, as a quiet one, unless thread runs already; false
// when no thread could be had.
template <typename Fn>
bool startOnce(std::thread& thread, Fn&& fn) {
  if (thread.joinable()) return true;
  try {
    thread = quietThread(std::forward<Fn>(fn));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace drivemend::posix
