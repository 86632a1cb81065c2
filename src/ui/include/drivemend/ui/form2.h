#pragma once
// The access prompt of the virus list editor.

#include <functional>

#include "drivemend/ui/form.h"
#include "drivemend/ui/controls.h"

namespace drivemend::ui {

class Form2 : public Form {
 public:
  Form2();

  Label Label1;            // the prompt's word, "Password"
  TextBox Text1;           // the typed code, shown as stars
  CommandButton Command2;  // Cancel
  CommandButton Command1;  // OK

  void Command1_Click();
  void Command2_Click();
  void Text1_KeyPress(int keyAscii);

  // Asked with the typed text; true opens the editor. The main window
  // decides, so that the code never lives in this window.
  std::function<bool(const std::string&)> onCodeEntered;
};

}  // namespace drivemend::ui
