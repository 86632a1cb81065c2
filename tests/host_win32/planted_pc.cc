/*
 * Sets up and undoes state on a Windows PC for the tests: registry values, files and running
 * programs. Each planting call on PlantedPc records what its undo needs, and the destructor reads
 * those records back, ending processes before it touches the files they may hold open. The free
 * functions look at the same PC directly through Win32, so a test can compare what the program
 * reports with what is there. Text is UTF-8 in the interface and is turned into UTF-16 just before
 * each system call.
 */
#include "planted_pc.h"

#include <knownfolders.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace drivemend::test {

namespace {

// The first call only measures, the second fills the buffer. The length is passed explicitly, so
// no NUL is counted: the two UTF-8 bytes of an e with an acute accent give a size of 1. Empty text
// returns early because the API treats a length of 0 as an error.
std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// Gives an empty string when the folder can't be resolved. KF_FLAG_DONT_VERIFY returns the path
// even if the folder does not exist yet. The buffer belongs to the caller, and freeing it is
// harmless when it is still null.
std::string known(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) out = utf8(path);
  ::CoTaskMemFree(path);
  return out;
}

// Any hive other than "HKLM" is taken as the current user's.
HKEY rootOf(const RegistryKey& key) { return key.hive == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }
// Only 32 selects the 32-bit view; the view 0 that tests give for HKCU opens with the 64-bit flag.
REGSAM viewOf(const RegistryKey& key) { return key.view == 32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

}  // namespace

PcFolders pcFolders() {
  PcFolders f;
  f.appData = known(FOLDERID_RoamingAppData);
  f.localAppData = known(FOLDERID_LocalAppData);
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temp);
  std::wstring t = temp;
  while (t.size() > 3 && t.back() == L'\\') t.pop_back();
  wchar_t full[MAX_PATH + 1] = {};
  // Expands short 8.3 names, so that the path can be compared as text with a long one. When the
  // call fails, for instance because the folder is missing, the trimmed path stays.
  if (::GetLongPathNameW(t.c_str(), full, MAX_PATH + 1)) t = full;
  f.temp = utf8(t);
  f.profile = known(FOLDERID_Profile);
  f.startup = known(FOLDERID_Startup);
  f.commonStartup = known(FOLDERID_CommonStartup);
  f.windows = known(FOLDERID_Windows);
  f.programFiles = known(FOLDERID_ProgramFiles);
  return f;
}

// The byte count includes the closing NUL: "ab" becomes 3 UTF-16 units, hence 6 bytes.
RegistryData textData(const std::string& text, std::uint32_t type) {
  const std::wstring w = wide(text);
  std::string bytes(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * sizeof(wchar_t));
  return {type, bytes};
}

// Stores the lowest byte first, as REG_DWORD does: 0x0102 becomes 02 01 00 00.
RegistryData dwordData(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return {registry_type::Dword, bytes};
}

