#include "win32_environment.h"

#include <windows.h>

#include "path_rules.h"
#include "wide_text.h"

namespace drivemend::win32 {

namespace {

std::wstring environmentValue(const wchar_t* name) {
  std::wstring value(256, L'\0');
  DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  if (length >= value.size()) {
    value.resize(length);
    length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  }
  value.resize(length < value.size() ? length : 0);
  return value;
}

std::wstring executableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t cut = path.find_last_of(L'\\');
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

// Whether files can be made in the folder: a probe that leaves nothing.
bool canMakeFiles(const std::wstring& folder) {
  const std::wstring probe =
      extendedPath(folder) + L"\\~drivemend-probe-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

bool isLink(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Why the folder cannot be trusted, "" when it can. Anyone who could swap
// one of these for a link could hand the program a list that makes a scan
// delete the user's documents.
std::string linkProblem(const std::string& folder) {
  const std::wstring base = wide(folder);
  if (isLink(base)) return "the program folder '" + folder + "' is a link";
  struct Entry {
    const char* what;
    const wchar_t* relative;
    const char* shown;
  };
  for (const Entry& entry : {Entry{"virus list folder", L"\\VS", "\\VS"}, Entry{"virus list file", L"\\VS\\VS.exe", "\\VS\\VS.exe"},
                             Entry{"settings file", L"\\drivemend.conf", "\\drivemend.conf"}}) {
    if (isLink(base + entry.relative)) {
      return std::string("the ") + entry.what + " '" + folder + entry.shown +
             "' is a link; drivemend uses only a program folder and files that are what they say";
    }
  }
  return {};
}

ProgramFolderChoice checked(const std::string& given) {
  ProgramFolderChoice choice;
  choice.folder = programFolderPath(given, choice.error);
  if (choice.error.empty()) choice.error = linkProblem(choice.folder);
  return choice;
}

}  // namespace

std::string programFolderPath(const std::string& folder, std::string& error) {
  const std::string quoted = "the program folder '" + folder + "' ";
  std::wstring given;
  if (!toWide(folder, given) || given.empty() || given.find(L'\0') != std::wstring::npos) {
    error = quoted + "is no usable path";
    return {};
  }
  const bool extended = given.rfind(L"\\\\?\\", 0) == 0;
  const bool drive = given.size() >= 3 && given[1] == L':' && (given[2] == L'\\' || given[2] == L'/') &&
                     ((given[0] >= L'A' && given[0] <= L'Z') || (given[0] >= L'a' && given[0] <= L'z'));
  const bool share = given.size() > 2 && (given[0] == L'\\' || given[0] == L'/') && (given[1] == L'\\' || given[1] == L'/');
  if (!extended && !drive && !share) {
    error = quoted + "must be a full path (\"C:\\...\" or \"\\\\server\\share\\...\")";
    return {};
  }
  std::wstring full = given;
  if (!extended) {
    // "." and ".." and "/" settled once, here: below the program folder
    // they are refused.
    std::wstring buffer(given.size() + MAX_PATH, L'\0');
    const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0 || length >= buffer.size()) {
      error = quoted + "is no usable path";
      return {};
    }
    buffer.resize(length);
    full = extendedPath(buffer);
  }
  while (full.size() > 4 && full.back() == L'\\') full.pop_back();
  // Everything on a drive would count as the program's own files.
  const std::wstring rest = full.substr(4);
  const bool root = (rest.size() == 2 && rest[1] == L':') ||
                    (rest.rfind(L"UNC\\", 0) == 0 && rest.find(L'\\', rest.find(L'\\', 4) + 1) == std::wstring::npos);
  if (root) {
    error = quoted + "must not be the root of a drive";
    return {};
  }
  error.clear();
  return utf8(full);
}

ProgramFolderChoice chooseProgramFolder(const std::string& home) {
  if (!home.empty()) return checked(home);
  const std::wstring fromEnvironment = environmentValue(L"DRIVEMEND_HOME");
  if (!fromEnvironment.empty()) return checked(utf8(fromEnvironment));
  const std::wstring executable = executableFolder();
  if (!executable.empty() && canMakeFiles(executable)) return checked(utf8(executable));
  const std::wstring data = environmentValue(L"LOCALAPPDATA");
  if (data.empty()) {
    return {{}, "no folder for the program's files: LOCALAPPDATA is not set and the program's own folder cannot "
                "be written; give one with DRIVEMEND_HOME"};
  }
  ProgramFolderChoice choice = checked(utf8(data) + "\\drivemend");
  if (choice.error.empty()) ::CreateDirectoryW(wide(choice.folder).c_str(), nullptr);
  if (choice.error.empty()) choice.error = linkProblem(choice.folder);
  return choice;
}

char userDecimalSeparator() {
  wchar_t separator[8] = {};
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  // A separator of more than one character, or one beyond ASCII, has no
  // single byte to stand for it; the point is what the rest reads anyway.
  if (length == 2 && separator[0] > 0 && separator[0] < 0x80) return static_cast<char>(separator[0]);
  return '.';
}

double Win32Environment::secondsSinceMidnight() const {
  if (m_clock) return m_clock();
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

}  // namespace drivemend::win32
