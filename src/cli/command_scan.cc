// scan: the Scan button on a whole drive, and what the window showed after.

#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "console.h"
#include "drive_argument.h"
#include "output.h"
#include "safety_net.h"
#include "shortcut_report.h"
#include "window_session.h"

namespace drivemend::cli {

namespace {

// "folder k of n" rewritten in place on a terminal; a pipe or a log file
// gets nothing of it.
class Progress {
 public:
  Progress() : m_shown(stderrIsTerminal()) {}
  ~Progress() {
    if (m_shown && m_last >= 0) std::fputs("\r\x1b[K", stderr);
  }
  void operator()(int visited, int folders) {
    if (!m_shown || visited == m_last) return;
    m_last = visited;
    std::fprintf(stderr, "\rfolder %d of %d", visited < folders ? visited : folders, folders);
    std::fflush(stderr);
  }

 private:
  bool m_shown;
  int m_last = -1;
};

std::vector<RenamedRow> renamedRows(WindowSession& session) {
  if (session.host().renamedShown()) return session.host().renamedRows();
  // Not shown: the scan stopped before its end, after moving folders.
  std::vector<RenamedRow> rows;
  ui::frmMain& f = session.form();
  if (!f.form3Loaded()) return rows;
  const ui::Form3& renamed = f.form3();
  for (int i = 0; i < renamed.List1.listCount(); ++i)
    rows.push_back({renamed.List1.items()[i], renamed.List2.item(i).valueOr("")});
  return rows;
}

}  // namespace

int runScan(Context& context) {
  const Invocation& inv = context.inv();
  const std::optional<char> letter = parseDriveLetter(inv.operands[0]);
  if (!letter) return context.fail(quoteInput(inv.operands[0]) + " is not a drive (try E: or e)", exit_code::Usage);

  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  const bool removePayload = inv.has("--remove-payload");
  // What is removed is kept so that undo can bring it back: without the
  // journal it would be gone for good.
  if (removePayload && inv.has("--no-journal")) {
    return context.fail("--remove-payload keeps what it removes: it cannot go with --no-journal", exit_code::Usage);
  }
  // Moves undo cannot take back without the journal.
  if (inv.has("--restore-container") && inv.has("--no-journal")) {
    return context.fail("--restore-container is undone through the journal: it cannot go with --no-journal",
                        exit_code::Usage);
  }
  DriveScanReport report = scanWholeDrive(context, *letter, inv.has("--dry-run"));
  std::fputs(report.out.c_str(), stdout);
  std::fputs(report.notes.c_str(), stderr);
  if (!report.problem.empty()) return context.fail(report.problem, report.code);
  return report.code;
}

DriveScanReport scanWholeDrive(Context& context, char letter, bool dryRun, const std::function<bool()>& stopAsked) {
  const Invocation& inv = context.inv();
  const std::string drive = std::string(1, letter) + ":";
  HostPlatform* host = context.platform();
  const bool removePayload = inv.has("--remove-payload");
  DriveScanReport report;
  const auto failed = [&](std::string problem) {
    report.problem = std::move(problem);
    report.code = exit_code::Failed;
    return report;
  };
  // A preview runs the very same scan against a layer that keeps every
  // change in memory; a repair goes through the journal.
  std::optional<PreviewRun> preview;
  std::optional<RecordedRun> recorded;
  if (dryRun) {
    preview.emplace(host->platform());
  } else if (!inv.has("--no-journal") && host->platform().volumes.driveType(drive + "\\") != drive_type::NoRootDir) {
    recorded.emplace(host->platform(), "scan", inv.program, inv.command);
  }
  std::optional<UnrecordedRun> unrecorded;
  if (!preview && !recorded) unrecorded.emplace(host->platform());
  WindowSession session(dryRun ? preview->platform() : recorded ? recorded->platform() : unrecorded->platform());
  switch (session.selectDrive(letter)) {
    case DriveChoice::Unknown: report.notThere = true; return failed("unknown drive " + quoteInput(drive));
    case DriveChoice::NotReady: report.notThere = true; return failed("drive " + quoteInput(drive) + " is not ready");
    case DriveChoice::Selected: break;
  }
  session.tickAttributes(inv.has("--system"), inv.has("--hidden"), inv.has("--read-only"), inv.has("--archive"));
  ui::frmMain& f = session.form();
  f.Check6.setValue(inv.has("--open") ? 1 : 0);

  // Hidden before the scan makes every folder visible.
  const std::vector<std::string> blankFolders = safety::blankHiddenRootFolders(host->platform().fs, letter);
  {
    Progress progress;
    session.scan([&](int visited, int folders) {
      progress(visited, folders);
      // Stop, as the button does between two folders: the journal ends whole.
      if (stopAsked && stopAsked() && f.isScanning()) f.Command1.click();
    });
  }
  const ui::ScanOutcome& outcome = f.scanOutcome();
  const std::vector<safety::DeletedShortcut>& shortcuts =
      preview ? preview->shortcuts() : recorded ? recorded->shortcuts() : unrecorded->shortcuts();
  // After the rules, never instead of them: the payloads are what the
  // shortcuts the scan deleted started, and they go in the same run.
  FileSystem& runFs = dryRun ? preview->platform().fs : recorded ? recorded->platform().fs : unrecorded->platform().fs;
  std::vector<safety::Payload> payloads;
  std::vector<safety::ContainerFolder> containers;
  if (!outcome.driveWentAway) {
    std::vector<safety::FolderMove> moves;
    for (const RenamedRow& row : renamedRows(session)) moves.push_back({row.oldPath, row.newPath});
    payloads = safety::findPayloads(runFs, shortcuts, moves);
    containers = safety::findContainers(runFs, blankFolders, shortcuts, moves);
  }
  if (removePayload) safety::removePayloads(runFs, payloads);
  const bool restoreContainers = inv.has("--restore-container");
  if (restoreContainers) {
    for (safety::ContainerFolder& c : containers) safety::restoreContainer(runFs, c);
  }
  if (recorded) recorded->finish();

  ScanSummary summary;
  summary.changed = f.shownChangedCount();
  summary.viruses = f.shownVirusCount() +
                    static_cast<double>(std::count_if(payloads.begin(), payloads.end(),
                                                      [](const safety::Payload& p) { return p.removed; }));
  summary.renamed = f.shownRenamedCount();
  // Rows are only ever folders that moved: a scan that stopped short still
  // says where they went.
  summary.renamedFolders = renamedRows(session);
  summary.complete = outcome.completed;
  summary.notChanged = outcome.notChanged;
  summary.notRenamed = outcome.notRenamed;
  summary.notWhole = outcome.notWhole;
  std::string out = inv.has("--json") ? "{" + shortcutJsonField(shortcuts) + "," + payloadJsonField(payloads) + "," +
                                            containerJsonField(containers) + "," + summaryJson(summary).substr(1)
                                      : summaryLines(summary) + shortcutLines(shortcuts) + payloadLines(payloads) +
                                            containerLines(containers, restoreContainers);
  if (dryRun && inv.has("--json")) {
    // The summary's object, with the changes a repair would make.
    out = "{\"dryRun\":true," + changeJsonFields(preview->changes()) + "," + out.substr(1);
  } else if (dryRun) {
    out = changeLines(preview->changes()) + out;
  }
  report.out = std::move(out);
  if (outcome.driveWentAway) {
    report.notThere = true;
    return failed("drive " + drive + " went away during the scan");
  }
  if (!outcome.completed) return failed("the scan of " + drive + " did not end");
  const bool shortOfMoves = !summary.notRenamed.empty() || !summary.notWhole.empty();
  if (shortOfMoves) report.notes = notRenamedLines(summary);
  // The drive is repaired all the same; what is missing is the report.
  if (const Status written = f.reportStatus(); !written && !dryRun) {
    return failed("the scan report " + shownProgramFile(session.form().platform().env.programFolder(), "File.txt") +
                  " could not be written: " + errorText(written.code()));
  }
  report.code = shortOfMoves ? exit_code::Failed : exit_code::Ok;
  return report;
}

}  // namespace drivemend::cli
