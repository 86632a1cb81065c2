// Links of a drive read and made again: symbolic links to files and to
// folders, and junctions. A link is opened as the entry it is
// (FILE_FLAG_OPEN_REPARSE_POINT) and made at a free name with nothing at
// its target looked at.

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "reparse_data.h"
#include "wide_text.h"
#include "win32_calls.h"
#include "win32_error.h"
#include "win32_file_system.h"

namespace drivemend::win32 {

namespace {

// Where the account, the system or the file system cannot hold links (no
// privilege to make a symbolic link, a FAT stick): the same answer as a
// POSIX file system that refuses a link.
ErrorCode linkError(DWORD error) {
  switch (error) {
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return ErrorCode::PermissionDenied;
    default:
      return errorFromWin32(error);
  }
}

Status makeSymbolicLink(const std::wstring& path, const std::wstring& target, bool folder) {
  const DWORD kind = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
  // Without the privilege where the system lets any account make links
  // (developer mode); systems older than that refuse the flag itself.
  if (counted(::CreateSymbolicLinkW)(path.c_str(), target.c_str(), kind | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    return Status::ok();
  }
  if (::GetLastError() == ERROR_INVALID_PARAMETER && counted(::CreateSymbolicLinkW)(path.c_str(), target.c_str(), kind)) {
    return Status::ok();
  }
  return linkError(::GetLastError());
}

Status makeJunction(const std::wstring& path, const std::string& data) {
  if (!counted(::CreateDirectoryW)(path.c_str(), nullptr)) return lastError();
  DWORD error = ERROR_SUCCESS;
  {
    UniqueHandle folder(counted(::CreateFileW)(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    DWORD returned = 0;
    if (!folder.valid() || !counted(::GetFileInformationByHandle)(folder.get(), &info)) {
      error = ::GetLastError();
    } else if (kindOf(info.dwFileAttributes) != EntryInfo::Kind::Folder) {
      // Not the empty folder just made: whatever stands there is left.
      return ErrorCode::FileAlreadyExists;
    } else if (!counted(::DeviceIoControl)(folder.get(), FSCTL_SET_REPARSE_POINT, const_cast<char*>(data.data()),
                                  static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr)) {
      error = ::GetLastError();
    }
  }
  if (error == ERROR_SUCCESS) return Status::ok();
  // No folder is left where the junction could not be made.
  counted(::RemoveDirectoryW)(path.c_str());
  return linkError(error);
}

}  // namespace

Result<LinkTarget> Win32FileSystem::readLink(const std::string& path) {
  Result<Located> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  if (!entry->isLink()) return ErrorCode::PathFileAccessError;
  UniqueHandle handle(counted(::CreateFileW)(entry->path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return lastError();
  // Whether it is a folder, from what was opened rather than from the look
  // before.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!counted(::GetFileInformationByHandle)(handle.get(), &info)) return lastError();
  if (kindOf(info.dwFileAttributes) != EntryInfo::Kind::Link) return ErrorCode::PathFileAccessError;
  std::vector<char> data(kMaxReparseData);
  DWORD got = 0;
  if (!counted(::DeviceIoControl)(handle.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<DWORD>(data.size()), &got, nullptr)) {
    const DWORD error = ::GetLastError();
    return error == ERROR_NOT_A_REPARSE_POINT ? ErrorCode::PathFileAccessError : errorFromWin32(error);
  }
  return linkOfReparseData(std::string_view(data.data(), got), (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

Status Win32FileSystem::makeLink(const std::string& path, const LinkTarget& link) {
  m_held.forget(path);
  std::wstring target;
  if (link.target.empty() || !toWide(link.target, target) || target.find(L'\0') != std::wstring::npos) {
    return ErrorCode::InvalidArgument;
  }
  Result<Located> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (entry->root || entry->exists) return ErrorCode::FileAlreadyExists;
  Status made;
  if (link.kind == LinkTarget::Kind::Junction) {
    Result<std::string> data = junctionData(target);
    if (!data) return data.code();
    made = makeJunction(entry->path, *data);
  } else {
    made = makeSymbolicLink(entry->path, target, link.kind == LinkTarget::Kind::SymbolicFolder);
  }
  if (!made) return made;
  // A system may say yes and make nothing (Wine's CreateSymbolicLinkW):
  // only a link seen at the name counts as made.
  Result<Located> after = m_resolver.locate(path, NameRules::Unicode);
  if (after && after->isLink()) return Status::ok();
  // A folder that was to be a junction is not left behind.
  if (after && link.kind == LinkTarget::Kind::Junction && after->isFolder()) counted(::RemoveDirectoryW)(after->path.c_str());
  return ErrorCode::PermissionDenied;
}

}  // namespace drivemend::win32
