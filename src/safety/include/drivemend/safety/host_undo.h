#pragma once
// Taking a host run back, the last step first: registry values get their
// type and data back, tasks are registered again from their definition,
// files come back from the quarantine with their attributes and times.
// Nothing that changed since is overwritten: a value set again otherwise,
// a task or a file that exists again are named and left. A process that
// was ended is never started again: it starts at the next logon from the
// entry put back.

#include <string>
#include <vector>

#include "drivemend/platform/host_autostarts.h"
#include "drivemend/platform/platform.h"
#include "drivemend/safety/run_journal.h"

namespace drivemend::safety {

struct HostUndoReport {
  bool refused = false;
  std::string reason;
  std::vector<std::string> done;     // what was (in a dry run: would be) put back
  std::vector<std::string> skipped;  // "WHAT: why"
  std::vector<std::string> notes;    // the processes that stay ended
};

// The counts of a host run for the history: "ended 1, removed 3, quarantined 2, settings 4".
std::string hostRunCounts(FileSystem& own, const std::string& programFolder, const RunRecord& run);

HostUndoReport undoHostRun(Platform platform, HostAutostarts& host, const RunRecord& run, bool dryRun);

}  // namespace drivemend::safety
