// Whole files and the streams of the entry operations. Every open names
// the entry itself (FILE_FLAG_OPEN_REPARSE_POINT): a link is never read or
// written through. New files are made under a name of their own first and
// take their name only when whole, so no reader ever meets half a file and
// nothing is replaced that should not be.

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "wide_text.h"
#include "win32_calls.h"
#include "win32_error.h"
#include "win32_file_system.h"

namespace drivemend::win32 {

namespace {

Status writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD put = 0;
    if (!counted(::WriteFile)(handle, bytes.data(), chunk, &put, nullptr)) return lastError();
    bytes.remove_prefix(put);
  }
  return Status::ok();
}

// A name beside the target that no other writer picks at the same moment:
// the process, a count and the clock; CREATE_NEW settles the rest.
std::wstring temporaryPath(const std::wstring& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const std::wstring suffix = L".~" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter.fetch_add(1)) + L"-" + std::to_wstring(::GetTickCount64()) +
                              L"-" + std::to_wstring(attempt) + L".tmp";
  // Short, whatever the length of the target's own name.
  return target.substr(0, target.find_last_of(L'\\') + 1) + L"~drivemend" + suffix;
}

UniqueHandle createTemporary(const std::wstring& target, std::wstring& made) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    made = temporaryPath(target, attempt);
    UniqueHandle handle(counted(::CreateFileW)(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (handle.valid() || ::GetLastError() != ERROR_FILE_EXISTS) return handle;
  }
  return UniqueHandle();
}

// How long a replacement waits, in all, for another program to let go of
// the file: an antivirus scanning the new file, the search indexer, another
// drivemend starting (it reads the list file's access rights).
constexpr ULONGLONG kReplaceWaitMs = 2000;

// Whether MoveFileExW failed only because someone holds the file or its
// new content open, which a moment's wait may cure. Windows says so with
// ERROR_SHARING_VIOLATION or ERROR_LOCK_VIOLATION, and with
// ERROR_ACCESS_DENIED when the file it would replace is open at all,
// FILE_SHARE_DELETE or not (SetFileInformationByHandle's FileRenameInfo,
// under MoveFileExW, refuses so; only the POSIX rename of recent NTFS would
// not, and a stick's FAT has none). ReplaceFileW is no way round it: it
// fails on a held file too, and some of its failures leave no file under
// the name at all. A read-only file or a folder in the way also gets
// ERROR_ACCESS_DENIED, and no wait changes those.
bool heldByAnother(DWORD error, const std::wstring& target) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = counted(::GetFileAttributesW)(target.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ||
         !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// MoveFileExW of the finished file into its place, tried again with a
// short backoff while another program holds either file. Still held after
// the wait, it is said as what it is: the file in use.
Status moveIntoPlace(const std::wstring& temporary, const std::wstring& target, DWORD flags) {
  const ULONGLONG started = ::GetTickCount64();
  DWORD pause = 10;
  for (;;) {
    if (counted(::MoveFileExW)(temporary.c_str(), target.c_str(), flags)) return Status::ok();
    const DWORD error = ::GetLastError();
    if (!heldByAnother(error, target)) return errorFromWin32(error);
    const ULONGLONG spent = ::GetTickCount64() - started;
    if (spent >= kReplaceWaitMs) return ErrorCode::FileAlreadyOpen;
    ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause, kReplaceWaitMs - spent)));
    pause = std::min<DWORD>(pause * 2, 250);
  }
}

class Win32FileReader final : public FileReader {
 public:
  explicit Win32FileReader(UniqueHandle handle) : m_handle(std::move(handle)) {}
  Result<std::size_t> read(char* buffer, std::size_t size) override {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!counted(::ReadFile)(m_handle.get(), buffer, chunk, &got, nullptr)) return lastError();
    return static_cast<std::size_t>(got);
  }
  Status skip(std::uint64_t bytes) override {
    if (bytes == 0) return Status::ok();
    // Longer than any file can be.
    if (bytes > static_cast<std::uint64_t>(INT64_MAX)) return ErrorCode::FileNotFound;
    LARGE_INTEGER move{};
    move.QuadPart = static_cast<LONGLONG>(bytes);
    LARGE_INTEGER at{};
    if (!counted(::SetFilePointerEx)(m_handle.get(), move, &at, FILE_CURRENT)) return lastError();
    // Windows seeks past the end without a word; the file must reach there.
    LARGE_INTEGER size{};
    if (!counted(::GetFileSizeEx)(m_handle.get(), &size)) return lastError();
    return at.QuadPart <= size.QuadPart ? Status::ok() : Status(ErrorCode::FileNotFound);
  }

 private:
  UniqueHandle m_handle;
};

