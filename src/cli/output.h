#pragma once
// What the command line prints: one-line messages on the error stream, the
// scan summary as lines or as JSON, and the words for an error code.

#include <string>
#include <string_view>
#include <vector>

#include "cli_host.h"
#include "drivemend/platform/result.h"

namespace drivemend::cli {

namespace exit_code {
inline constexpr int Ok = 0;
inline constexpr int Failed = 1;  // the work could not be done
inline constexpr int Usage = 2;   // the command line or its input was wrong
}  // namespace exit_code

// "drivemend-cli: scan: unknown drive 'Q:'" on the error stream, then the
// exit code to return.
int fail(const std::string& program, const std::string& command, const std::string& message, int code);

// An input named in a message, in quotes, on one line: control characters
// are written as escapes ("\r", "\x01"), so a message is never split.
std::string quoteInput(std::string_view input);

// One of the program's own files as a message shows it: the folder as the
// user knows it (Windows' "\\?\" prefix, there for long paths, left out)
// and the relative path's "\" written as the folder's own separator:
// shownProgramFile("/home/u/dm", "VS\\VS.exe") = "/home/u/dm/VS/VS.exe",
// shownProgramFile("\\?\C:\\dm", "VS\\VS.exe") = "C:\\dm\\VS\\VS.exe".
std::string shownProgramFile(const std::string& programFolder, const std::string& relative);

// What an error code means, in a few words ("permission denied").
std::string errorText(ErrorCode code);

// A JSON string literal: quotes, backslashes and control characters
// escaped; bytes that are not UTF-8 become U+FFFD, so the output always
// parses.
std::string jsonString(std::string_view text);

struct ScanSummary {
  double changed = 0;
  double viruses = 0;
  double renamed = 0;
  std::vector<RenamedRow> renamedFolders;
  // What the scan could not do; known only when it ran to its end.
  bool complete = true;
  std::vector<std::string> notChanged;
  std::vector<std::string> notRenamed;
  std::vector<std::string> notWhole;
};

// "changed: N", "viruses: N", "renamed: N", "not changed: N" (when the scan
// ran to its end), then "OLD<TAB>NEW" per row.
std::string summaryLines(const ScanSummary& summary);
// {"changed":N,"viruses":N,"renamed":N,"notChanged":[PATH...],
// "notRenamed":[PATH...],"renamedFolders":[{"old":...,"new":...}]}; the two
// lists only when the scan ran to its end.
std::string summaryJson(const ScanSummary& summary);
// "not renamed: PATH" per folder whose move failed and "not whole after
// the move: NEWPATH" per folder that lost entries in its move, for the
// error stream.
std::string notRenamedLines(const ScanSummary& summary);

}  // namespace drivemend::cli
