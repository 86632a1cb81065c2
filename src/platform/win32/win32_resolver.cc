#include "win32_resolver.h"

#include <windows.h>

#include <algorithm>

#include "drivemend/platform/name_pattern.h"
#include "drivemend/platform/utf8.h"
#include "wide_text.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace drivemend::win32 {

namespace {

EntryData dataOf(const WIN32_FIND_DATAW& found) {
  EntryData data;
  data.attributes = found.dwFileAttributes;
  data.size = (static_cast<std::int64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  data.created = ticksOf(found.ftCreationTime);
  data.written = ticksOf(found.ftLastWriteTime);
  data.accessed = ticksOf(found.ftLastAccessTime);
  return data;
}

// One look at one entry, never through it: the search names the entry
// itself, and gives its name as stored. The names it is given never hold a
// wildcard (windowsName refuses them).
bool findEntry(const std::wstring& path, WIN32_FIND_DATAW& found) {
  FindHandle search(counted(::FindFirstFileExW)(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  return search.valid();
}

// The look at a folder itself (a drive's root or the program folder), which
// a search cannot give.
bool folderData(const std::wstring& path, EntryData& data) {
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!counted(::GetFileAttributesExW)(path.c_str(), GetFileExInfoStandard, &info)) return false;
  data.attributes = info.dwFileAttributes;
  data.size = 0;
  data.created = ticksOf(info.ftCreationTime);
  data.written = ticksOf(info.ftLastWriteTime);
  data.accessed = ticksOf(info.ftLastAccessTime);
  return true;
}

// The error of a search that found nothing, for a folder on the way. A
// drive whose root cannot be reached (an empty card reader) is not ready,
// whatever the search said of the path.
ErrorCode wayError(DWORD error, char drive) {
  const ErrorCode code = errorFromWin32(error);
  if (drive && (code == ErrorCode::FileNotFound || code == ErrorCode::PathNotFound) &&
      counted(::GetFileAttributesW)(drivePath(drive, {}).c_str()) == INVALID_FILE_ATTRIBUTES) {
    return ErrorCode::DiskNotReady;
  }
  return code == ErrorCode::FileNotFound ? ErrorCode::PathNotFound : code;
}

// The name of a listed entry in UTF-8; a name with a lone surrogate is
// shown with "?" in its place, and reachable by no path.
void nameEntry(std::wstring_view name, ListedEntry& entry) {
  if (toUtf8(name, entry.name)) return;
  entry.usable = false;
  entry.name.clear();
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(name[i]);
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() &&
                      static_cast<char16_t>(name[i + 1]) >= 0xDC00 && static_cast<char16_t>(name[i + 1]) <= 0xDFFF;
    if (pair) {
      appendUtf8(entry.name, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(name[i + 1]) - 0xDC00u));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      entry.name += '?';
    } else {
      appendUtf8(entry.name, unit);
    }
  }
}

}  // namespace

