// wine_drive_tool.exe: maps a Unix folder as a drive letter of Wine, or
// removes one, for the scripts that run drivemend-cli.exe on a drive
// (scripts/cross-system-check.sh).
//   wine_drive_tool.exe define LETTER UNIX-FOLDER removable|fixed|cdrom
//   wine_drive_tool.exe remove LETTER

#include <cstdio>
#include <string>

#include "wine_drive.h"

int main(int argc, char** argv) {
  using drivemend::test::WineDrive;
  const std::string command = argc > 1 ? argv[1] : "";
  const char letter = argc > 2 && argv[2][0] ? argv[2][0] : 0;
  std::string error;
  if (command == "define" && argc == 5 && letter) {
    const std::string type = argv[4];
    const WineDrive::Type kind = type == "fixed"   ? WineDrive::Type::Fixed
                                 : type == "cdrom" ? WineDrive::Type::CdRom
                                                   : WineDrive::Type::Removable;
    error = WineDrive::define(letter, argv[3], kind);
  } else if (command == "remove" && argc == 3 && letter) {
    error = WineDrive::remove(letter);
  } else {
    std::fputs("usage: wine_drive_tool.exe define LETTER UNIX-FOLDER removable|fixed|cdrom | remove LETTER\n", stderr);
    return 2;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "wine_drive_tool: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
