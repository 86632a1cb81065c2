#pragma once
// What a malware's shortcut starts on the stick: its target itself, or the
// script or program a launcher in its command line runs. Pure: paths in,
// a drive path out; whether it exists, and what it is, is the caller's to
// ask of the drive.

#include <optional>
#include <string>
#include <vector>

namespace drivemend {

struct PayloadCandidate {
  std::string path;       // "E:\x\y.vbs", on the stick
  bool launched = false;  // run by a launcher rather than the target itself
};

// The files the shortcut at shortcutPath ("E:\Photos.lnk") starts, resolved
// on the stick of that letter: launchers' scripts (wscript, cscript, cmd /c
// and /k with start, rundll32, mshta, powershell -File), or the target;
// "..\", "%~dp0", bare names against the working folder, and any drive
// letter standing for the stick (its letter when infected is unknown).
// Environment paths (%windir%...) and paths that climb out of the root
// give nothing. Documents (the decoy a shortcut opens) are never a
// candidate; a target with no launcher must be a program or script type.
std::vector<PayloadCandidate> payloadCandidates(const std::string& shortcutPath, const std::string& target,
                                                const std::string& arguments, const std::string& workingDir);

// What a command line starts, before any path in it is resolved: the
// scripts and DLLs its launchers run (as written: "%APPDATA%\x.vbs"), or
// the program itself. regsvr32's DLL counts too.
struct LaunchedFile {
  std::string path;
  bool launched = false;  // run by a launcher rather than the program itself
  bool strict = false;    // only a program or script type counts (what cmd and start open)
};
std::vector<LaunchedFile> launchedFiles(const std::string& program, const std::string& arguments);

// A program or script type that runs on a double-click ("x.vbs", "a.EXE").
bool isRunnableName(const std::string& name);
// A user's document or media type: a shortcut's decoy, never its payload.
bool isDocumentName(const std::string& name);

}  // namespace drivemend
