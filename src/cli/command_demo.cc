// demo: an infected sample drive in a folder of the user's choosing.

#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "drivemend/demo/demo_drive.h"
#include "output.h"

namespace drivemend::cli {

int runDemo(Context& context) {
  namespace fsys = std::filesystem;
  const std::string& operand = context.inv().operands[0];
  std::error_code ec;
  // UTF-8 both ways: a narrow path means the ANSI code page on Windows.
  fsys::path folder = fsys::absolute(fsys::path(std::u8string(operand.begin(), operand.end())), ec).lexically_normal();
  if (ec || operand.empty()) return context.fail(quoteInput(operand) + " is not a usable folder name", exit_code::Usage);
  const std::u8string spelled = folder.u8string();
  std::string shown(spelled.begin(), spelled.end());
  while (shown.size() > 1 && (shown.back() == '/' || shown.back() == '\\') && shown[shown.size() - 2] != ':') {
    shown.pop_back();
  }
#ifndef _WIN32
  if (shown.find_first_of(",;") != std::string::npos) {
    return context.fail(quoteInput(shown) + " holds ',' or ';', which a drive table cannot carry", exit_code::Usage);
  }
#endif

  // Whatever stands there stays untouched: only an empty or new folder.
  const fsys::file_status status = fsys::symlink_status(folder, ec);
  if (fsys::exists(status)) {
    if (fsys::is_symlink(status) || !fsys::is_directory(status))
      return context.fail(quoteInput(shown) + " is not a folder", exit_code::Failed);
    if (!fsys::is_empty(folder, ec) || ec)
      return context.fail(quoteInput(shown) + " is not empty (choose an empty or new folder)", exit_code::Failed);
  }

  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  if (const Status built = demo::makeDemoDrive(shown); !built)
    return context.fail("cannot build the demo drive in " + quoteInput(shown) + ": " + errorText(built.code()),
                        exit_code::Failed);

  Platform platform = host->platform();
  const Result<bool> listed = demo::writeDemoVirusListIfMissing(platform.fs, platform.env);
  if (!listed) {
    return context.fail("the drive is built, but the virus list " + shownProgramFile(platform.env.programFolder(), "VS\\VS.exe") +
                            " could not be written: " + errorText(listed.code()),
                        exit_code::Failed);
  }
#ifdef _WIN32
  // No drive table on Windows: the folder is for a stick of its own.
  std::printf("%s\n", shown.c_str());
#else
  std::printf("E=%s,removable\n", shown.c_str());
#endif
  return exit_code::Ok;
}

}  // namespace drivemend::cli
