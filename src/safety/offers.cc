#include "drivemend/safety/offers.h"

#include "drivemend/core/fill_text.h"
#include "drivemend/safety/host_undo.h"
#include "drivemend/safety/undo.h"

namespace drivemend::safety {

namespace {

std::string kindWords(const std::string& kind, const OfferWords& words) {
  if (kind == "one-file") return words.kindOneFile;
  if (kind == "scan") return words.kindScan;
  if (kind == "host") return words.kindHost;
  return kind;
}

std::string countsText(const RunRecord& run, const OfferWords& words) {
  const ChangeGroups g = groupChanges(run.changes);
  return fillText(words.counts, {std::to_string(g.unhide.size()), std::to_string(g.remove.size()),
                                 std::to_string(g.rename.size()), std::to_string(g.removeTree.size())});
}

// "2026-12-14 03:15 UTC" of "2026-12-14T03:15:00Z".
std::string whenText(const std::string& started) {
  if (started.size() < 16) return started;
  return started.substr(0, 10) + " " + started.substr(11, 5) + " UTC";
}

}  // namespace

UndoOffer lastUndoOffer(FileSystem& own, const std::string& programFolder, const OfferWords& words) {
  UndoOffer offer;
  offer.caption = words.nothingToUndo;
  const std::vector<RunRecord> runs = readHistory(own, programFolder);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    // A host run's registry and task steps are no drive changes.
    if (it->undone || (it->changes.empty() && it->header.kind != "host")) continue;
    offer.available = true;
    offer.run = *it;
    const std::string kind = kindWords(it->header.kind, words);
    if (it->header.kind == "host") {
      offer.caption = words.undoLastHost;
      offer.question = fillText(words.hostQuestion, {whenText(it->header.started), hostRunCounts(own, programFolder, *it)});
      break;
    }
    offer.caption = fillText(words.undoLast, {kind, it->header.drive});
    offer.question =
        fillText(words.question, {it->header.drive, kind, whenText(it->header.started), countsText(*it, words)});
    break;
  }
  return offer;
}

std::string undoOffered(Platform platform, const UndoOffer& offer, const OfferWords& words) {
  if (!offer.available) return words.nothingUndone;
  if (offer.run.header.kind == "host") {
    std::unique_ptr<HostAutostarts> host = HostAutostarts::create();
    const HostUndoReport r = undoHostRun(platform, *host, offer.run, false);
    if (r.refused) return fillText(words.notUndone, {r.reason});
    (void)markUndone(platform.fs, platform.env.programFolder(), offer.run.header.id);
    std::string text = fillText(words.thingsPutBack, {std::to_string(r.done.size())});
    if (!r.skipped.empty()) {
      text += "\n" + fillText(words.leftAsTheyAre, {std::to_string(r.skipped.size())});
      for (std::size_t i = 0; i < r.skipped.size() && i < 8; ++i) text += "\n" + r.skipped[i];
    }
    return text;
  }
  const UndoReport report =
      undoRun(platform.fs, platform.volumes, platform.env.programFolder(), offer.run, false, platform.env.codePage());
  if (report.refused) return fillText(words.notUndone, {report.reason});
  (void)markUndone(platform.fs, platform.env.programFolder(), offer.run.header.id);
  std::string text = fillText(words.changesTakenBack, {std::to_string(report.done.size()), offer.run.header.drive});
  if (!report.skipped.empty()) {
    text += "\n" + fillText(words.leftAsTheyAre, {std::to_string(report.skipped.size())});
    for (std::size_t i = 0; i < report.skipped.size() && i < 8; ++i) text += "\n" + report.skipped[i];
    if (report.skipped.size() > 8) text += "\n...";
  }
  return text;
}

std::string historyText(FileSystem& own, const std::string& programFolder, const OfferWords& words, int latest) {
  const std::vector<RunRecord> runs = readHistory(own, programFolder);
  if (runs.empty()) return words.noHistory;
  std::string text;
  int shown = 0;
  for (auto it = runs.rbegin(); it != runs.rend() && shown < latest; ++it, ++shown) {
    if (!text.empty()) text += "\n";
    text += fillText(words.historyLine, {whenText(it->header.started), kindWords(it->header.kind, words), it->header.drive});
    if (!it->header.identity.label.empty()) text += " [" + it->header.identity.label + "]";
    text += ": " + (it->header.kind == "host" ? hostRunCounts(own, programFolder, *it) : countsText(*it, words));
    if (it->undone) text += " " + words.runUndone;
    else if (!it->ended) text += " " + words.runCutShort;
  }
  return text;
}

}  // namespace drivemend::safety
