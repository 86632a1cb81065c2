#pragma once
// A worm's layout planted on the Wine prefix's PC (the project's own
// prefix, never a user's), with the Win32 API, and taken away again when
// the test ends: registry values as they were before, files and folders
// made gone, processes started ended.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/platform/host_autostarts.h"

namespace drivemend::test {

// The folders of the PC (SHGetKnownFolderPath), as the check sees them.
struct PcFolders {
  std::string appData, localAppData, temp, profile, startup, commonStartup, windows, programFiles;
};
PcFolders pcFolders();

// REG_SZ or REG_EXPAND_SZ data of a text, with its NUL.
RegistryData textData(const std::string& text, std::uint32_t type = registry_type::String);
RegistryData dwordData(std::uint32_t value);

class PlantedPc {
 public:
  PlantedPc() = default;
  ~PlantedPc();
  PlantedPc(const PlantedPc&) = delete;
  PlantedPc& operator=(const PlantedPc&) = delete;

  // Sets a value (nullopt: takes it away); the value as it was comes back
  // at the end.
  void value(const RegistryKey& key, const std::string& name, const std::optional<RegistryData>& data);
  // A file with its folders; removed at the end, with the folders made.
  void file(const std::string& path, const std::string& bytes);
  // Starts a program of the PC (a script host on a planted script); ended
  // at the end when still running. Returns its pid.
  std::uint32_t start(const std::string& commandLine);
  // Remembers a file someone else makes (an undo's), to remove at the end.
  void alsoRemove(const std::string& path) { m_files.push_back(path); }

 private:
  struct SavedValue {
    RegistryKey key;
    std::string name;
    std::optional<RegistryData> before;
  };
  std::vector<SavedValue> m_values;
  std::vector<std::string> m_files;
  std::vector<std::string> m_folders;
  std::vector<HANDLE> m_processes;
};

// Reads a value with the Win32 API, behind the program's back.
std::optional<RegistryData> readValueNow(const RegistryKey& key, const std::string& name);
bool fileExists(const std::string& path);
std::string readFileNow(const std::string& path);
// Whether the process still runs.
bool running(std::uint32_t pid);

// A script for a script host that waits a minute or two without a CPU's
// worth of work: Wine's WScript.Sleep does nothing, so the script waits on
// ping, a second at a time, and a test that ends it leaves at most one
// second's ping behind.
std::string sleepingScript();

}  // namespace drivemend::test
