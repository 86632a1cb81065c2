#pragma once
// What starts by itself on a Windows PC, as plain values: a Run value, an
// item of a Startup folder, a scheduled task's action, a running process.
// Whatever reinfects every stick plugged into the PC is one of these. Pure:
// the collection is the platform's, and nothing here reads the system.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace drivemend {

enum class AutostartKind { RunValue, StartupItem, ScheduledTask, Process, ExplorerSettings };

// "run value", "startup item", ...: the kind in the report's words.
const char* autostartKindName(AutostartKind kind);

struct AutostartEntry {
  AutostartKind kind = AutostartKind::RunValue;
  // Where it is registered, as the report shows it.
  std::string where;

  // What identifies it to remove it again.
  std::string hive;  // RunValue: "HKCU" or "HKLM"
  int view = 0;      // RunValue of HKLM: 64 or 32 (the registry's two views); 0 for HKCU
  std::string key;   // RunValue: "Software\Microsoft\Windows\CurrentVersion\Run"
  std::string name;  // RunValue: the value's name; StartupItem: the file's name; Process: the image's name
  std::string path;  // StartupItem: the item's path; ScheduledTask: "\Folder\Name"; Process: the image's path
  std::uint32_t pid = 0;     // Process
  std::int64_t started = 0;  // Process: its start time, to know it is still the same process
  bool machineWide = false;  // HKLM, the common Startup folder: only an administrator changes it

  // What it runs: the command as registered, and split and resolved.
  std::string command;
  std::string program;
  std::string arguments;
  std::string workingDir;
  bool launcher = false;           // the program is a script host, rundll32, regsvr32, cmd or powershell
  std::vector<std::string> files;  // what it would execute: a launcher's scripts and DLLs, else the program
};

// The folders the rules know by name, as the system gives them (no "\" at
// the end): %APPDATA%, %LOCALAPPDATA%, %TEMP%, %USERPROFILE%, %PUBLIC%,
// %ProgramData%, %WINDIR%, the Program Files folders and the system drive.
struct HostFolders {
  std::string appData;
  std::string localAppData;
  std::string temp;
  std::string userProfile;
  std::string publicFolder;
  std::string programData;
  std::string windows;
  std::vector<std::string> programFiles;
  std::string systemDrive;  // "C:"

  // The variables that name them, for expanding a command: APPDATA,
  // LOCALAPPDATA, TEMP, TMP, USERPROFILE, PUBLIC, PROGRAMDATA, ALLUSERSPROFILE,
  // WINDIR, SYSTEMROOT, PROGRAMFILES, PROGRAMFILES(X86), SYSTEMDRIVE.
  std::map<std::string, std::string> variables() const;
};

// %NAME% replaced by its value (names in any case); unknown names stay.
std::string expandVariables(const std::string& text, const std::map<std::string, std::string>& variables);

// A command line split as CreateProcess reads it: a quoted program, or an
// unquoted one up to the first blank, or up to the blank after a program
// type (C:\Program Files\x\app.exe -a).
struct SplitCommand {
  std::string program;
  std::string arguments;
};
SplitCommand splitCommand(const std::string& command);

// Fills in program, arguments (when empty: split from command), launcher
// and files: variables expanded, a bare program of Windows' own (wscript,
// rundll32, cmd ...) in %WINDIR%\System32, "\\?\" and "\??\" taken off,
// relative files against the working folder when there is one.
void resolveEntry(AutostartEntry& entry, const HostFolders& folders);

// Paths compare as Windows compares them: ASCII letters in either case.
bool samePath(const std::string& a, const std::string& b);
// Whether path lies below folder (or is folder itself).
bool withinFolder(const std::string& path, const std::string& folder);

}  // namespace drivemend
