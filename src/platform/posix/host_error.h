#pragma once
// The host's errno values in the error numbers the callers know.

#include "drivemend/platform/result.h"

namespace drivemend::posix {

ErrorCode errorFromErrno(int error);
// The same for the errno of the call that just failed.
ErrorCode lastError();

}  // namespace drivemend::posix
