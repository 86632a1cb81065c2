// history and undo: the runs the journal knows, and taking one back.

#include <cstdio>

#include "commands.h"
#include "drivemend/platform/host_autostarts.h"
#include "drivemend/safety/host_undo.h"
#include "drivemend/safety/undo.h"
#include "output.h"

namespace drivemend::cli {

namespace {

// Plain ints filled by position in countsOf: reordering the fields without its return list would
// still compile and swap the numbers shown.
struct Counts {
  int unhidden = 0, deleted = 0, renamed = 0, trees = 0, planted = 0;
};

// Sorts the run's changes into groups by kind and keeps only the size of each group.
Counts countsOf(const safety::RunRecord& run) {
  const safety::ChangeGroups g = safety::groupChanges(run.changes);
  return {static_cast<int>(g.unhide.size()), static_cast<int>(g.remove.size()), static_cast<int>(g.rename.size()),
          static_cast<int>(g.removeTree.size()), static_cast<int>(g.plant.size())};
}

// Undone is tested first, so a run that was cut short and later taken back shows as "undone", not
// "cut short".
std::string state(const safety::RunRecord& run) {
  if (run.undone) return "undone";
  return run.ended ? "done" : "cut short";
}

// A host run: the PC's registry values, tasks and files, not a drive's.
int runHostUndo(Context& context, Platform platform, const safety::RunRecord& run, bool dryRun) {
  std::unique_ptr<HostAutostarts> host = HostAutostarts::create();
  // A refusal leaves here before anything is printed or marked. Otherwise the report is split:
  // done and notes go to standard output, skipped items to standard error, so that a script can
  // tell them apart.
  const safety::HostUndoReport report = safety::undoHostRun(platform, *host, run, dryRun);
  if (report.refused) return context.fail(report.reason, exit_code::Failed);
  std::string out = "run: " + run.header.id + "\n";
  for (const std::string& line : report.done) out += (dryRun ? "would restore: " : "restored: ") + line + "\n";
  for (const std::string& line : report.notes) out += "note: " + line + "\n";
  std::fputs(out.c_str(), stdout);
  std::string skipped;
  for (const std::string& line : report.skipped) skipped += "skipped: " + line + "\n";
  std::fputs(skipped.c_str(), stderr);
  // A dry run must leave the run open for the real undo. Marking comes after the printing, so if
  // it fails the user has still been told what was restored.
  if (!dryRun) {
    if (Status s = safety::markUndone(platform.fs, platform.env.programFolder(), run.header.id); !s) {
      return context.fail("run " + run.header.id + " could not be marked undone: " + errorText(s.code()),
                          exit_code::Failed);
    }
  }
  // Notes do not change the exit code, but a single skipped item makes it Failed, even though the
  // run is marked undone by then.
  return report.skipped.empty() ? exit_code::Ok : exit_code::Failed;
}

}  // namespace

int runHistory(Context& context) {
  const Invocation& inv = context.inv();
  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  Platform platform = host->platform();
  const std::string home = platform.env.programFolder();
  // Purging replaces the listing: it returns before the history is read, and --json has no effect
  // on its output.
  if (inv.has("--purge")) {
    Result<int> purged = safety::purgeQuarantine(platform.fs, home);
    if (!purged) return context.fail("the quarantine could not be emptied: " + errorText(purged.code()), exit_code::Failed);
    std::printf("purged: %d\n", *purged);
    return exit_code::Ok;
  }
  const std::vector<safety::RunRecord> runs = safety::readHistory(platform.fs, home);
  // The brackets are written apart from the rows, so an empty history is "[]" with --json and
  // prints nothing without it.
  std::string out = inv.has("--json") ? "[" : "";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const safety::RunRecord& run = runs[i];
    const Counts c = countsOf(run);
    if (inv.has("--json")) {
      if (i > 0) out += ",";
      out += "{\"run\":" + jsonString(run.header.id) + ",\"started\":" + jsonString(run.header.started) +
             ",\"kind\":" + jsonString(run.header.kind) + ",\"drive\":" + jsonString(run.header.drive) +
             ",\"label\":" + jsonString(run.header.identity.label) + ",\"state\":" + jsonString(state(run)) +
             ",\"unhidden\":" + std::to_string(c.unhidden) + ",\"deleted\":" + std::to_string(c.deleted) +
             ",\"renamed\":" + std::to_string(c.renamed) + ",\"removedTrees\":" + std::to_string(c.trees) +
             ",\"planted\":" + std::to_string(c.planted) + "}";
    } else if (run.header.kind == "host") {
      // Seven tab-separated columns, as for a drive's run below, but with "-" for the label and a
      // count text of its own. The JSON form makes no such difference and gives the five counts
      // for a host run too.
      out += run.header.id + "\t" + run.header.started + "\thost\t" + run.header.drive + "\t-\t" + state(run) + "\t" +
             safety::hostRunCounts(platform.fs, home, run) + "\n";
    } else {
      // An empty label is written as "-" so that its column is never blank.
      out += run.header.id + "\t" + run.header.started + "\t" + run.header.kind + "\t" + run.header.drive + "\t" +
             (run.header.identity.label.empty() ? "-" : run.header.identity.label) + "\t" + state(run) +
             "\tunhidden " + std::to_string(c.unhidden) + ", deleted " + std::to_string(c.deleted) + ", renamed " +
             std::to_string(c.renamed) + ", trees " + std::to_string(c.trees) + ", planted " +
             std::to_string(c.planted) + "\n";
    }
  }
  if (inv.has("--json")) out += "]\n";
  // The text holds labels and names from the journal, so it goes out through fputs; as a printf
  // format, a "%" in a label would be misread.
  std::fputs(out.c_str(), stdout);
  return exit_code::Ok;
}

