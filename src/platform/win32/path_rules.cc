#include "path_rules.h"

#include "../path_names.h"
#include "drivemend/platform/path_text.h"
#include "drivemend/platform/utf8.h"
#include "wide_text.h"

namespace drivemend::win32 {

EntryInfo::Kind kindOf(std::uint32_t attributes) {
  if (attributes & kAttributeReparsePoint) return EntryInfo::Kind::Link;
  return (attributes & kAttributeDirectory) ? EntryInfo::Kind::Folder : EntryInfo::Kind::File;
}

bool mayEnter(std::uint32_t attributes) {
  return attributes != kInvalidAttributes && kindOf(attributes) == EntryInfo::Kind::Folder;
}

std::uint32_t programAttributes(std::uint32_t attributes) {
  return attributes & (attr::ReadOnly | attr::Hidden | attr::System | attr::Directory | attr::Archive);
}

bool windowsName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return name.find_first_of("\\/:*?\"<>|") == std::string_view::npos && isValidUtf8(name);
}

bool aceAllowsChange(std::uint8_t aceType, std::uint8_t aceFlags, std::uint32_t mask) {
  constexpr std::uint8_t kAccessAllowed = 0x0, kInheritOnly = 0x08;
  // FILE_WRITE_DATA (FILE_ADD_FILE), FILE_APPEND_DATA (FILE_ADD_SUBDIRECTORY),
  // FILE_DELETE_CHILD, DELETE, WRITE_DAC, WRITE_OWNER, GENERIC_ALL,
  // GENERIC_WRITE.
  constexpr std::uint32_t kChange = 0x2 | 0x4 | 0x40 | 0x10000 | 0x40000 | 0x80000 | 0x10000000 | 0x40000000;
  return aceType == kAccessAllowed && !(aceFlags & kInheritOnly) && (mask & kChange) != 0;
}

Result<PathParts> splitPath(std::string_view path, std::string_view programFolder) {
  if (path.empty() || path.find('\0') != std::string_view::npos || !isValidUtf8(path)) return ErrorCode::BadFileName;
  PathParts parts;
  if (isDrivePath(path)) {
    parts.kind = PathParts::Kind::Drive;
    parts.drive = static_cast<char>(path[0] >= 'a' ? path[0] - 'a' + 'A' : path[0]);
    for (std::string& name : splitNames(path.substr(2))) {
      if (name == ".") continue;
      if (name == "..") {
        if (!parts.names.empty()) parts.names.pop_back();
        continue;
      }
      parts.names.push_back(std::move(name));
    }
  } else if (!programFolder.empty() && path.substr(0, programFolder.size()) == programFolder &&
             (path.size() == programFolder.size() || isPathSeparator(path[programFolder.size()]))) {
    parts.kind = PathParts::Kind::Own;
    parts.names = splitNames(path.substr(programFolder.size()));
    for (const std::string& name : parts.names) {
      if (name == "." || name == "..") return ErrorCode::BadFileName;
    }
  } else if (isPathSeparator(path[0])) {
    // "\Photos", "\\server\share", "\\?\D:\x": no drive we know, nothing of
    // the program's.
    return ErrorCode::PathNotFound;
  } else {
    // The one file the program looks for in the working directory is the
    // maintainer marker: a single plain name, never a path that climbs or
    // descends from wherever the program was started (the stick, perhaps).
    if (path.find_first_of("\\/") != std::string_view::npos) return ErrorCode::BadFileName;
    parts.kind = PathParts::Kind::WorkingDirectory;
    parts.names.emplace_back(path);
  }
  for (const std::string& name : parts.names) {
    if (!windowsName(name)) return ErrorCode::BadFileName;
  }
  return parts;
}

std::wstring pathBelow(const std::wstring& folder, const std::vector<std::string>& names, std::size_t count) {
  std::wstring out = folder;
  for (std::size_t i = 0; i < names.size() && i < count; ++i) {
    if (out.empty() || out.back() != L'\\') out += L'\\';
    out += wide(names[i]);
  }
  return out;
}

std::wstring drivePath(char drive, const std::vector<std::string>& names, std::size_t count) {
  std::wstring root = L"\\\\?\\";
  root += static_cast<wchar_t>(drive);
  root += L":\\";
  return pathBelow(root, names, count);
}

std::wstring extendedPath(const std::wstring& fullPath) {
  if (fullPath.rfind(L"\\\\?\\", 0) == 0) return fullPath;
  if (fullPath.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + fullPath.substr(2);
  return L"\\\\?\\" + fullPath;
}

}  // namespace drivemend::win32
