#pragma once
// Drives for the command line's tests: a test machine whose drive table and
// program folder are handed to drivemend-cli as --drives and --home.

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli_process.h"
#include "drivemend/platform/host_platform.h"
#include "test_machine.h"

namespace drivemend::test {

// The drive table of those drives on the machine, as --drives takes it.
inline std::string tableFor(const TestMachine& machine, const std::vector<DriveSpec>& drives) {
  std::string table;
  for (const DriveSpec& d : drives) {
    if (!table.empty()) table += ';';
    table += std::string(1, d.letter) + "=" + machine.folder(d.letter).string() + "," + d.type;
    if (!d.label.empty()) table += "," + d.label;
  }
  return table;
}

// A platform of the test's own over the same folders, to look at a drive
// the way the program sees it.
inline std::unique_ptr<HostPlatform> platformFor(const std::string& table, const std::string& home) {
  PlatformOptions options;
#ifdef _WIN32
  // The drives are letters of Wine already (see cli_process_win32.cc).
  (void)table;
#else
  options.driveTable = table;
#endif
  options.home = home;
  options.codePage = "windows-1256";
  HostPlatformOrError made = HostPlatform::create(options);
  if (!made) throw std::runtime_error("test platform: " + made.error);
  return std::move(made.platform);
}

class CliDrives {
 public:
  explicit CliDrives(std::vector<DriveSpec> drives = {DriveSpec{}})
      : machine(drives), table(tableFor(machine, drives)) {}

  // --drives TABLE --home HOME followed by the words. The drive table is a
  // Linux facility: on Windows the machine's drives are letters of Wine
  // that the program finds by itself, and only the program folder is named.
  std::vector<std::string> args(std::initializer_list<std::string> words) const {
#ifdef _WIN32
    std::vector<std::string> all = {"--home", machine.home().string()};
#else
    std::vector<std::string> all = {"--drives", table, "--home", machine.home().string()};
#endif
    all.insert(all.end(), words.begin(), words.end());
    return all;
  }
  // drivemend-cli with those words.
  CliRun run(std::initializer_list<std::string> words, const std::string& input = "") const {
    return runCli(args(words), input);
  }

  TestMachine machine;
  std::string table;
};

}  // namespace drivemend::test
