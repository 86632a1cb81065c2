#pragma once
// Which autostart entries of a PC re-infect the sticks plugged into it,
// which look like a worm's, and whether Explorer was set to keep hidden
// files hidden. Pure: what a file is (its size and hash) is asked of the
// caller, and only for the files an entry would execute.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/core/host_autostart.h"

namespace drivemend {

enum class HostClass {
  ReinfectsSticks,  // runs a payload seen on a stick
  Suspicious,       // runs a script, DLL or program the way the worms do
  HidesFiles,       // Explorer set to keep hidden files out of sight
  NotFlagged,
};

// "re-infects sticks", "suspicious", "hides files", "not flagged".
const char* hostClassName(HostClass c);

// A payload this program has seen on a stick: in a run's journal or
// quarantine, or what a shortcut on the drive just scanned starts.
struct KnownPayload {
  std::string name;  // "x.js"
  std::int64_t size = 0;
  std::string hash;  // BLAKE2b-256, hex, as the quarantine writes it
  std::string seen;  // where, for the report: "E:\x.js (run 20261214-031500-E)"
};

struct FileFacts {
  std::int64_t size = 0;
  std::string hash;
};
// The file at an absolute path as it is now; nullopt when there is no
// such file (or it cannot be read).
using FileFactsOf = std::function<std::optional<FileFacts>(const std::string& path)>;

// The words a finding's reason is said in: English for the command line
// (these defaults), the window's language in the window.
struct HostReasonWords {
  std::string sameAsPayload = "runs %1, the same file (name, size and hash) as the payload %2";
  std::string launcherRuns = "%1 runs %2 %3";  // the launcher, the file, where from
  std::string inlineScript = "%1 runs a script written into its command line";
  std::string runsProgram = "runs %1 %2";  // the program, where from
  std::string startupScript = "a Startup item that starts the script %1";
  std::string fromFolder = "from %1";  // "%APPDATA%"
  std::string fromMadeUp = "from a folder with a made-up name (%1)";
  std::string madeUpIn = "a folder with a made-up name (%1) in %2";
  // Explorer's settings, each as what it does when it hides.
  std::string hiddenNotShown = "hidden files are not shown";
  std::string superHiddenNotShown = "protected system files are not shown";
  std::string extensionsHidden = "file extensions are hidden";
  std::string folderOptionsGone = "the Folder Options are taken away";
  std::string folderOptionsGoneForAll = "the Folder Options are taken away for every user";
  std::string showHiddenBroken = "the choice to show hidden files does not work";
  std::string notSet = "not set";
  std::string notANumber = "%1 (not a number)";
  std::string asWindowsHasIt = "%1: as Windows has it by default";
};

struct HostFinding {
  AutostartEntry entry;
  HostClass cls = HostClass::NotFlagged;
  std::string why;                 // in plain words
  std::vector<std::string> files;  // what it runs that is flagged: what goes into the quarantine
};

// Where a path lies for the rules: one of the folders any user may write
// to (named as its variable: "%APPDATA%"), Windows' own or a Program Files
// folder, below a folder whose name looks made by a program
// (M-5050572947, a8f3k2q9z1), or elsewhere.
struct PathPlace {
  enum class Kind { UserWritable, System, GeneratedName, Elsewhere };
  Kind kind = Kind::Elsewhere;
  std::string name;  // "%TEMP%", or the generated folder's name
};
PathPlace placeOf(const std::string& path, const HostFolders& folders, const HostReasonWords& words = {});

// A folder name that a worm would have made up: a run of digits, a word
// and a run of four digits or more (Microsoft-Driver-51234), or letters
// and digits shuffled together.
bool looksGenerated(const std::string& folderName);

// A script type a Startup item should never be: .vbs .vbe .js .jse .wsf .hta.
bool isScriptName(const std::string& name);

HostFinding classifyEntry(const AutostartEntry& entry, const HostFolders& folders,
                          const std::vector<KnownPayload>& known, const FileFactsOf& facts,
                          const HostReasonWords& words = {});

// Explorer's settings that keep hidden and system files and extensions out
// of sight, and the policy that takes the Folder Options away.
struct ExplorerSetting {
  std::string hive;  // "HKCU", "HKLM"
  std::string key;
  std::string name;
  std::optional<std::uint32_t> value;  // a DWORD's number; nullopt when absent
  bool otherType = false;              // there, but not a DWORD
};

// The settings the check reads, each with nothing in it yet.
std::vector<ExplorerSetting> explorerSettingsToRead();

// What a setting becomes so that Explorer shows everything again: a number,
// or nullopt for a value that goes.
struct ExplorerChange {
  ExplorerSetting setting;
  std::optional<std::uint32_t> shown;
};

// The settings that hide something, one finding per hive (HKLM only an
// administrator may change), each with the changes that show everything
// again. A worm's hand is what Windows never sets by itself (the Folder
// Options taken away, the "show hidden files" choice disabled, a value
// that is no choice of Explorer's): then every hiding setting is
// HidesFiles. Windows' own defaults alone (hidden files and extensions
// hidden) are NotFlagged. Nothing hidden: no finding.
struct ExplorerFinding {
  HostFinding finding;
  std::vector<ExplorerChange> changes;
};
std::vector<ExplorerFinding> classifyExplorer(const std::vector<ExplorerSetting>& settings,
                                              const HostReasonWords& words = {});

}  // namespace drivemend
