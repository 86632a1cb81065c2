#pragma once
// Ctrl+C for a command that runs until it is ended: instead of killing the
// program, it wakes the wait, so that a scan in progress stops between two
// folders and its journal ends whole.

#include "drivemend/platform/drive_changes.h"

namespace drivemend::cli {

// From now on Ctrl+C (SIGINT and SIGTERM on Linux; the console's Ctrl+C,
// Ctrl+Break and close events on Windows) calls changes.interrupt(). The
// object must outlive the program's run.
void interruptWith(DriveChanges& changes);

}  // namespace drivemend::cli
