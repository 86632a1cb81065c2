// One of the program's own files held open for appending (the journal).
// Opened with FILE_APPEND_DATA alone, each WriteFile lands at the end of
// the file whatever else wrote there, as O_APPEND does.

#include <windows.h>

#include "win32_calls.h"
#include "win32_error.h"
#include "win32_file_system.h"

namespace drivemend::win32 {

namespace {

class Win32FileAppender final : public FileAppender {
 public:
  explicit Win32FileAppender(UniqueHandle handle) : m_handle(std::move(handle)) {}
  Status append(std::string_view bytes) override {
    // One WriteFile for all of it but the largest appends; a short write
    // (a full disk) goes on with what is left.
    while (!bytes.empty()) {
      const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
      DWORD put = 0;
      if (!counted(::WriteFile)(m_handle.get(), bytes.data(), chunk, &put, nullptr)) return lastError();
      if (put == 0) return ErrorCode::DiskFull;
      bytes.remove_prefix(put);
    }
    return Status::ok();
  }
  Status sync() override { return counted(::FlushFileBuffers)(m_handle.get()) ? Status::ok() : Status(lastError()); }

 private:
  UniqueHandle m_handle;
};

}  // namespace

Result<std::unique_ptr<FileAppender>> Win32FileSystem::openAppender(const std::string& path) {
  m_held.forget(path);
  Result<PathParts> parts = splitPath(path, m_resolver.programFolder());
  if (!parts) return parts.code();
  // Only the program's own files are held open: a drive's entries are let
  // go of between steps, and a journal is never on a drive.
  if (parts->kind != PathParts::Kind::Own || parts->names.empty()) return ErrorCode::PermissionDenied;
  Result<Located> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (file->exists && !file->isFile()) return ErrorCode::PathFileAccessError;
  // Others may read it, and rename or delete it as on POSIX, while it is
  // held; no other writer.
  UniqueHandle handle(counted(::CreateFileW)(file->path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) return lastError();
  // What was opened must be a file, not a link or a folder put in its
  // place since the look.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!counted(::GetFileInformationByHandle)(handle.get(), &info)) return lastError();
  if (kindOf(info.dwFileAttributes) != EntryInfo::Kind::File) return ErrorCode::PathFileAccessError;
  return std::unique_ptr<FileAppender>(new Win32FileAppender(std::move(handle)));
}

}  // namespace drivemend::win32
