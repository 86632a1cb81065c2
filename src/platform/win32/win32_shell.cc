#include "win32_shell.h"

#include <windows.h>
#include <shellapi.h>

#include "../explorer_command.h"
#include "wide_text.h"
#include "win32_volumes.h"

namespace drivemend::win32 {

Result<std::string> Win32Shell::explorerTarget(const std::string& commandLine) const {
  std::string path = explorerArgument(commandLine);
  if (path.empty()) return ErrorCode::InvalidArgument;
  // The drive list's own entry ("c: [DATA]") stands for that drive's root.
  if (const std::optional<std::string> entry = driveListEntryOf(path)) {
    const char letter = driveOfText(path.substr(0, 2));
    if (!letter || !driveExists(letter) || *entry != Win32Volumes::entryText(letter)) return ErrorCode::PathNotFound;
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
