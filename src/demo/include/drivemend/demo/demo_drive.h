#pragma once
// A sample drive made to look like a stick after a shortcut-malware
// infection: the user's folders hidden and marked system, shortcuts in their
// place, an autorun file, junk, a file hiding a run of blanks, a recycle
// tree, a folder whose name the code page cannot show and a file on the
// virus list. Both executables offer it so that a scan can be watched
// without sacrificing a real stick.

#include <string>

#include "drivemend/core/virus_list.h"
#include "drivemend/platform/environment.h"
#include "drivemend/platform/file_system.h"
#include "drivemend/platform/result.h"

namespace drivemend::demo {

// What the demo drive holds, for whoever describes or checks it. Names are
// relative to the drive root, with "\" between folders.
inline constexpr const char* kUserFolders[] = {"Photos", "Documents"};
inline constexpr const char* kShortcuts[] = {"Photos.lnk", "Documents.lnk"};
inline constexpr const char* kAutorunFile = "autorun.inf";
inline constexpr const char* kJunkFiles[] = {"~tmp1234.tmp", "Thumbs.db", "setup.pif"};
// "photo", twenty blanks, ".exe".
inline constexpr const char* kBlankRunFile = "photo                    .exe";
inline constexpr const char* kRecycleFile = "RECYCLER\\S-1-5-21\\virus.exe";
// Chinese for "photos": no 8-bit code page can show it.
inline constexpr const char* kForeignFolder = "照片";
inline constexpr const char* kVirusFile = "bad.exe";
// A hidden file of the user's own in the root, which must come back.
inline constexpr const char* kUserRootFile = "readme.txt";

// Builds the demo drive in hostFolder, which must be empty or not exist yet
// (it is then created, parents included). Nothing that is already there is
// ever touched: a folder that holds anything, a symbolic link or a file in
// its place is refused (FileAlreadyExists, PathFileAccessError). The
// folder's path must be absolute and free of "," and ";", which the drive
// table reserves (BadFileName).
Status makeDemoDrive(const std::string& hostFolder);

// The virus list entry that matches the demo's virus file: its name and its
// size in kilobytes as the size label shows it.
VirusList demoVirusList();

// Writes demoVirusList() as the program folder's list file when there is no
// list file yet; a user's list is never overwritten. True when written,
// false when a list was already there; an error when it could not be
// looked at or written.
Result<bool> writeDemoVirusListIfMissing(FileSystem& fs, const Environment& env);

// For "drivemend --demo": a fresh folder under $TMPDIR (or /tmp) holding the
// demo drive, returned as the drive table that maps it, "E=<folder>,removable".
// Empty, with the reason in error, when it could not be made.
std::string makeFreshDemo(std::string& error);

}  // namespace drivemend::demo
