#pragma once

#include <string>

namespace drivemend::bench {

// What a scan of the drive in host must do, in the fewest system calls.
bool floorScan(const std::string& host, std::string& error);

}  // namespace drivemend::bench
