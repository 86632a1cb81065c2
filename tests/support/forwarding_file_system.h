#pragma once
// The tests' fault-injecting file systems build on the platform's own
// forwarding base.

#include "drivemend/platform/forwarding_file_system.h"

namespace drivemend::test {
using drivemend::ForwardingFileSystem;
}  // namespace drivemend::test
