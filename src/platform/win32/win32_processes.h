#pragma once
// The running processes with their command lines, and ending one of them.

#include <vector>

#include "drivemend/platform/host_autostarts.h"

namespace drivemend::win32 {

// Every process but this one and the system's own, each with what
// QueryFullProcessImageNameW and its command line say; a process this
// account may not open is listed with its name only.
std::vector<HostProcess> runningProcesses();

// TerminateProcess, only while the pid is still that image started then.
Status endProcess(const HostProcess& process);

}  // namespace drivemend::win32
