/*
 * Gives the host check a PC to read and change without a real registry, task scheduler or process
 * list. A test plants state through set() or the public members, collect() copies it into a
 * HostRecords, and the changing methods work on the same containers, so a later get() or collect()
 * sees the outcome. Refusals come from the three admin sets, matched by exact text, case included.
 * Files are not held here: mayDelete() only answers whether one may go.
 */
#pragma once
// A Windows PC's autostarts held in memory, for the host check's tests on
// Linux: a registry of values, tasks, processes and the PC's folders, whose
// files lie on drive C: of a TestMachine. Keys and files can be made
// "an administrator's" to see what a user's account may not change.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "drivemend/platform/host_autostarts.h"

namespace drivemend::test {

// Widens each character to two bytes, low byte first, as the registry stores text; this holds for
// ASCII only. "ab" becomes 61 00 62 00 00 00.
inline RegistryData regText(const std::string& text, std::uint32_t type = registry_type::String) {
  std::string bytes;
  for (const char c : text) {
    bytes += c;
    bytes += '\0';
  }
  // The count constructor is needed: a "\0\0" literal would convert to an empty string and leave
  // the text without its end mark.
  return {type, bytes + std::string(2, '\0')};
}

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
inline RegistryData regDword(std::uint32_t v) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return {registry_type::Dword, bytes};
}

class MemoryPc final : public HostAutostarts {
 public:
  using ValueKey = std::tuple<std::string, int, std::string, std::string>;  // hive, view, key, name

  // These are only names for the host check to resolve; no folder is created on the TestMachine.
  // Files a test plants there must use the same paths, user "ana" included.
  MemoryPc() {
    folders = {{"APPDATA", "C:\\Users\\ana\\AppData\\Roaming"},
               {"LOCALAPPDATA", "C:\\Users\\ana\\AppData\\Local"},
               {"TEMP", "C:\\Users\\ana\\AppData\\Local\\Temp"},
               {"USERPROFILE", "C:\\Users\\ana"},
               {"PUBLIC", "C:\\Users\\Public"},
               {"PROGRAMDATA", "C:\\ProgramData"},
               {"WINDIR", "C:\\Windows"},
               {"PROGRAMFILES", "C:\\Program Files"},
               {"PROGRAMFILES(X86)", "C:\\Program Files (x86)"},
               {"SYSTEMDRIVE", "C:"},
               {"STARTUP", "C:\\Users\\ana\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
               {"COMMONSTARTUP", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"}};
  }

  // Under HKCU the view is dropped, so views 32 and 64 reach one value; under other hives they
  // stay two separate values.
  static ValueKey keyOf(const RegistryKey& k, const std::string& name) {
    return {k.hive, k.hive == "HKCU" ? 0 : k.view, k.path, name};
  }
  // Plants without asking mayChange(), so a test can put a value under a key that is an
  // administrator's.
  void set(const RegistryKey& k, const std::string& name, const RegistryData& d) { values[keyOf(k, name)] = d; }
  std::optional<RegistryData> get(const RegistryKey& k, const std::string& name) const {
    const auto found = values.find(keyOf(k, name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  }

  bool supported() const override { return true; }

  HostRecords collect() override {
    HostRecords r;
    r.folders = folders;
    for (const auto& [key, data] : values) {
      const auto& [hive, view, path, name] = key;
      // A structured binding is no variable a lambda may take (clang).
      const std::string& keyPath = path;
      // The size test comes first, since the subtraction would wrap for a path shorter than the
      // ending. The backslash in the ending keeps a key such as "PreRun" out.
      const auto endsWith = [&keyPath](const std::string& end) {
        return keyPath.size() >= end.size() && keyPath.compare(keyPath.size() - end.size(), end.size(), end) == 0;
      };
      if (!endsWith("\\Run") && !endsWith("\\RunOnce")) continue;
      std::string text;
      // Takes the low byte of each pair and stops at the first zero pair, undoing regText(). Empty
      // data gives "", and an odd last byte is left out. The type is not looked at, so
      // regDword(65) reads as "A".
      for (std::size_t i = 0; i + 1 < data.bytes.size(); i += 2) {
        if (data.bytes[i] == '\0' && data.bytes[i + 1] == '\0') break;
        text += data.bytes[i];
      }
      r.runValues.push_back({{hive, view, path}, name, data, text});
    }
    r.startupItems = startupItems;
    for (const auto& [path, xml] : tasks) r.tasks.push_back({path, xml});
    r.processes = processes;
    return r;
  }

  // A missing value is a success holding nullopt, not an error.
  Result<std::optional<RegistryData>> readValue(const RegistryKey& k, const std::string& name) override {
    return get(k, name);
  }
  Status writeValue(const RegistryKey& k, const std::string& name, const RegistryData& d) override {
    if (!mayChange(k)) return ErrorCode::PermissionDenied;
    set(k, name, d);
    return Status::ok();
  }
  // Permission is asked first, so a missing value under an administrator's key gives
  // PermissionDenied, not FileNotFound.
  Status deleteValue(const RegistryKey& k, const std::string& name) override {
    if (!mayChange(k)) return ErrorCode::PermissionDenied;
    return values.erase(keyOf(k, name)) ? Status::ok() : Status(ErrorCode::FileNotFound);
  }
  // The view plays no part, and a listed key does not cover its subkeys.
  Status mayChange(const RegistryKey& k) override {
    return adminKeys.count(k.hive + "\\" + k.path) ? Status(ErrorCode::PermissionDenied) : Status::ok();
  }
  Status mayDelete(const std::string& path) override {
    return adminFiles.count(path) ? Status(ErrorCode::PermissionDenied) : Status::ok();
  }
  Result<std::string> taskDefinition(const std::string& path) override {
    const auto found = tasks.find(path);
    if (found == tasks.end()) return ErrorCode::FileNotFound;
    return found->second;
  }
  Status deleteTask(const std::string& path) override {
    if (adminTasks.count(path)) return ErrorCode::PermissionDenied;
    return tasks.erase(path) ? Status::ok() : Status(ErrorCode::FileNotFound);
  }
  // Unlike writeValue(), this never overwrites: a task already at that path stays as it is.
  Status registerTask(const std::string& path, const std::string& xml) override {
    if (tasks.count(path)) return ErrorCode::FileAlreadyExists;
    tasks[path] = xml;
    return Status::ok();
  }
  // The pid alone is not enough, as Windows reuses them; start time and image must match too, or
  // nothing ends.
  Status endProcess(const HostProcess& p) override {
    const auto found = std::find_if(processes.begin(), processes.end(), [&](const HostProcess& q) {
      return q.pid == p.pid && q.started == p.started && q.image == p.image;
    });
    if (found == processes.end()) return ErrorCode::FileNotFound;
    // Noted before the erase, because p may refer to an element of processes itself.
    ended.push_back(p.pid);
    processes.erase(found);
    return Status::ok();
  }

  std::map<std::string, std::string> folders;
  std::map<ValueKey, RegistryData> values;
  std::vector<HostStartupItem> startupItems;
  std::map<std::string, std::string> tasks;
  std::vector<HostProcess> processes;
  std::set<std::string> adminKeys;   // "HKLM\Software\..."
  std::set<std::string> adminFiles;  // paths
  std::set<std::string> adminTasks;
  std::vector<std::uint32_t> ended;
};

}  // namespace drivemend::test
