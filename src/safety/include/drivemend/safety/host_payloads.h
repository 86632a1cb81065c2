#pragma once
// The payloads this program has seen on sticks, for the host check: what
// the shortcuts of every run started, as kept in the run's quarantine, or
// as it still lies on the stick when the same stick is plugged in.

#include <string>
#include <vector>

#include "drivemend/core/host_check.h"
#include "drivemend/platform/platform.h"

namespace drivemend::safety {

// Each payload once (by name, size and hash). A file is only read on a
// drive that is the run's own drive still (its serial, or label and size).
std::vector<KnownPayload> knownPayloads(FileSystem& fs, Volumes& volumes, const std::string& programFolder);

}  // namespace drivemend::safety