std::int64_t ticksOf(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME fileTimeOf(std::int64_t ticks) {
  FILETIME time{};
  time.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
  return time;
}

bool driveExists(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  return (counted(::GetLogicalDrives)() >> (letter - 'A')) & 1u;
}

void Resolver::lookAgain(Located& entry) {
  WIN32_FIND_DATAW found{};
  entry.exists = findEntry(entry.path, found);
  if (entry.exists) entry.data = dataOf(found);
}

Resolver::Resolver(const Win32CodePage& codePage, std::string programFolder)
    : m_codePage(codePage), m_programFolder(std::move(programFolder)), m_programFolderWide(wide(m_programFolder)) {}

Result<Located> Resolver::locate(const std::string& path, NameRules rules) const {
  Result<PathParts> split = splitPath(path, m_programFolder);
  if (!split) return split.code();
  PathParts& parts = split.value();
  Located located;
  std::wstring base;
  switch (parts.kind) {
    case PathParts::Kind::Drive:
      // Only names on drives are seen through the code page; the program's
      // own folder may be named in any script.
      if (rules == NameRules::CodePage && !m_codePage.representable(path)) return ErrorCode::BadFileName;
      if (!driveExists(parts.drive)) return ErrorCode::PathNotFound;
      located.drive = parts.drive;
      located.shown = std::string(1, parts.drive) + ":";
      base = drivePath(parts.drive, {});
      if (parts.names.empty()) {
        if (!folderData(base, located.data)) {
          const ErrorCode code = lastError();
          return code == ErrorCode::FileNotFound || code == ErrorCode::PathNotFound ? ErrorCode::DiskNotReady : code;
        }
        located.path = base;
        located.shown += "\\";
        located.exists = true;
        located.root = true;
        return located;
      }
      break;
    case PathParts::Kind::Own:
      located.shown = m_programFolder;
      base = m_programFolderWide;
      if (parts.names.empty()) {
        // The program folder as an entry of its own, never followed itself.
        located.path = base;
        located.exists = folderData(base, located.data);
        const std::size_t cut = m_programFolder.find_last_of('\\');
        located.name = cut == std::string::npos ? m_programFolder : m_programFolder.substr(cut + 1);
        return located;
      }
      break;
    case PathParts::Kind::WorkingDirectory: {
      std::wstring cwd(MAX_PATH, L'\0');
      DWORD length = counted(::GetCurrentDirectoryW)(static_cast<DWORD>(cwd.size()), cwd.data());
      if (length >= cwd.size()) {
        cwd.resize(length);
        length = counted(::GetCurrentDirectoryW)(static_cast<DWORD>(cwd.size()), cwd.data());
      }
      if (length == 0) return lastError();
      cwd.resize(length);
      base = extendedPath(cwd);
      located.shown.clear();
      break;
    }
  }

  // The folders on the way: each looked at by itself, and left behind only
  // when it is a folder and no link.
  std::wstring current = base;
  for (std::size_t i = 0; i + 1 < parts.names.size(); ++i) {
    const std::wstring next = pathBelow(current, {parts.names[i]});
    WIN32_FIND_DATAW found{};
    if (!findEntry(next, found)) return wayError(::GetLastError(), located.drive);
    if (!mayEnter(found.dwFileAttributes)) return ErrorCode::PathNotFound;
    std::string stored;
    if (!toUtf8(found.cFileName, stored)) return ErrorCode::PathNotFound;
    current = next;
    located.shown += "\\" + stored;
  }
  const std::string& last = parts.names.back();
  located.path = pathBelow(current, {last});
  located.name = last;
  WIN32_FIND_DATAW found{};
  if (findEntry(located.path, found)) {
    std::string stored;
    if (toUtf8(found.cFileName, stored)) {
      located.exists = true;
      located.name = stored;
      located.path = pathBelow(current, {stored});
      located.data = dataOf(found);
    }
  } else {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) return wayError(error, located.drive);
  }
  if (parts.kind == PathParts::Kind::WorkingDirectory) {
    located.shown = located.name;
  } else {
    located.shown += "\\" + located.name;
  }
  return located;
}

Result<std::vector<ListedEntry>> Resolver::list(const Located& folder) const {
  Result<UniqueHandle> handle = openFolder(folder, false);
  if (!handle) return handle.code();
  return read(handle->get());
}

Result<UniqueHandle> Resolver::openFolder(const Located& folder, bool hold) const {
  if (!folder.isFolder()) return ErrorCode::PathNotFound;
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (hold ? 0 : FILE_SHARE_DELETE);
  UniqueHandle handle(counted(::CreateFileW)(folder.path.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, share, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                             nullptr));
  if (!handle.valid()) {
    const ErrorCode code = lastError();
    return code == ErrorCode::FileNotFound ? ErrorCode::PathNotFound : code;
  }
  return handle;
}

Result<std::vector<ListedEntry>> Resolver::read(HANDLE folder) {
  // 64 KiB, as FIND_FIRST_EX_LARGE_FETCH asks of the system: some hundreds
  // of entries a call.
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(std::uint64_t));
  std::vector<ListedEntry> entries;
  FILE_INFO_BY_HANDLE_CLASS from = FileIdBothDirectoryRestartInfo;
  while (counted(::GetFileInformationByHandleEx)(folder, from, buffer.data(), bytes)) {
    from = FileIdBothDirectoryInfo;
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto* found = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      const std::wstring_view name(found->FileName, found->FileNameLength / sizeof(WCHAR));
      if (name != L"." && name != L"..") {
        ListedEntry entry;
        entry.data.attributes = found->FileAttributes;
        entry.data.size = found->EndOfFile.QuadPart;
        entry.data.created = found->CreationTime.QuadPart;
        entry.data.written = found->LastWriteTime.QuadPart;
        entry.data.accessed = found->LastAccessTime.QuadPart;
        nameEntry(name, entry);
        entries.push_back(std::move(entry));
      }
      if (found->NextEntryOffset == 0) break;
      at += found->NextEntryOffset;
    }
  }
  const DWORD error = ::GetLastError();
  // The end of the entries; a root with none at all has not even "." to
  // tell (ERROR_FILE_NOT_FOUND).
  if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND) {
    // What was opened as a folder is none (ERROR_INVALID_PARAMETER): a file
    // put in its place meanwhile.
    return error == ERROR_INVALID_PARAMETER ? ErrorCode::PathNotFound : errorFromWin32(error);
  }
  std::sort(entries.begin(), entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return nameOrderLess(a.name, b.name); });
  return entries;
}

std::string Resolver::renderName(const ListedEntry& entry) const { return m_codePage.render(entry.name); }

}  // namespace drivemend::win32
