#pragma once

#include <string>

namespace drivemend::bench {

enum class FloorKind {
  // Every system call the scan must make, the root's junk included.
  WhatTheScanMustDo,
  // The first floor, kept to compare with earlier figures: the root's junk
  // only unlinked, although the scan gives it the attributes of every item
  // first and reads each shortcut for its report.
  JunkOnlyUnlinked,
};

// What a scan of the drive in host must do, in the fewest system calls.
bool floorScan(const std::string& host, FloorKind kind, std::string& error);

}  // namespace drivemend::bench
