#pragma once
// What a window offers of the safety net, in words, for any toolkit's menu:
// undo of the last run, and the history. The words come from the window,
// in its language.

#include <string>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/run_journal.h"

namespace drivemend::safety {

// The texts the offers are told in; "%1" and on are the places of the
// words named beside each.
struct OfferWords {
  std::string nothingToUndo;     // the caption with nothing to undo
  std::string undoLast;          // %1 kind, %2 drive
  std::string question;          // %1 drive, %2 kind, %3 when, %4 counts
  std::string kindScan;
  std::string kindOneFile;
  std::string kindHost;          // a host check's removal, as the history names it
  std::string undoLastHost;      // the undo entry for a host check's removal
  std::string hostQuestion;      // %1 when, %2 what was done
  std::string counts;            // %1 unhidden, %2 deleted, %3 renamed, %4 trees removed
  std::string nothingUndone;
  std::string notUndone;         // %1 the reason
  std::string changesTakenBack;  // %1 count, %2 drive
  std::string leftAsTheyAre;     // %1 count
  std::string thingsPutBack;     // %1 count, after a host check's removal is undone
  std::string noHistory;
  std::string historyLine;       // %1 when, %2 kind, %3 drive
  std::string runUndone;
  std::string runCutShort;
};

struct UndoOffer {
  bool available = false;
  std::string caption;  // "Undo last scan of E:", or "Nothing to undo"
  std::string question; // asked before undoing
  RunRecord run;
};

// The latest run that changed something and was not undone yet.
UndoOffer lastUndoOffer(FileSystem& own, const std::string& programFolder, const OfferWords& words);

// Undoes the offered run on the drive (through fs, which must not journal)
// and says what came of it, in a few lines.
std::string undoOffered(Platform platform, const UndoOffer& offer, const OfferWords& words);

// The latest runs, newest first, one line each (at most `latest`).
std::string historyText(FileSystem& own, const std::string& programFolder, const OfferWords& words,
                        int latest = 12);

}  // namespace drivemend::safety
