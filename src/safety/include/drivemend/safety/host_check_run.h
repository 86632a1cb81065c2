#pragma once
// The host check of the PC the program runs on, end to end: what starts by
// itself (the platform's collection), what each entry would execute, the
// payloads seen on sticks, and each entry's class. Reads only.

#include <string>
#include <vector>

#include "drivemend/core/host_check.h"
#include "drivemend/platform/host_autostarts.h"
#include "drivemend/platform/platform.h"

namespace drivemend::safety {

HostFolders hostFoldersOf(const HostRecords& records);

// Every entry of the records, resolved: a Run value's data, a Startup
// item's own file or what the shortcut says (read with the shell link
// reader), a task's Exec actions, a process's image and command line.
std::vector<AutostartEntry> autostartEntries(const HostRecords& records, FileSystem& fs, const CodePage& codePage);

struct HostItem {
  HostFinding finding;
  std::vector<ExplorerChange> explorer;  // of an Explorer settings finding
};

struct HostCheck {
  bool supported = false;
  std::vector<HostItem> items;  // every entry, flagged or not, in the order collected
  HostRecords records;
  HostFolders folders;
  std::vector<std::string> problems;

  bool flagged(const HostItem& item) const { return item.finding.cls != HostClass::NotFlagged; }
  int count(HostClass c) const;
};

// The check. alsoKnown: payloads the caller has just seen (a scan's).
// words: what the findings' reasons are said in (English by default).
HostCheck checkHost(Platform platform, HostAutostarts& host, const std::vector<KnownPayload>& alsoKnown = {},
                    const HostReasonWords& words = {});

}  // namespace drivemend::safety
