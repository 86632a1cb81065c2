// Handlers whose behaviour is still being built.

#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

void frmMain::File1_DblClick() {}
void frmMain::Command1_Click() {}
void frmMain::Timer10_Timer() {}
void frmMain::Text1_Change() {}
void frmMain::Label16_Change() {}
void frmMain::Label8_Change() {}
void frmMain::Command2_Click() {}
void frmMain::Command3_Click() {}
void frmMain::Command4_Click() {}
void frmMain::Command5_Click() {}
void frmMain::List4_Click() {}
void frmMain::List5_MouseDown() {}
void frmMain::List5_Scroll() {}
int frmMain::DelTree(const std::string&) { return -1; }
bool frmMain::codeEntered(const std::string&) { return false; }
void frmMain::placeRightEdge() {}

}  // namespace drivemend::ui
