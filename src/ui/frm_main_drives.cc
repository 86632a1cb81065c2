// The drive panel: its rows, the once-a-second poll and the drive selection.

#include <cctype>

#include "drivemend/core/drive_row.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

namespace {

std::string pictureOf(DriveIcon icon) {
  switch (icon) {
    case DriveIcon::HardDisk: return "drive-hdd";
    case DriveIcon::CdDrive: return "drive-cd";
    case DriveIcon::Removable: return "drive-removable";
    case DriveIcon::None: break;
  }
  return {};
}

std::string upperHead(const std::string& entry) {
  std::string head = entry.substr(0, 2);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head;
}

}  // namespace

std::string frmMain::driveSignature() const {
  std::string joined;
  for (const std::string& entry : Drive1.items()) joined += entry;
  return joined;
}

void frmMain::rebuildDrivePanel(bool emptySizes) {
  DriveCount = Drive1.listCount();
  List2.clear();
  if (emptySizes) List3.clear();
  for (auto& slot : Im) slot->setPicture("");
  const char separator = m_platform.env.decimalSeparator();
  for (int i = 0; i < Drive1.listCount(); ++i) {
    const DriveRow row = MakeDriveRow(m_platform.volumes, Drive1.items()[i], separator);
    if (row.icon != DriveIcon::None && i <= 23) Im[i]->setPicture(pictureOf(row.icon));
    List2.addItem(row.text);
    List3.addItem(row.sizeText);
  }
}

// Goes by row index, not by drive: whatever drive now stands at the
// remembered row is selected.
void frmMain::restoreDriveSelection(int previous) {
  (void)List2.setListIndex(List2.listCount() - 1);
  if (previous >= List2.listCount()) previous = List2.listCount() - 1;
  (void)List2.setListIndex(previous);
}

void frmMain::Timer2_Timer() {
  // Between the poll's ticks the program may be idle: nothing it held open
  // to work quickly may keep a drive from being taken out.
  m_platform.fs.release();
  Drive1.refresh();
  // Text2 keeps the signature as the code page shows it; compare like with
  // like, or a label outside the code page would rebuild the panel forever.
  const std::string signature = driveSignature();
  if (render(signature) == Text2.text()) return;
  // The rebuild re-selects rows by index, which would carry a running scan
  // (and the rules, on the first file of each row it passes) over to drives
  // the user never chose. A drive change stops the scan, as Stop does; when
  // the scanned drive itself is gone, the scan says so.
  if (isScanning() && !scannedDriveWentAway()) Command1_Click();
  Text2.setText(signature);
  (void)Drive1.setDrive("c:");
  const int previous = List2.listIndex();
  rebuildDrivePanel(true);
  restoreDriveSelection(previous);
}

void frmMain::reselectDriveRow() {
  const int row = List2.listIndex();
  (void)List2.setListIndex(-1);
  (void)List2.setListIndex(row);
}

// Each step runs whatever became of the one before it.
void frmMain::List2_Click() {
  const int row = List2.listIndex();
  if (row < 0) return;
  if (row < Drive1.listCount()) (void)Drive1.setDrive(Drive1.items()[row]);
  (void)List3.setListIndex(row < List3.listCount() ? row : -1);
  if (Drive1.listIndex() != row) {
    // The drive was refused (not ready): back to the drive the list kept.
    (void)List2.setListIndex(Drive1.listIndex());
    return;
  }
  List1.clear();
  const std::string head = upperHead(Drive1.drive());
  const std::string root = head + "\\";
  List1.addItem(root);
  if (!head.empty() && m_platform.fs.driveReady(head[0])) {
    auto folders = m_platform.fs.subFolders(root);
    if (folders) {
      for (const std::string& path : *folders)
        if (upperHead(path) == head) List1.addItem(path);
    }
  }
  Text1.setText("");
  // The folder list's selection (none after the refill) as the file list's
  // name: no name means every file. This also undoes the empty filter a
  // folder that could not be opened left behind, so the drive's files show.
  File1.setPattern(List1.text().empty() ? "*.*" : List1.text());
  (void)File1.setPath(root);
  if (File1.listCount() >= 1) (void)File1.setListIndex(0);
}

void frmMain::List2_DblClick() {
  const int row = List2.listIndex();
  if (row < 0 || row >= Drive1.listCount()) return;
  (void)m_platform.shell.start("Explorer " + Drive1.items()[row]);
}

void frmMain::List2_MouseDown() { (void)List3.setListIndex(List2.listIndex()); }
void frmMain::List2_MouseMove() { (void)List3.setListIndex(List2.listIndex()); }
void frmMain::List2_MouseUp() { (void)List3.setListIndex(List2.listIndex()); }

}  // namespace drivemend::ui