class Win32FileWriter final : public FileWriter {
 public:
  Win32FileWriter(UniqueHandle handle, std::wstring temporary, std::wstring target)
      : m_handle(std::move(handle)), m_temporary(std::move(temporary)), m_target(std::move(target)) {}
  ~Win32FileWriter() override {
    // Dropped before its commit: no trace.
    if (m_committed) return;
    m_handle.reset();
    counted(::DeleteFileW)(m_temporary.c_str());
  }
  Status write(std::string_view bytes) override {
    if (m_committed || !m_handle.valid()) return ErrorCode::PathFileAccessError;
    return writeAll(m_handle.get(), bytes);
  }
  Status commit() override {
    if (m_committed || !m_handle.valid()) return ErrorCode::PathFileAccessError;
    if (!counted(::FlushFileBuffers)(m_handle.get())) return lastError();
    m_handle.reset();
    // Without MOVEFILE_REPLACE_EXISTING: the name must still be free.
    if (Status moved = moveIntoPlace(m_temporary, m_target, MOVEFILE_WRITE_THROUGH); !moved) {
      counted(::DeleteFileW)(m_temporary.c_str());
      m_handle = UniqueHandle();
      m_committed = true;  // nothing left to remove
      return moved;
    }
    m_committed = true;
    return Status::ok();
  }

 private:
  UniqueHandle m_handle;
  std::wstring m_temporary;
  std::wstring m_target;
  bool m_committed = false;
};

// The lock lives on a file of its own beside the locked one, gone when the
// last holder lets go (FILE_FLAG_DELETE_ON_CLOSE).
class Win32FileLock final : public FileLock {
 public:
  explicit Win32FileLock(UniqueHandle handle) : m_handle(std::move(handle)) {}

 private:
  UniqueHandle m_handle;
};

// The file a path names, open for reading; never a folder. CreateFileW
// with FILE_FLAG_OPEN_REPARSE_POINT opens a link as itself, never what it
// points to.
Result<UniqueHandle> openToRead(const Resolver& resolver, const std::string& path) {
  Result<Located> file = resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (!file->exists) return ErrorCode::FileNotFound;
  if (!file->isFile()) return ErrorCode::PathFileAccessError;
  UniqueHandle handle(counted(::CreateFileW)(file->path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.valid()) return lastError();
  return handle;
}

}  // namespace

