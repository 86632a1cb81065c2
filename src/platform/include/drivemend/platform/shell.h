#pragma once
// Starting other programs: only Explorer on a path, the one thing the
// program ever starts.

#include <string>

#include "drivemend/platform/result.h"

namespace drivemend {

class Shell {
 public:
  virtual ~Shell() = default;
  // A command line "Explorer PATH" or "Explorer.exe PATH" (unquoted path):
  // opens the path in the desktop's file manager, in a normal window with
  // the focus. Anything else is refused.
  virtual Status start(const std::string& commandLine) = 0;
};

}  // namespace drivemend
