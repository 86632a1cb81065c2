#pragma once
// Where the program keeps its files, and what the environment asks of the
// system: the local time and the user's decimal separator.

#include <string>

namespace drivemend::posix {

struct ProgramFolderChoice {
  std::string folder;  // never ends in "/"
  std::string error;   // "" when the folder can be used
};

// Where the program keeps its files: home when given, else DRIVEMEND_HOME,
// else the executable's folder when it can be written and is not one of the
// system's program folders (isSystemProgramsFolder), else the user's data
// folder for drivemend (made when missing, for the user alone). The folder
// must be an absolute path without "\" (the program appends its own names
// after one), "." or "..", and not the root folder; and it must pass
// trustProblem, whichever way it was chosen.
ProgramFolderChoice chooseProgramFolder(const std::string& home, const std::string& executableFolder);
// Whether a folder is where the system keeps installed programs: /usr,
// /opt and all below them, /bin and /sbin.
bool isSystemProgramsFolder(const std::string& folder);
// Why the program folder cannot be trusted, "" when it can: the folder, its
// "VS" folder, the list file and the settings file, those that exist, must
// belong to the user (or root) and be writable by no one else, as ssh asks
// of its own files; the three inside it must not be links. Anyone else who
// could write there could plant a list that makes a scan delete the
// user's documents.
std::string trustProblem(const std::string& folder);
// The user's data folder ("/home/user/.local/share") from XDG_DATA_HOME,
// HOME and the account's home folder, the first that is an absolute path;
// "" when none is.
std::string userDataFolder(const std::string& xdgDataHome, const std::string& home, const std::string& accountHome);
// Makes the last folder of the path for the user alone (mode 0700), and its
// missing parents; "" or why it cannot be the program folder.
std::string makePrivateFolder(const std::string& path);
// The folder of the running executable, from /proc or else from argv0.
std::string findExecutableFolder(const std::string& argv0);
// The decimal separator of the user's LC_NUMERIC (from the environment).
char userDecimalSeparator();
// The seconds since the local midnight (clock_gettime, localtime_r).
double localSecondsSinceMidnight();

}  // namespace drivemend::posix
