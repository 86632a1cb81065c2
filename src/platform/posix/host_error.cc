#include "host_error.h"

#include <cerrno>

namespace drivemend::posix {

ErrorCode errorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ErrorCode::FileNotFound;
    case ENOTDIR:
    case ELOOP:
      return ErrorCode::PathNotFound;
    case EEXIST:
      return ErrorCode::FileAlreadyExists;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorCode::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorCode::DiskFull;
    case EIO:
      return ErrorCode::DeviceIoError;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return ErrorCode::DiskNotReady;
    case EBUSY:
    case ETXTBSY:
      return ErrorCode::FileAlreadyOpen;
    case ENAMETOOLONG:
    case EILSEQ:
      return ErrorCode::BadFileName;
    default:
      // Everything else (a folder that is not empty, an attribute the file
      // system cannot keep, a move into itself) is an access the path does
      // not allow.
      return ErrorCode::PathFileAccessError;
  }
}

ErrorCode lastError() { return errorFromErrno(errno); }

}  // namespace drivemend::posix
