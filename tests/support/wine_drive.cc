/*
 * Gives a test drive letters by sending Wine's mount manager a device request, and starts Unix
 * programs from the Windows side. Defining and removing a letter both check first that it isn't
 * one of Wine's own, then share one routine that builds and sends the request. Failures travel up
 * as text, empty meaning success, until a constructor turns them into an exception. An object that
 * was built removes its letter when it goes.
 */
#include "wine_drive.h"

#include <windows.h>
#include <winioctl.h>

#include <stdexcept>
#include <vector>

namespace drivemend::test {

namespace {

// The request as Wine 8's mount manager reads it (its include/ddk/
// mountmgr.h); MinGW's header still has the shorter layout of older Wines.
struct UnixDriveRequest {
  // Counts the whole buffer, the text after the struct included.
  ULONG size;
  ULONG type;
  ULONG fsType;
  DWORD serial;
  ULONGLONG unixDevice;
  WCHAR letter;
  // The offsets count bytes from the start of the struct; those not set stay 0.
  USHORT mountPointOffset;
  USHORT deviceOffset;
  USHORT labelOffset;
};

constexpr DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

std::string win32Message(const char* what, DWORD error) {
  return std::string(what) + " (error " + std::to_string(error) + ")";
}

// type DRIVE_NO_ROOT_DIR with no folder removes the letter.
std::string request(char letter, const std::string& unixFolder, ULONG type) {
  // The zero fill ends the folder's text and clears every field not set below. A folder "/tmp/a"
  // takes the struct's size plus 7 bytes.
  std::vector<char> buffer(sizeof(UnixDriveRequest) + unixFolder.size() + 1, '\0');
  auto* input = reinterpret_cast<UnixDriveRequest*>(buffer.data());
  input->size = static_cast<ULONG>(buffer.size());
  input->type = type;
  // The letter is sent in lower case: 'E' becomes 'e'.
  input->letter = static_cast<WCHAR>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
  if (!unixFolder.empty()) {
    input->mountPointOffset = sizeof(UnixDriveRequest);
    unixFolder.copy(buffer.data() + sizeof(UnixDriveRequest), unixFolder.size());
  }
  HANDLE manager = ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (manager == INVALID_HANDLE_VALUE) return win32Message("no mount manager", ::GetLastError());
  DWORD returned = 0;
  const BOOL done = ::DeviceIoControl(manager, kDefineUnixDrive, buffer.data(), static_cast<DWORD>(buffer.size()),
                                      nullptr, 0, &returned, nullptr);
  // Read before CloseHandle, which may change the last error.
  const DWORD error = ::GetLastError();
  ::CloseHandle(manager);
  return done ? std::string() : win32Message("the mount manager refused the drive", error);
}

ULONG driveTypeOf(WineDrive::Type type) {
  switch (type) {
    case WineDrive::Type::Fixed: return DRIVE_FIXED;
    case WineDrive::Type::CdRom: return DRIVE_CDROM;
    // A drive that isn't ready is still of the removable type; only its missing folder sets it
    // apart.
    case WineDrive::Type::Removable:
    case WineDrive::Type::NotReady: break;
  }
  return DRIVE_REMOVABLE;
}

}  // namespace

bool underWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool runUnixUntil(std::initializer_list<std::string> command, const std::filesystem::path& windowsPath, bool appears) {
  std::wstring line;
  for (const std::string& word : command) {
    // Quotes keep a word with spaces whole; a word must not hold a quote itself.
    line += (line.empty() ? L"\"" : L" \"") + std::filesystem::u8path(word).wstring() + L"\"";
  }
  // Z: shows the Unix tree, so "/bin/ln" is started as "Z:\bin\ln".
  std::wstring program = L"Z:" + std::filesystem::u8path(*command.begin()).wstring();
  for (wchar_t& c : program) c = c == L'/' ? L'\\' : c;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable data().
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return false;
  }
  for (HANDLE h : {process.hProcess, process.hThread}) {
    if (h) ::CloseHandle(h);
  }
  // At most 500 looks, 20 ms apart: about ten seconds.
  for (int i = 0; i < 500; ++i) {
    // With appears false, a failed attribute query is the success waited for.
    if ((::GetFileAttributesW(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES) == appears) return true;
    ::Sleep(20);
  }
  return false;
}

namespace {

// C: holds the prefix's Windows (Wine loads its system files from there)
// and Z: is its view of the Unix tree. Mapped elsewhere, or removed after a
// test, they would leave the prefix unable to start any program.
std::string wineOwn(char letter) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  if (upper == 'C' || upper == 'Z') return std::string(1, upper) + ": is one of Wine's own drives; no test maps it";
  return {};
}

}  // namespace

std::string WineDrive::define(char letter, const std::string& unixFolder, Type type) {
  if (std::string own = wineOwn(letter); !own.empty()) return own;
  return request(letter, unixFolder, driveTypeOf(type));
}

std::string WineDrive::remove(char letter) {
  if (std::string own = wineOwn(letter); !own.empty()) return own;
  return request(letter, "", DRIVE_NO_ROOT_DIR);
}

std::string WineDrive::unixPath(const std::string& windowsPath) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  // Looked up at run time, as only Wine's kernel32 exports it.
  const auto convert = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return {};
  const std::wstring wide = std::filesystem::path(windowsPath).wstring();
  char* name = convert(wide.c_str());
  if (!name) return {};
  // Copied before the buffer, which the caller must free, goes back to the process heap.
  std::string result = name;
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

// Makes no temporary folder, so folder() stays empty.
WineDrive::WineDrive(char letter, const std::string& unixFolder, Type type) : m_letter(letter) {
  if (const std::string error = define(letter, unixFolder, type); !error.empty()) {
    throw std::runtime_error("WineDrive " + std::string(1, letter) + ": " + error);
  }
}

WineDrive::WineDrive(char letter, Type type)
    : m_letter(letter), m_temp(std::make_unique<TempDir>()), m_folder(m_temp->path().string()) {
  std::string unix = unixPath(m_folder);
  if (unix.empty()) throw std::runtime_error("WineDrive: no Unix path for " + m_folder + " (not under Wine?)");
  // Nothing creates this subfolder, so the letter exists but leads nowhere.
  if (type == Type::NotReady) unix += "/not-there";
  if (const std::string error = define(letter, unix, type); !error.empty()) {
    throw std::runtime_error("WineDrive " + std::string(1, letter) + ": " + error);
  }
}

// Runs before the members are destroyed, so the letter goes before its temporary folder is
// deleted. A refusal is ignored.
WineDrive::~WineDrive() { remove(m_letter); }

std::string WineDrive::path(const std::string& relative) const {
  std::string p = std::string(1, m_letter) + ":\\";
  // On E:, "a/b" gives "E:\a\b", and an empty path gives the root "E:\".
  for (const char c : relative) p += c == '/' ? '\\' : c;
  return p;
}

}  // namespace drivemend::test