Result<std::string> Win32FileSystem::readFile(const std::string& path) {
  Result<UniqueHandle> handle = openToRead(m_resolver, path);
  if (!handle) return handle.code();
  std::string bytes;
  char buffer[16384];
  for (;;) {
    DWORD got = 0;
    if (!counted(::ReadFile)(handle->get(), buffer, sizeof buffer, &got, nullptr)) return lastError();
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

Status Win32FileSystem::writeFile(const std::string& path, const std::string& bytes) {
  m_held.forget(path);
  Result<Located> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (file->root) return ErrorCode::PathFileAccessError;
  std::uint32_t keep = 0;
  if (file->exists) {
    if (!file->isFile()) return ErrorCode::PathFileAccessError;
    if (file->data.attributes & FILE_ATTRIBUTE_READONLY) return ErrorCode::PermissionDenied;
    keep = programAttributes(file->data.attributes) & (attr::Hidden | attr::System);
  }
  std::wstring temporary;
  UniqueHandle handle = createTemporary(file->path, temporary);
  if (!handle.valid()) return lastError();
  Status written = writeAll(handle.get(), bytes);
  if (written && !counted(::FlushFileBuffers)(handle.get())) written = lastError();
  handle.reset();
  // The new file keeps what the old one was (a hidden list stays hidden).
  if (written && keep) written = setBasicInfo(temporary, keep | attr::Archive, 0, 0, 0, false);
  if (written) written = moveIntoPlace(temporary, file->path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!written) counted(::DeleteFileW)(temporary.c_str());
  return written;
}

Status Win32FileSystem::appendFile(const std::string& path, const std::string& bytes) {
  m_held.forget(path);
  Result<Located> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (file->root) return ErrorCode::PathFileAccessError;
  if (file->exists) {
    if (!file->isFile()) return ErrorCode::PathFileAccessError;
    if (file->data.attributes & FILE_ATTRIBUTE_READONLY) return ErrorCode::PermissionDenied;
  }
  UniqueHandle handle(counted(::CreateFileW)(file->path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) return lastError();
  if (Status written = writeAll(handle.get(), bytes); !written) return written;
  // A full stick may only say so when the data is flushed.
  if (!counted(::FlushFileBuffers)(handle.get())) return lastError();
  return Status::ok();
}

Result<UniqueHandle> holdLock(const std::wstring& lockedPath) {
  const std::wstring lockPath = lockedPath + L".lock";
  // Refusals in a row while no lock file is there to be on its way out.
  int refusedAbsent = 0;
  for (;;) {
    UniqueHandle handle(counted(::CreateFileW)(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
    if (!handle.valid()) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_ACCESS_DENIED) return errorFromWin32(error);
      // The holders before let go and their file is on its way out (delete
      // pending: Windows refuses every new open of it with
      // ERROR_ACCESS_DENIED until the last of them closes it): a new one
      // can be made in a moment. A folder or a read-only file under that
      // name, or a folder where no file can be made, refuses for good.
      const DWORD attributes = counted(::GetFileAttributesW)(lockPath.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return ErrorCode::PermissionDenied;
      }
      const DWORD why = attributes == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_SUCCESS;
      const bool absent = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
      refusedAbsent = absent ? refusedAbsent + 1 : 0;
      if (refusedAbsent > 20) return ErrorCode::PermissionDenied;
      ::Sleep(5);
      continue;
    }
    OVERLAPPED whole{};
    if (!counted(::LockFileEx)(handle.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return lastError();
    return handle;
  }
}

Result<std::unique_ptr<FileLock>> Win32FileSystem::lockFile(const std::string& path) {
  Result<Located> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  // The program's own files only: a drive is the user's, and no lock file
  // is ever left on it.
  if (file->drive != 0 || file->root) return ErrorCode::PermissionDenied;
  Result<UniqueHandle> held = holdLock(file->path);
  if (!held) return held.code();
  return std::unique_ptr<FileLock>(new Win32FileLock(std::move(held.value())));
}

Result<std::unique_ptr<FileReader>> Win32FileSystem::openFile(const std::string& path) {
  Result<UniqueHandle> handle = openToRead(m_resolver, path);
  if (!handle) return handle.code();
  // What was opened must still be the file that was looked at, not a link
  // or a folder put in its place meanwhile.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!counted(::GetFileInformationByHandle)(handle->get(), &info)) return lastError();
  if (kindOf(info.dwFileAttributes) != EntryInfo::Kind::File) return ErrorCode::PathFileAccessError;
  return std::unique_ptr<FileReader>(new Win32FileReader(std::move(handle.value())));
}

// What createFile of a program killed before commit leaves: its file under
// the temporary name temporaryPath gives, in the same folder. Those names
// are drivemend's alone.
void Win32FileSystem::dropUnfinished(const std::string& path) {
  m_held.forget(path);
  Result<Located> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file || file->root) return;
  const std::wstring folder = file->path.substr(0, file->path.find_last_of(L'\\') + 1);
  WIN32_FIND_DATAW found{};
  HANDLE search = counted(::FindFirstFileExW)((folder + L"~drivemend.~*.tmp").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    counted(::DeleteFileW)((folder + found.cFileName).c_str());
  } while (counted(::FindNextFileW)(search, &found));
  counted(::FindClose)(search);
}

Result<std::unique_ptr<FileWriter>> Win32FileSystem::createFile(const std::string& path) {
  m_held.forget(path);
  Result<Located> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (file->root || file->exists) return ErrorCode::FileAlreadyExists;
  std::wstring temporary;
  UniqueHandle handle = createTemporary(file->path, temporary);
  if (!handle.valid()) return lastError();
  return std::unique_ptr<FileWriter>(new Win32FileWriter(std::move(handle), std::move(temporary), file->path));
}

}  // namespace drivemend::win32
