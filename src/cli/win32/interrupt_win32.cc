#include <windows.h>

#include "../interrupt.h"

namespace drivemend::cli {

namespace {

DriveChanges* g_changes = nullptr;

// SetConsoleCtrlHandler runs this on a thread of its own.
BOOL WINAPI onControl(DWORD event) {
  if (!g_changes) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    g_changes->interrupt();
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void interruptWith(DriveChanges& changes) {
  g_changes = &changes;
  ::SetConsoleCtrlHandler(onControl, TRUE);
}

}  // namespace drivemend::cli