// Any failure to open or query gives nullopt, while a value that exists with no data gives an
// empty byte string. The size is asked for first, and the bytes are then cut to the size the
// second query reports.
std::optional<RegistryData> readValueNow(const RegistryKey& key, const std::string& name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(rootOf(key), wide(key.path).c_str(), 0, KEY_QUERY_VALUE | viewOf(key), &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD size = 0;
  std::optional<RegistryData> out;
  if (::RegQueryValueExW(opened, wide(name).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string bytes(size, '\0');
    if (::RegQueryValueExW(opened, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
        ERROR_SUCCESS) {
      bytes.resize(size);
      out = RegistryData{type, bytes};
    }
  }
  ::RegCloseKey(opened);
  return out;
}

void PlantedPc::value(const RegistryKey& key, const std::string& name, const std::optional<RegistryData>& data) {
  // Saved before anything is changed, so the destructor can restore the value even when a later
  // step here throws.
  m_values.push_back({key, name, readValueNow(key, name)});
  HKEY opened = nullptr;
  if (::RegCreateKeyExW(rootOf(key), wide(key.path).c_str(), 0, nullptr, 0, KEY_SET_VALUE | viewOf(key), nullptr,
                        &opened, nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot open " + key.path);
  }
  LONG error = ERROR_SUCCESS;
  if (data) {
    error = ::RegSetValueExW(opened, wide(name).c_str(), 0, data->type, reinterpret_cast<const BYTE*>(data->bytes.data()),
                             static_cast<DWORD>(data->bytes.size()));
  } else {
    ::RegDeleteValueW(opened, wide(name).c_str());
  }
  ::RegCloseKey(opened);
  if (error != ERROR_SUCCESS) throw std::runtime_error("cannot set " + name);
}

void PlantedPc::file(const std::string& path, const std::string& bytes) {
  const std::filesystem::path p(wide(path));
  std::vector<std::filesystem::path> made;
  // The missing parents must be noted before create_directories makes them, as they can't be told
  // apart afterwards. Walking upwards lists the deepest first: with C:\a present, C:\a\b\c\x.txt
  // gives C:\a\b\c, then C:\a\b.
  for (std::filesystem::path up = p.parent_path(); !up.empty() && !std::filesystem::exists(up); up = up.parent_path()) {
    made.push_back(up);
  }
  std::filesystem::create_directories(p.parent_path());
  for (const std::filesystem::path& folder : made) m_folders.push_back(utf8(folder.wstring()));
  // The unnamed stream closes at the end of this statement, so the bytes are written out before a
  // program is started on the file.
  std::ofstream(p, std::ios::binary) << bytes;
  m_files.push_back(path);
}

std::uint32_t PlantedPc::start(const std::string& commandLine) {
  // CreateProcessW may write into its command line, so it needs a buffer of its own that can be
  // changed.
  std::wstring line = wide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info)) {
    throw std::runtime_error("cannot start " + commandLine);
  }
  ::CloseHandle(info.hThread);
  // The open handle lets the destructor end exactly this process, and keeps Windows from giving
  // its pid to another one meanwhile.
  m_processes.push_back(info.hProcess);
  return info.dwProcessId;
}

PlantedPc::~PlantedPc() {
  // TerminateProcess returns before the process is gone, so up to 5 seconds are allowed for its
  // files to be released.
  for (HANDLE process : m_processes) {
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, 5000);
    ::CloseHandle(process);
  }
  // Newest first, so that a value planted twice ends as it was at the start: the second record
  // holds the first planted data, and the first record, restored last, holds the original.
  for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(rootOf(it->key), wide(it->key.path).c_str(), 0, KEY_SET_VALUE | viewOf(it->key), &opened) !=
        ERROR_SUCCESS) {
      continue;
    }
    if (it->before) {
      ::RegSetValueExW(opened, wide(it->name).c_str(), 0, it->before->type,
                       reinterpret_cast<const BYTE*>(it->before->bytes.data()),
                       static_cast<DWORD>(it->before->bytes.size()));
    } else {
      ::RegDeleteValueW(opened, wide(it->name).c_str());
    }
    ::RegCloseKey(opened);
  }
  std::error_code ignored;
  // A read-only attribute would block the deletion, so attributes are reset first. Files already
  // gone are no error here, and the error_code overload keeps a failed removal from throwing out
  // of the destructor.
  for (const std::string& f : m_files) {
    ::SetFileAttributesW(wide(f).c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove(std::filesystem::path(wide(f)), ignored);
  }
  // Only folders that file() had to create are listed, but each goes with everything in it,
  // including what others put there since.
  for (const std::string& f : m_folders) std::filesystem::remove_all(std::filesystem::path(wide(f)), ignored);
}

// True for folders and hidden files too, since it only asks whether the path has attributes.
bool fileExists(const std::string& path) {
  return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file that can't be opened reads as an empty string, so check fileExists where the difference
// matters.
std::string readFileNow(const std::string& path) {
  std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool running(std::uint32_t pid) {
  // A process that has ended can still be opened while someone holds a handle to it, as PlantedPc
  // does. Opening it is therefore not enough; the zero-length wait tells whether it has ended,
  // timing out only while it runs.
  HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return false;
  const bool alive = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return alive;
}

// Timer counts seconds since midnight, and Abs keeps the loop finite across it: from 86390 to 5
// the difference is -86385, which without Abs would stay below 120 for nearly a day. With it, such
// a run just ends early.
std::string sleepingScript() {
  return "Set sh = CreateObject(\"WScript.Shell\")\r\n"
         "t = Timer\r\n"
         "Do While Abs(Timer - t) < 120\r\n"
         "  sh.Run \"ping -n 2 127.0.0.1\", 0, True\r\n"
         "Loop\r\n";
}

}  // namespace drivemend::test
