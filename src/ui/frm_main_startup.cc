// Start-up, the window's chrome and the end of the program.

#include "drivemend/core/virus_list.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

// Every step runs whatever became of the one before it: start-up never stops
// and never shows a message.
void frmMain::Form_Load() {
  // The maintainer marker: a normal file in the working directory.
  const std::string marker = m_platform.fs.findFirst("frmMain.log", lookup::Normal);
  if (!marker.empty()) Command3.setVisible(true);
  Image6.setWidth(8790);
  setWidth(kNormalWidth);
  Image5.setLeft(width() - Image5.width());
  m_loadedVirusBytes = readVirusListBytes(m_platform.fs, m_platform.env);
  setVirusList(parseVirusList(m_loadedVirusBytes, m_platform.env.codePage()));
  setCaption(Label1.caption());
  Text2.setText("");
  for (const std::string& entry : Drive1.items()) Text2.setText(Text2.text() + entry);
  Label7.setCaption("");

  // The drive panel: rebuilt unless the drive count matches the one of the
  // last rebuild, which at start-up holds only when there are no drives.
  (void)Drive1.setDrive("c:");
  const int previous = List2.listIndex();
  Drive1.refresh();
  if (Drive1.listCount() != DriveCount) {
    rebuildDrivePanel(false);
    restoreDriveSelection(previous);
  }

  Image8.setPicture("icon");
  (void)List2.setListIndex(List2.listCount() > 0 ? 0 : -1);
  Image7.setHeight(height());
  Image7.setWidth(kWideWidth);
  Image5.setHeight(height());
}

void frmMain::Form_Unload() { endProgram(); }

void frmMain::Form_MouseMove() {
  Label17.setBorderStyle(0);
  Label2.setBorderStyle(0);
}

void frmMain::Label1_MouseMove() { Form_MouseMove(); }
void frmMain::Image7_MouseMove() { Form_MouseMove(); }

void frmMain::Label17_MouseMove() {
  Label17.setBorderStyle(1);
  Label2.setBorderStyle(0);
}

void frmMain::Label2_MouseMove() {
  Label17.setBorderStyle(0);
  Label2.setBorderStyle(1);
}

void frmMain::Label17_Click() { setWindowState(WindowState::Minimized); }

// The only way out that keeps the virus list: saved unless "Do Not Save" is
// ticked, then the program ends whatever the save did. A save that fails
// leaves the file as it was.
void frmMain::Label2_Click() {
  if (Check7.value() == 0) {
    (void)SaveVirusList(m_platform.fs, m_platform.env, parseVirusList(m_loadedVirusBytes, m_platform.env.codePage()),
                        virusList());
  }
  endProgram();
}

void frmMain::Timer1_Timer() {
  Label7.setCaption("");
  Timer1.setInterval(0);
}

}  // namespace drivemend::ui
