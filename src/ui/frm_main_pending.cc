// Handlers whose behaviour is still being built.

#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

void frmMain::File1_DblClick() {}
void frmMain::Command3_Click() {}
void frmMain::Command4_Click() {}
void frmMain::Command5_Click() {}
void frmMain::List4_Click() {}
void frmMain::List5_MouseDown() {}
void frmMain::List5_Scroll() {}
bool frmMain::codeEntered(const std::string&) { return false; }
void frmMain::placeRightEdge() {}

}  // namespace drivemend::ui
