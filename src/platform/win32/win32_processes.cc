#include "win32_processes.h"

#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>

#include "win32_error.h"
#include "wide_text.h"
#include "win32_resolver.h"

namespace drivemend::win32 {

namespace {

using NtQueryInformationProcessFn = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);

NtQueryInformationProcessFn queryProcess() {
  static const auto fn = reinterpret_cast<NtQueryInformationProcessFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  return fn;
}

std::string imageOf(HANDLE process) {
  std::wstring path(MAX_PATH, L'\0');
  for (int tries = 0; tries < 4; ++tries) {
    DWORD length = static_cast<DWORD>(path.size());
    if (::QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
      path.resize(length);
      return utf8(path);
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    path.resize(path.size() * 4);
  }
  return "";
}

std::int64_t startOf(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return ticksOf(created);
}

// ProcessCommandLineInformation (Windows 8.1 and later); older systems and
// Wine answer STATUS_INVALID_INFO_CLASS, and the command line is read from
// the process's own parameters (its PEB) instead.
std::string commandLineOf(DWORD pid) {
  const NtQueryInformationProcessFn query = queryProcess();
  if (!query) return "";
  UniqueHandle limited(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (limited.valid()) {
    constexpr int kProcessCommandLineInformation = 60;
    std::vector<ULONGLONG> buffer(4096);
    ULONG length = 0;
    if (query(limited.get(), kProcessCommandLineInformation, buffer.data(),
              static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG)), &length) == 0) {
      const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
      return utf8(std::wstring_view(text->Buffer, text->Length / sizeof(wchar_t)));
    }
  }
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process.valid()) return "";
  PROCESS_BASIC_INFORMATION basic{};
  ULONG length = 0;
  if (query(process.get(), 0 /* ProcessBasicInformation */, &basic, sizeof basic, &length) != 0 ||
      !basic.PebBaseAddress) {
    return "";
  }
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  SIZE_T got = 0;
  if (!::ReadProcessMemory(process.get(), basic.PebBaseAddress, &peb, sizeof peb, &got) || !peb.ProcessParameters ||
      !::ReadProcessMemory(process.get(), peb.ProcessParameters, &parameters, sizeof parameters, &got)) {
    return "";
  }
  const UNICODE_STRING& line = parameters.CommandLine;
  if (!line.Buffer || line.Length == 0 || line.Length > 65534) return "";
  std::wstring text(line.Length / sizeof(wchar_t), L'\0');
  if (!::ReadProcessMemory(process.get(), line.Buffer, text.data(), line.Length, &got)) return "";
  text.resize(got / sizeof(wchar_t));
  return utf8(text);
}

}  // namespace

std::vector<HostProcess> runningProcesses() {
  std::vector<HostProcess> out;
  UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return out;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
    // The idle process and the system's own kernel process.
    if (entry.th32ProcessID == self || entry.th32ProcessID == 0 || entry.th32ProcessID == 4) continue;
    HostProcess p;
    p.pid = entry.th32ProcessID;
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.pid));
    if (process.valid()) {
      p.image = imageOf(process.get());
      p.started = startOf(process.get());
    }
    if (p.image.empty()) p.image = utf8(entry.szExeFile);
    p.commandLine = commandLineOf(p.pid);
    out.push_back(std::move(p));
  }
  return out;
}

Status endProcess(const HostProcess& seen) {
  UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, seen.pid));
  if (!process.valid()) {
    // Gone already: nothing to end.
    if (::GetLastError() == ERROR_INVALID_PARAMETER) return ErrorCode::FileNotFound;
    return lastError();
  }
  DWORD code = 0;
  if (::GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) return ErrorCode::FileNotFound;
  if (imageOf(process.get()) != seen.image || startOf(process.get()) != seen.started) return ErrorCode::FileNotFound;
  if (!::TerminateProcess(process.get(), 1)) return lastError();
  ::WaitForSingleObject(process.get(), 5000);
  return Status::ok();
}

}  // namespace drivemend::win32
