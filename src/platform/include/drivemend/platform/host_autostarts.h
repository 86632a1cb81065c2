#pragma once
// What starts by itself on the Windows PC the program runs on, as the
// system holds it: the Run values of the user and of the machine, the
// Startup folders' items, the scheduled tasks' definitions, the running
// processes with their command lines; and the few changes the host check
// makes to them, each of which can be made back. Nothing here decides what
// is a worm's (core's host check does), and nothing ever starts a program.
// Where there is no Windows to look at, supported() is false.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/platform/result.h"

namespace drivemend {

// A key of HKCU or HKLM in one view of the registry: 64-bit Windows keeps
// HKLM\Software twice, and 32-bit programs register under the second.
struct RegistryKey {
  std::string hive;  // "HKCU", "HKLM"
  int view = 0;      // 64 or 32; 0 for HKCU, whose Run keys both views share
  std::string path;  // "Software\Microsoft\Windows\CurrentVersion\Run"
};

namespace registry_type {
inline constexpr std::uint32_t String = 1;        // REG_SZ
inline constexpr std::uint32_t ExpandString = 2;  // REG_EXPAND_SZ
inline constexpr std::uint32_t Dword = 4;         // REG_DWORD
}  // namespace registry_type

// A value as the registry stores it, to be put back byte for byte.
struct RegistryData {
  std::uint32_t type = 0;
  std::string bytes;
  bool operator==(const RegistryData& o) const { return type == o.type && bytes == o.bytes; }
};

struct HostRunValue {
  RegistryKey key;
  std::string name;
  RegistryData data;
  std::string text;  // a string value's text in UTF-8, its end's NULs cut
};

struct HostStartupItem {
  std::string path;     // "C:\Users\ana\AppData\Roaming\...\Startup\x.lnk"
  bool common = false;  // the Startup folder of every user
};

struct HostTask {
  std::string path;        // "\Folder\Name"
  std::string definition;  // the task's XML, in UTF-8
};

struct HostProcess {
  std::uint32_t pid = 0;
  std::string image;        // the program's path
  std::string commandLine;  // "" when the system would not tell
  std::int64_t started = 0; // FILETIME ticks: a pid reused later is another process
};

struct HostRecords {
  std::vector<HostRunValue> runValues;
  std::vector<HostStartupItem> startupItems;
  std::vector<HostTask> tasks;
  std::vector<HostProcess> processes;
  // The folders the rules name, by their variables: APPDATA, LOCALAPPDATA,
  // TEMP, USERPROFILE, PUBLIC, PROGRAMDATA, WINDIR, PROGRAMFILES,
  // PROGRAMFILES(X86), SYSTEMDRIVE, STARTUP, COMMONSTARTUP.
  std::map<std::string, std::string> folders;
  // What could not be looked at, in plain words.
  std::vector<std::string> problems;
};

class HostAutostarts {
 public:
  // The machine's own; each backend has one.
  static std::unique_ptr<HostAutostarts> create();

  virtual ~HostAutostarts() = default;

  virtual bool supported() const = 0;
  virtual HostRecords collect() = 0;

  // A value, or nullopt when there is none (nor its key).
  virtual Result<std::optional<RegistryData>> readValue(const RegistryKey& key, const std::string& name) = 0;
  // Writes the value, making its key when missing.
  virtual Status writeValue(const RegistryKey& key, const std::string& name, const RegistryData& data) = 0;
  virtual Status deleteValue(const RegistryKey& key, const std::string& name) = 0;
  // PermissionDenied when this account may not change the key's values
  // (make the key, where it is missing): an administrator's.
  virtual Status mayChange(const RegistryKey& key) = 0;
  // PermissionDenied when this account may not delete the file.
  virtual Status mayDelete(const std::string& path) = 0;

  // The task's XML (FileNotFound when there is no such task).
  virtual Result<std::string> taskDefinition(const std::string& path) = 0;
  virtual Status deleteTask(const std::string& path) = 0;
  // Registers the task anew from its XML; never over a task of that path.
  virtual Status registerTask(const std::string& path, const std::string& definition) = 0;

  // Ends the process, only while it is still the one seen (the same image,
  // started at the same time), and waits a moment for it to go.
  virtual Status endProcess(const HostProcess& process) = 0;
};

}  // namespace drivemend
