#pragma once
// The host check's removal, journaled as a run of kind "host" so that
// undo puts it all back: the processes that run a flagged file are ended,
// the autostart entries removed (a registry value's name, type and data,
// a task's definition, a Startup item's bytes into the journal and the
// quarantine), the flagged files put into the quarantine, and Explorer set
// to show hidden files again. An entry this account may not change whole
// is left whole and said to need an administrator; nothing is elevated.

#include <string>
#include <vector>

#include "drivemend/safety/host_check_run.h"

namespace drivemend::safety {

// What a clean takes: what re-infects sticks and Explorer's settings, and
// the suspicious when asked for.
bool cleanTakes(HostClass c, bool includeSuspicious);

// "" when this account may remove the item whole, else what of it needs an
// administrator.
std::string needsAdministrator(HostAutostarts& host, const HostItem& item);

struct HostCleanReport {
  std::string run;                      // the journal's run, "" when nothing changed
  std::vector<std::string> done;        // "ended: process 12 (wscript.exe)", "removed: ...", "quarantined: PATH", "set: ..."
  std::vector<std::string> administrator;  // what was left whole: an administrator's
  std::vector<std::string> failed;      // "WHAT: why"
  int leftSuspicious = 0;               // flagged suspicious, not taken
};

HostCleanReport cleanHost(Platform platform, HostAutostarts& host, const HostCheck& check, bool includeSuspicious);

// Registry data in the journal's lines: hex text of its bytes.
std::string hexOf(const std::string& bytes);
std::string bytesOfHex(const std::string& hex);

}  // namespace drivemend::safety
