#pragma once
// Where the program keeps its files on Windows, and what the environment
// asks of the system: the local time and the user's decimal separator.

#include <string>

namespace drivemend::win32 {

struct ProgramFolderChoice {
  std::string folder;  // an extended path ("\\?\C:\..."), no trailing "\"
  std::string error;   // "" when the folder can be used
};

// Where the program keeps its files: home when given, else DRIVEMEND_HOME,
// else the executable's folder when files can be made there, else
// %LOCALAPPDATA%\drivemend (made when missing). The folder must be a full
// path (a drive's or a share's), not a drive's root, and neither it nor
// the list folder, the list file or the settings file in it may be a link
// or, where the file system keeps access rights, changeable by an account
// other than the user, the system or the administrators (the executable's
// folder is then passed over for %LOCALAPPDATA%\drivemend).
ProgramFolderChoice chooseProgramFolder(const std::string& home);
// The folder as the program names it: the extended path of a full path
// ("C:\Tools" gives "\\?\C:\Tools"); "" with the reason in error for a path
// that is not full or names a drive's root.
std::string programFolderPath(const std::string& folder, std::string& error);
// The user's decimal separator (GetLocaleInfoEx).
char userDecimalSeparator();
// The seconds since the local midnight (GetLocalTime).
double localSecondsSinceMidnight();

}  // namespace drivemend::win32