int runUndo(Context& context) {
  const Invocation& inv = context.inv();
  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  Platform platform = host->platform();
  const std::string home = platform.env.programFolder();
  const std::vector<safety::RunRecord> runs = safety::readHistory(platform.fs, home);
  // Points into runs, which must stay alive and unchanged until the undo is finished.
  const safety::RunRecord* chosen = nullptr;
  if (inv.operands.empty()) {
    // Without an operand the search goes from the end of the list and stops at the first run that
    // can be taken back. Runs without changes are passed over, except host runs, which qualify
    // even with an empty change list. With A (two changes), B (undone) and C (a drive scan without
    // changes), A is chosen.
    for (auto it = runs.rbegin(); it != runs.rend() && !chosen; ++it) {
      if (!it->undone && (!it->changes.empty() || it->header.kind == "host")) chosen = &*it;
    }
    if (!chosen) return context.fail("no run to undo", exit_code::Failed);
  } else {
    for (const safety::RunRecord& run : runs) {
      if (run.header.id == inv.operands[0]) chosen = &run;
    }
    // An id that matches nothing counts as a usage error, while a known run that was undone
    // already is a failure.
    if (!chosen) return context.fail("no run " + quoteInput(inv.operands[0]) + " (see history)", exit_code::Usage);
    if (chosen->undone) return context.fail("run " + chosen->header.id + " was undone already", exit_code::Failed);
  }
  const bool dryRun = inv.has("--dry-run");
  // Host runs must branch off here: the call below works on a drive's files and volumes, and is
  // given no access to the PC's autostarts.
  if (chosen->header.kind == "host") return runHostUndo(context, platform, *chosen, dryRun);
  const safety::UndoReport report = safety::undoRun(platform.fs, platform.volumes, home, *chosen, dryRun, platform.env.codePage());
  if (report.refused) return context.fail(report.reason, exit_code::Failed);
  std::string out = "run: " + chosen->header.id + "\n";
  for (const std::string& line : report.done) out += (dryRun ? "would restore: " : "restored: ") + line + "\n";
  std::fputs(out.c_str(), stdout);
  std::string skipped;
  for (const std::string& line : report.skipped) skipped += "skipped: " + line + "\n";
  std::fputs(skipped.c_str(), stderr);
  // Only a real undo is recorded. From then on the search above passes this run over, and naming
  // its id is turned down, also when some items were skipped.
  if (!dryRun) {
    if (Status s = safety::markUndone(platform.fs, home, chosen->header.id); !s) {
      return context.fail("run " + chosen->header.id + " could not be marked undone: " + errorText(s.code()),
                          exit_code::Failed);
    }
  }
  return report.skipped.empty() ? exit_code::Ok : exit_code::Failed;
}

}  // namespace drivemend::cli
