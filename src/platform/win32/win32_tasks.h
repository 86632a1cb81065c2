#pragma once
// Scheduled tasks through Task Scheduler 2.0 (ITaskService), and the task
// files of %WINDIR%\System32\Tasks where the service lists none.

#include <string>
#include <vector>

#include "drivemend/platform/host_autostarts.h"

namespace drivemend::win32 {

// Every task this account can see, each with its XML; a problem in words
// when there was none to ask.
std::vector<HostTask> scheduledTasks(std::vector<std::string>& problems);

Result<std::string> taskDefinition(const std::string& path);
Status deleteTask(const std::string& path);
Status registerTask(const std::string& path, const std::string& definition);

}  // namespace drivemend::win32
