#include <signal.h>

#include "../interrupt.h"

namespace drivemend::cli {

namespace {

DriveChanges* g_changes = nullptr;

void onSignal(int) {
  if (g_changes) g_changes->interrupt();
}

}  // namespace

void interruptWith(DriveChanges& changes) {
  g_changes = &changes;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking call returns, and the wait looks at the flag.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace drivemend::cli
