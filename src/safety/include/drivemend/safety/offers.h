#pragma once
// What a window offers of the safety net, in words, for any toolkit's menu:
// undo of the last run, and the history.

#include <string>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/run_journal.h"

namespace drivemend::safety {

struct UndoOffer {
  bool available = false;
  std::string caption;  // "Undo last scan of E:", or "Nothing to undo"
  std::string question; // asked before undoing
  RunRecord run;
};

// The latest run that changed something and was not undone yet.
UndoOffer lastUndoOffer(FileSystem& own, const std::string& programFolder);

// Undoes the offered run on the drive (through fs, which must not journal)
// and says what came of it, in a few lines.
std::string undoOffered(Platform platform, const UndoOffer& offer);

// The latest runs, newest first, one line each (at most `latest`).
std::string historyText(FileSystem& own, const std::string& programFolder, int latest = 12);

}  // namespace drivemend::safety
