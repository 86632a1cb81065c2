#include "win32_environment.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "drivemend/platform/path_text.h"
#include "path_rules.h"
#include "wide_text.h"
#include "win32_file_system.h"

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

// Whether the folder lies below Program Files or the Windows folder: a copy
// installed there for the machine keeps its files with the user, as the
// Linux build does below /usr, so that an administrator's run leaves the
// installation as the installer made it (and its uninstall takes it all).
bool installedForTheMachine(const std::wstring& folder) {
  for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot"}) {
    std::wstring base = environmentValue(name);
    while (!base.empty() && base.back() == L'\\') base.pop_back();
    const int length = static_cast<int>(base.size());
    if (length > 0 && folder.size() > base.size() && folder[base.size()] == L'\\' &&
        ::CompareStringOrdinal(folder.c_str(), length, base.c_str(), length, TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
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

// The user the program runs as; empty when the system will not say.
std::vector<BYTE> userSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  const bool got = size && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  ::CloseHandle(token);
  if (!got) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  std::vector<BYTE> copy(::GetLengthSid(sid));
  ::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid);
  return copy;
}

std::string sidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return "an unknown account";
  std::string result = utf8(text);
  ::LocalFree(text);
  return result;
}

// The accounts that may change the program's files besides the user: the
// system, the administrators, the owner of whatever is made, and Windows'
// installer, all of which could change anything of the user's anyway.
bool trustedAccount(PSID sid, const std::vector<BYTE>& user) {
  if (!user.empty() && ::EqualSid(sid, const_cast<BYTE*>(user.data()))) return true;
  for (WELL_KNOWN_SID_TYPE known : {WinLocalSystemSid, WinBuiltinAdministratorsSid, WinCreatorOwnerSid})
    if (::IsWellKnownSid(sid, known)) return true;
  return sidText(sid) == "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
}

std::string accountName(PSID sid) {
  wchar_t name[256], domain[256];
  DWORD nameSize = 256, domainSize = 256;
  SID_NAME_USE use;
  if (!::LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) return sidText(sid);
  return domainSize ? utf8(domain) + "\\" + utf8(name) : utf8(name);
}

// Another account that may change the entry, "" when none may. Where the
// file system keeps no access rights (a FAT or exFAT stick) there is no
// one to ask: whoever holds the stick may change anything on it.
std::string otherWriter(const std::wstring& path) {
  wchar_t volume[MAX_PATH + 1];
  DWORD flags = 0;
  if (::GetVolumePathNameW(path.c_str(), volume, MAX_PATH + 1) &&
      ::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
      !(flags & FILE_PERSISTENT_ACLS)) {
    return {};
  }
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    return {};
  }
  std::string other;
  if (!dacl) {
    other = "everyone";  // no access list at all: no one is kept out
  } else {
    const std::vector<BYTE> user = userSid();
    for (DWORD i = 0; i < dacl->AceCount && other.empty(); ++i) {
      ACE_HEADER* header = nullptr;
      if (!::GetAce(dacl, i, reinterpret_cast<void**>(&header))) continue;
      if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
      auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
      if (!aceAllowsChange(header->AceType, header->AceFlags, allowed->Mask)) continue;
      const PSID sid = &allowed->SidStart;
      if (!trustedAccount(sid, user)) other = accountName(sid);
    }
  }
  ::LocalFree(descriptor);
  return other;
}

// Why the folder cannot be trusted, "" when it can. Anyone who could swap
// one of these for a link, or write them, could hand the program a list
// that makes a scan delete the user's documents.
std::string trustProblem(const std::string& extendedFolder) {
  const std::wstring base = wide(extendedFolder);
  const std::string folder = shownPath(extendedFolder);
  if (isLink(base)) return "the program folder '" + folder + "' is a link";
  if (const std::string other = otherWriter(base); !other.empty()) {
    return "the program folder '" + folder + "' can be changed by " + other +
           "; drivemend keeps its files only where no one else can change them";
  }
  struct Entry {
    const char* what;
    const wchar_t* relative;
    const char* shown;
    bool list = false;
  };
  for (const Entry& entry : {Entry{"virus list folder", L"\\VS", "\\VS"},
                             Entry{"virus list file", L"\\VS\\VS.exe", "\\VS\\VS.exe", true},
                             Entry{"settings file", L"\\drivemend.conf", "\\drivemend.conf"}}) {
    if (isLink(base + entry.relative)) {
      return std::string("the ") + entry.what + " '" + folder + entry.shown +
             "' is a link; drivemend uses only a program folder and files that are what they say";
    }
    // Its access rights are read with the file open, and Windows will not
    // replace an open file: the list's are read under the lock its savers
    // take (its folder, looked at first, is known to be no link by now).
    // Where the lock cannot be had they are read all the same.
    const Result<UniqueHandle> listLock =
        entry.list ? holdLock(base + entry.relative) : Result<UniqueHandle>(ErrorCode::InvalidArgument);
    if (const std::string other = otherWriter(base + entry.relative); !other.empty()) {
      return std::string("the ") + entry.what + " '" + folder + entry.shown + "' can be changed by " + other +
             "; drivemend keeps its files only where no one else can change them";
    }
  }
  return {};
}

ProgramFolderChoice checked(const std::string& given) {
  ProgramFolderChoice choice;
  choice.folder = programFolderPath(given, choice.error);
  if (choice.error.empty()) choice.error = trustProblem(choice.folder);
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
  // The executable's folder is only taken when it can be trusted: on a
  // disk others may write to (a shared NTFS disk), the user's own folder
  // below does instead, rather than the program refusing to start.
  const std::wstring executable = executableFolder();
  if (!executable.empty() && !installedForTheMachine(executable) && canMakeFiles(executable)) {
    ProgramFolderChoice own = checked(utf8(executable));
    if (own.error.empty()) return own;
  }
  const std::wstring data = environmentValue(L"LOCALAPPDATA");
  if (data.empty()) {
    return {{}, "no folder for the program's files: LOCALAPPDATA is not set and the program's own folder cannot "
                "be written; give one with DRIVEMEND_HOME"};
  }
  ProgramFolderChoice choice = checked(utf8(data) + "\\drivemend");
  if (choice.error.empty()) ::CreateDirectoryW(wide(choice.folder).c_str(), nullptr);
  if (choice.error.empty()) choice.error = trustProblem(choice.folder);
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

double localSecondsSinceMidnight() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

}  // namespace drivemend::win32
