#include "win32_shell.h"

#include <windows.h>
#include <shellapi.h>

#include "wide_text.h"
#include "win32_volumes.h"

namespace drivemend::win32 {

namespace {

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string trimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string explorerArgument(const std::string& commandLine) {
  const std::string lowered = lowerAscii(commandLine);
  std::string path;
  for (const std::string prefix : {"explorer ", "explorer.exe "}) {
    if (lowered.compare(0, prefix.size(), prefix) == 0) {
      path = trimBlanks(commandLine.substr(prefix.size()));
      break;
    }
  }
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}

Result<std::string> Win32Shell::explorerTarget(const std::string& commandLine) const {
  std::string path = explorerArgument(commandLine);
  if (path.empty()) return ErrorCode::InvalidArgument;
  // The drive list's own entry ("c: [DATA]") stands for that drive's root.
  if (path.size() > 2 && path[1] == ':' && path[2] == ' ') {
    const char letter = driveOfText(path.substr(0, 2));
    const std::string asEntry = lowerAscii(path.substr(0, 1)) + path.substr(1);
    if (!letter || !driveExists(letter) || asEntry != Win32Volumes::entryText(letter)) return ErrorCode::PathNotFound;
    path = path.substr(0, 2) + "\\";
  }
  Result<Located> folder = m_resolver.locate(path, NameRules::Unicode);
  if (!folder) return folder.code();
  // Only folders of drives: a file would be opened by whatever program the
  // system binds to it, and a drive's files are never run.
  if (folder->drive == 0) return ErrorCode::InvalidArgument;
  if (!folder->isFolder()) return ErrorCode::PathNotFound;
  return folder->shown;
}

Status Win32Shell::start(const std::string& commandLine) {
  Result<std::string> folder = explorerTarget(commandLine);
  if (!folder) return folder.code();
  const std::wstring target = wide(*folder);
  // The "explore" verb opens the folder itself in Explorer; nothing on the
  // drive is ever started.
  const HINSTANCE started =
      ::ShellExecuteW(nullptr, L"explore", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(started) <= 32) return ErrorCode::FileNotFound;
  return Status::ok();
}

}  // namespace drivemend::win32
