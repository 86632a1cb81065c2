#include "drivemend/safety/offers.h"

#include "drivemend/safety/host_undo.h"
#include "drivemend/safety/undo.h"

namespace drivemend::safety {

namespace {

std::string kindWords(const std::string& kind) {
  if (kind == "one-file") return "One File";
  if (kind == "host") return "removal from this PC";
  return kind;
}

std::string countsText(const RunRecord& run) {
  const ChangeGroups g = groupChanges(run.changes);
  return std::to_string(g.unhide.size()) + " unhidden, " + std::to_string(g.remove.size()) + " deleted, " +
         std::to_string(g.rename.size()) + " renamed, " + std::to_string(g.removeTree.size()) + " trees removed";
}

// "2026-12-14 03:15 UTC" of "2026-12-14T03:15:00Z".
std::string whenText(const std::string& started) {
  if (started.size() < 16) return started;
  return started.substr(0, 10) + " " + started.substr(11, 5) + " UTC";
}

}  // namespace

UndoOffer lastUndoOffer(FileSystem& own, const std::string& programFolder) {
  UndoOffer offer;
  offer.caption = "Nothing to undo";
  const std::vector<RunRecord> runs = readHistory(own, programFolder);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    // A host run's registry and task steps are no drive changes.
    if (it->undone || (it->changes.empty() && it->header.kind != "host")) continue;
    offer.available = true;
    offer.run = *it;
    offer.caption = "Undo last " + kindWords(it->header.kind) + " of " + it->header.drive;
    if (it->header.kind == "host") {
      offer.caption = "Undo last removal from this PC";
      offer.question = "Put back what was removed from this PC on " + whenText(it->header.started) + "? (" +
                       hostRunCounts(own, programFolder, *it) + ") Nothing changed since is overwritten; "
                       "an ended program is not started again.";
      break;
    }
    offer.question = "Put " + it->header.drive + " back as it was before the " + kindWords(it->header.kind) +
                     " of " + whenText(it->header.started) + "? (" + countsText(*it) +
                     ") Nothing there now is overwritten.";
    break;
  }
  return offer;
}

std::string undoOffered(Platform platform, const UndoOffer& offer) {
  if (!offer.available) return "Nothing to undo.";
  if (offer.run.header.kind == "host") {
    std::unique_ptr<HostAutostarts> host = HostAutostarts::create();
    const HostUndoReport r = undoHostRun(platform, *host, offer.run, false);
    if (r.refused) return "Not undone: " + r.reason + ".";
    (void)markUndone(platform.fs, platform.env.programFolder(), offer.run.header.id);
    std::string text = std::to_string(r.done.size()) + " things put back on this PC.";
    if (!r.skipped.empty()) {
      text += "\n" + std::to_string(r.skipped.size()) + " left as they are:";
      for (std::size_t i = 0; i < r.skipped.size() && i < 8; ++i) text += "\n" + r.skipped[i];
    }
    return text;
  }
  const UndoReport report =
      undoRun(platform.fs, platform.volumes, platform.env.programFolder(), offer.run, false, platform.env.codePage());
  if (report.refused) return "Not undone: " + report.reason + ".";
  (void)markUndone(platform.fs, platform.env.programFolder(), offer.run.header.id);
  std::string text = std::to_string(report.done.size()) + " changes taken back on " + offer.run.header.drive + ".";
  if (!report.skipped.empty()) {
    text += "\n" + std::to_string(report.skipped.size()) + " left as they are:";
    for (std::size_t i = 0; i < report.skipped.size() && i < 8; ++i) text += "\n" + report.skipped[i];
    if (report.skipped.size() > 8) text += "\n...";
  }
  return text;
}

std::string historyText(FileSystem& own, const std::string& programFolder, int latest) {
  const std::vector<RunRecord> runs = readHistory(own, programFolder);
  if (runs.empty()) return "No run has been journaled yet.";
  std::string text;
  int shown = 0;
  for (auto it = runs.rbegin(); it != runs.rend() && shown < latest; ++it, ++shown) {
    if (!text.empty()) text += "\n";
    text += whenText(it->header.started) + "  " + kindWords(it->header.kind) + " of " + it->header.drive;
    if (!it->header.identity.label.empty()) text += " [" + it->header.identity.label + "]";
    text += ": " + (it->header.kind == "host" ? hostRunCounts(own, programFolder, *it) : countsText(*it));
    if (it->undone) text += " (undone)";
    else if (!it->ended) text += " (cut short)";
  }
  return text;
}

}  // namespace drivemend::safety
