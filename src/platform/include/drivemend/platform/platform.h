#pragma once
// The four platform services, handed together to whatever needs them.

#include "drivemend/platform/environment.h"
#include "drivemend/platform/file_system.h"
#include "drivemend/platform/shell.h"
#include "drivemend/platform/volumes.h"

namespace drivemend {

struct Platform {
  FileSystem& fs;
  Volumes& volumes;
  Shell& shell;
  Environment& env;
};

}  // namespace drivemend
