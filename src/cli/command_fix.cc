// fix: the One File button on the item a path names.

#include <cstdio>

#include "commands.h"
#include "drive_argument.h"
#include "output.h"
#include "safety_net.h"
#include "shortcut_report.h"
#include "window_session.h"

namespace drivemend::cli {

int runFix(Context& context) {
  const Invocation& inv = context.inv();
  const std::string& path = inv.operands[0];
  const std::optional<char> letter = driveOfPath(path);
  if (!letter) {
    return context.fail(quoteInput(path) + " is not a path on a drive (try E:\\Folder\\x.lnk)", exit_code::Usage);
  }
  const std::string drive = std::string(1, *letter) + ":";

  HostPlatform* host = context.platform();
  if (!host) return exit_code::Usage;
  std::optional<RecordedRun> recorded;
  if (!inv.has("--no-journal") && host->platform().volumes.driveType(drive + "\\") != drive_type::NoRootDir) {
    recorded.emplace(host->platform(), "fix", inv.program, inv.command);
  }
  // Without the journal the shortcut is still read before it goes, for the
  // line that says what it ran.
  std::optional<UnrecordedRun> unrecorded;
  if (!recorded) unrecorded.emplace(host->platform());
  WindowSession session(recorded ? recorded->platform() : unrecorded->platform());
  // The drive must be one the panel lists and can open: the path field
  // reaches nothing else.
  switch (session.selectDrive(*letter)) {
    case DriveChoice::Unknown:
      return context.fail(quoteInput(path) + " is outside every drive (no drive " + drive + ")", exit_code::Failed);
    case DriveChoice::NotReady:
      return context.fail("drive " + quoteInput(drive) + " of " + quoteInput(path) + " is not ready", exit_code::Failed);
    case DriveChoice::Selected: break;
  }
  session.tickAttributes(inv.has("--system"), inv.has("--hidden"), inv.has("--read-only"), inv.has("--archive"));
  ui::frmMain& f = session.form();
  f.Check5.setValue(inv.has("--keep-shortcuts") ? 0 : 1);
  // Outside a scan the path field's rules do nothing; One File does the work.
  f.Text1.setText(path);
  f.Command2.click();
  if (recorded) recorded->finish();

  // As after a scan: what the deleted shortcut ran, after the outcome.
  const std::string shortcuts = shortcutLines(recorded ? recorded->shortcuts() : unrecorded->shortcuts());
  if (f.oneFileResult() == ui::OneFileResult::Fixed) {
    std::fputs(("fixed\n" + shortcuts).c_str(), stdout);
    return exit_code::Ok;
  }
  std::string out = "not fixed\n";
  for (const RenamedRow& row : session.host().renamedRows()) out += row.oldPath + "\n";
  out += shortcuts;
  std::fputs(out.c_str(), stdout);
  return context.fail("could not fix " + quoteInput(path), exit_code::Failed);
}

}  // namespace drivemend::cli
