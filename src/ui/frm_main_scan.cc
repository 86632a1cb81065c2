// The scan controller: Scan/Stop, one folder per tick, the completion.

#include "drivemend/core/del_tree.h"
#include "drivemend/core/number_text.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

namespace {
constexpr const char* kDoneMessage = "فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت";
constexpr const char* kDoneTitle = "تهواو";
}  // namespace

void frmMain::Command1_Click() {
  if (Timer10.interval() != 0) {
    Command1.setCaption("Scan");
    Timer10.setInterval(0);
    Picture3.setVisible(false);
    return;
  }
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
// before it.
void frmMain::Timer10_Timer() {
  if (Timer10.interval() == 0) {
    reselectDriveRow();
    return;
  }
  (void)List1.setListIndex(FolderIndex);
  (void)File1.setPath(List1.text());
  // Files the rules delete stay listed until the next folder is shown.
  const int count = File1.listCount();
  for (int i = 0; i < count; ++i) (void)File1.setListIndex(i);
  FolderIndex += 1;
  if (FolderIndex < List1.listCount()) return;

  reselectDriveRow();
  const std::string root = List1.item(0).valueOr("");
  for (const char* tree : {"RECYCLER", "$RECYCLE.BIN", "TEMP", "AutoRun.Inf"}) (void)DelTree(root + tree);
  const std::string guard = root.substr(0, 2) + "\\AutoRun.Inf";
  (void)m_platform.fs.createFolder(guard);
  (void)m_platform.fs.setAttributes(guard, attr::ReadOnly | attr::Hidden | attr::System);
  m_host.messageBox(kDoneMessage, msgbox::OkOnly, kDoneTitle);
  reselectDriveRow();
  Picture3.setVisible(false);
  if (Check6.ticked()) (void)m_platform.shell.start("Explorer.exe " + Drive1.drive());
  Command1.setCaption("Scan");
  Timer10.setInterval(0);
  if (readNumber(Label14.caption()) != 0) showForm3();
}

void frmMain::Label8_Change() {
  Label8.setCaption(numberText(readNumber(Label8.caption()), m_platform.env.decimalSeparator()) +
                    "  File and Folder Changed");
}

int frmMain::DelTree(const std::string& strDir) { return drivemend::DelTree(m_platform.fs, strDir); }

}  // namespace drivemend::ui
