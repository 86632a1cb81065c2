// The scan controller: Scan/Stop, one folder per tick, the completion.

#include <algorithm>

#include "drivemend/core/del_tree.h"
#include "drivemend/core/number_text.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

void frmMain::Command1_Click() {
  if (isScanning()) {
    Command1.setCaption("Scan");
    Timer10.setInterval(0);
    Picture3.setVisible(false);
    return;
  }
  if (onRunStart) onRunStart("scan");
  m_scanOutcome = {};
  reselectDriveRow();
  // Both columns of the renamed-folders window go together: clearing only
  // the old paths would pair this scan's old paths with an earlier scan's
  // new ones, and a double-click would open the wrong folder.
  form3().List1.clear();
  form3().List2.clear();
  Label14.setCaption("0");
  (void)List1.setListIndex(-1);
  Label8.setCaption("0");
  if (List1.listCount() >= 1) (void)List1.setListIndex(0);
  m_reportStatus = {};
  if (!m_platform.fs.findFirst(reportPath(), lookup::Normal).empty()) noteReport(m_platform.fs.deleteFile(reportPath()));
  (void)List1.setListIndex(0);
  Command1.setCaption("Stop");
  ReportCountdown = File1.listCount();
  ChangedCount = 0;
  FolderIndex = 0;
  File1.refresh();
  Timer10.setInterval(10);
  Label11.setCaption("0");
  Picture3.setVisible(true);
}

// Each step of a tick and of the completion runs whatever became of the one
// before it; a drive that has gone away stops the scan instead.
void frmMain::Timer10_Timer() {
  if (!isScanning()) {
    reselectDriveRow();
    return;
  }
  if (scannedDriveWentAway()) return;
  {
    // One folder's work, as the drive looks at its start (see
    // FileSystem::beginTick).
    const TickScope tick(m_platform.fs);
    m_lengthsDeferred = true;
    // Read, where the drive is slow to answer, while this folder is worked
    // on: the next three, asked before this one is taken, so that the
    // driver has one to read whenever the program works or asks what it
    // needs itself.
    for (int next = FolderIndex + 1; next <= FolderIndex + 3 && next < List1.listCount(); ++next)
      m_platform.fs.listAhead(List1.item(next).valueOr(""));
    (void)List1.setListIndex(FolderIndex);
    (void)File1.setPath(List1.text());
    // Files the rules delete stay listed until the next folder is shown.
    const int count = File1.listCount();
    for (int i = 0; i < count; ++i) (void)File1.setListIndex(i);
    // Whatever the tick showed last is what the window draws after it.
    m_lengthsDeferred = false;
    showFileLength();
  }
  if (scannedDriveWentAway()) return;
  FolderIndex += 1;
  if (FolderIndex < List1.listCount()) return;

  reselectDriveRow();
  const std::string root = List1.item(0).valueOr("");
  for (const char* tree : {"RECYCLER", "$RECYCLE.BIN", "TEMP"}) removeTreeOfCompletion(root + tree);
  removeAutorunEntries(root);
  const std::string guard = root.substr(0, 2) + "\\AutoRun.Inf";
  const bool planted = m_platform.fs.createFolder(guard).isOk();
  if (!m_platform.fs.setAttributes(guard, attr::ReadOnly | attr::Hidden | attr::System) && planted)
    noteNotChanged(guard);
  if (scannedDriveWentAway()) return;
  m_host.messageBox(std::string(text(Text::DoneMessage, m_language)), msgbox::OkOnly,
                    std::string(text(Text::DoneTitle, m_language)));
  if (onScanCompleted) onScanCompleted();
  reselectDriveRow();
  Picture3.setVisible(false);
  if (Check6.ticked()) (void)m_platform.shell.start("Explorer.exe " + Drive1.drive());
  Command1.setCaption("Scan");
  Timer10.setInterval(0);
  m_scanOutcome.completed = true;
  if (shownRenamedCount() != 0) showForm3();
}

// A tree that stays, in part or whole, is listed; one that was never there
// (or is a file) was nothing to remove.
void frmMain::removeTreeOfCompletion(const std::string& path) {
  if (DelTree(path) == 0) return;
  const Result<std::uint32_t> attributes = m_platform.fs.getAttributes(path);
  const bool missing = !attributes && (attributes.code() == ErrorCode::FileNotFound ||
                                       attributes.code() == ErrorCode::PathNotFound);
  if (!missing && (!attributes || (*attributes & attr::Directory))) noteNotChanged(path);
}

// Every entry of the root named AutoRun.Inf in any case goes before the
// protected folder is planted: a case-sensitive file system holds several,
// and a link, a pipe or a file of that name would keep the folder out.
// None of them is the user's.
void frmMain::removeAutorunEntries(const std::string& root) {
  FileSystem& fs = m_platform.fs;
  // Gathered first: the tree removal starts lookups of its own on the
  // single cursor.
  std::vector<std::string> names;
  for (std::string name = fs.findFirst(root + "*", lookup::All); !name.empty(); name = fs.findNext())
    if (m_platform.env.codePage().upper(name) == "AUTORUN.INF") names.push_back(name);
  for (const std::string& name : names) {
    const std::string path = root + name;
    const Result<std::uint32_t> attributes = fs.getAttributes(path);
    if (attributes && (*attributes & attr::Directory)) {
      removeTreeOfCompletion(path);
      continue;
    }
    // A link goes itself, never what it points to. A read-only file
    // refuses deletion until its attributes are cleared.
    (void)fs.setAttributes(path, 0);
    if (!fs.deleteFile(path)) noteNotChanged(path);
  }
}

void frmMain::noteNotChanged(const std::string& path) {
  auto& list = m_scanOutcome.notChanged;
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

// A drive whose folder disappeared or can no longer be opened stops the
// scan as Stop does: what failed on it says nothing about its items, so
// none of it is listed, and no completion claims the files are usable.
bool frmMain::scannedDriveWentAway() {
  const std::string root = List1.item(0).valueOr("");
  if (root.empty() || m_platform.fs.driveReady(root[0])) return false;
  m_scanOutcome.notChanged.clear();
  m_scanOutcome.notRenamed.clear();
  m_scanOutcome.driveWentAway = true;
  if (isScanning()) Command1_Click();
  return true;
}

void frmMain::Label8_Change() {
  Label8.setCaption(numberText(readNumber(Label8.caption()), m_platform.env.decimalSeparator()) +
                    "  File and Folder Changed");
}

double frmMain::shownChangedCount() const { return readNumber(Label8.caption()); }
double frmMain::shownVirusCount() const { return readNumber(Label11.caption()); }
double frmMain::shownRenamedCount() const { return readNumber(Label14.caption()); }

int frmMain::DelTree(const std::string& strDir) { return drivemend::DelTree(m_platform.fs, strDir); }

}  // namespace drivemend::ui
