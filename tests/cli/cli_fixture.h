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
  options.driveTable = table;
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

  // drivemend-cli --drives TABLE --home HOME followed by the words.
  CliRun run(std::initializer_list<std::string> words, const std::string& input = "") const {
    std::vector<std::string> args = {"--drives", table, "--home", machine.home().string()};
    args.insert(args.end(), words.begin(), words.end());
    return runCli(args, input);
  }

  TestMachine machine;
  std::string table;
};

}  // namespace drivemend::test
