#pragma once
// Putting a run's drive back as it was before the run: every change taken
// back, the last first. Nothing is ever overwritten: a path that exists
// again, an entry that is gone, a file the quarantine did not keep are told
// and passed over. A drive that is not the one the run changed is refused
// whole.

#include <string>
#include <vector>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/run_journal.h"

namespace drivemend::safety {

struct UndoReport {
  bool refused = false;
  std::string reason;                 // when refused
  std::vector<std::string> done;      // what was (or, in a dry run, would be) put back
  std::vector<std::string> skipped;   // "PATH: why"
};

// Whether the drive now behind the run's letter is the drive it changed:
// the same serial when both are known, else the same label and size.
bool sameDrive(Volumes& volumes, const RunHeader& run, std::string& why);

// dryRun: nothing changes; the steps run against a layer over the drive
// (cases: how its names compare), the content of files left out.
UndoReport undoRun(FileSystem& fs, Volumes& volumes, const std::string& programFolder, const RunRecord& run,
                   bool dryRun, const CodePage& cases);

}  // namespace drivemend::safety
