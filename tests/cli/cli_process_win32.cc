// drivemend-cli.exe run as a user of Windows would run it, under Wine in
// the Windows build's tests: its own standard streams through pipes, and
// an environment without any DRIVEMEND_ variable.

#include <windows.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "cli_process.h"

namespace drivemend::test {

namespace {

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// One word of a command line, quoted the way CommandLineToArgvW (and so the
// program) reads it back: backslashes are literal unless they come before a
// quote, where they are doubled.
std::wstring quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(2 * backslashes, L'\\');
  return result + L"\"";
}

// The build names the program by its Unix path; Wine shows the Unix tree
// as Z:.
std::string programPath() {
  std::string path = DRIVEMEND_CLI_PATH;
  if (path.empty() || path[0] != '/') return path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

std::wstring commandLine(const std::vector<std::string>& args) {
  std::wstring line = quoted(wide(programPath()));
  for (const std::string& word : args) line += L" " + quoted(wide(word));
  return line;
}

// The environment block of this process without the DRIVEMEND_ variables.
std::wstring environmentBlock() {
  std::wstring block;
  LPWCH strings = ::GetEnvironmentStringsW();
  for (LPWCH e = strings; *e; e += ::wcslen(e) + 1)
    if (::wcsncmp(e, L"DRIVEMEND_", 10) != 0) block.append(e).push_back(L'\0');
  ::FreeEnvironmentStringsW(strings);
  block.push_back(L'\0');
  return block;
}

struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  void close() {
    if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    h = nullptr;
  }
};

// A pipe whose child end is inherited and whose own end is not.
void makePipe(Handle& read, Handle& write, bool childReads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(&read.h, &write.h, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(childReads ? write.h : read.h, HANDLE_FLAG_INHERIT, 0);
}

HANDLE start(const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine(args);
  std::wstring environment = environmentBlock();
  // Wine now and then loses a program started while many start at once
  // ("Many programs started at once" in wine_differences.md): it ended
  // before any of its code ran, so starting it again does nothing twice.
  for (int attempt = 1;; ++attempt) {
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                         environment.data(), nullptr, &startup, &process))
      break;
    const DWORD error = ::GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3)
      throw std::runtime_error("cannot start drivemend-cli.exe: error " + std::to_string(error));
  }
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

std::string readAll(HANDLE from) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// A console program's lines end in CR LF on Windows; the tests compare
// lines as the Linux program writes them.
std::string withLineFeeds(std::string text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) result += text[i];
  return result;
}

std::mutex startedMutex;
std::map<int, HANDLE> started;

int exitCodeOf(HANDLE process) {
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return static_cast<int>(code);
}

}  // namespace

CliRun runCli(const std::vector<std::string>& args, const std::string& input) {
  Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
  makePipe(inRead, inWrite, true);
  makePipe(outRead, outWrite, false);
  makePipe(errRead, errWrite, false);
  const HANDLE process = start(args, inRead.h, outWrite.h, errWrite.h);
  inRead.close();
  outWrite.close();
  errWrite.close();

  // Both streams are read at once, so that neither fills while the other
  // is waited on.
  CliRun run;
  std::thread errors([&] { run.err = readAll(errRead.h); });
  DWORD put = 0;
  if (!input.empty()) ::WriteFile(inWrite.h, input.data(), static_cast<DWORD>(input.size()), &put, nullptr);
  inWrite.close();
  run.out = readAll(outRead.h);
  errors.join();
  run.out = withLineFeeds(run.out);
  run.err = withLineFeeds(run.err);
  run.exitCode = exitCodeOf(process);
  return run;
}

int startCli(const std::vector<std::string>& args) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle null;
  null.h = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         OPEN_EXISTING, 0, nullptr);
  const HANDLE process = start(args, null.h, null.h, null.h);
  const int id = static_cast<int>(::GetProcessId(process));
  std::lock_guard<std::mutex> lock(startedMutex);
  started[id] = process;
  return id;
}

int waitCli(int pid) {
  HANDLE process = nullptr;
  {
    std::lock_guard<std::mutex> lock(startedMutex);
    auto it = started.find(pid);
    if (it == started.end()) throw std::runtime_error("waitCli: not a program started by startCli");
    process = it->second;
    started.erase(it);
  }
  return exitCodeOf(process);
}

int startCliWritingTo(const std::vector<std::string>& args, const std::string& outputFile) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle null, out;
  null.h = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         OPEN_EXISTING, 0, nullptr);
  out.h = ::CreateFileW(wide(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                        CREATE_ALWAYS, 0, nullptr);
  if (out.h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + outputFile);
  const HANDLE process = start(args, null.h, out.h, out.h);
  const int id = static_cast<int>(::GetProcessId(process));
  std::lock_guard<std::mutex> lock(startedMutex);
  started[id] = process;
  return id;
}

void endCli(int pid) {
  HANDLE process = nullptr;
  {
    std::lock_guard<std::mutex> lock(startedMutex);
    auto it = started.find(pid);
    if (it == started.end()) return;
    process = it->second;
    started.erase(it);
  }
  ::TerminateProcess(process, 1);
  (void)exitCodeOf(process);
}

}  // namespace drivemend::test
