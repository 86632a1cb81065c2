/*
 * Builds a password prompt in which OK and Enter both hand the typed text to onCodeEntered, while
 * Cancel unloads the form. The prompt neither judges the code nor closes itself on OK; the handler
 * has to call unload() when it accepts the text.
 */
#include "drivemend/ui/form2.h"

namespace drivemend::ui {

Form2::Form2()
    : Form("Form2"), Label1("Label1", "Password"), Text1("Text1", ""), Command2("Command2", "Cancel"), Command1("Command1", "OK") {
  setCaption("Password");
  setGeometry({0, 0, 2865, 1455});
  setColors(Color::fromRgb(0xC00000), Color::none());
  const Font bold{"Microsoft Sans Serif", 9.75, true, Charset::Arabic};
  add(Label1).setGeometry({120, 360, 1215, 375});
  Label1.setTransparent(true);
  Label1.setColors(Color::none(), Color::fromRgb(0xFFFFFF));
  Label1.setFont(bold);
  add(Text1).setGeometry({1200, 240, 1455, 375});
  Text1.setFont(bold);
  Text1.setPasswordChar('*');
  add(Command2).setGeometry({120, 960, 1095, 315});
  add(Command1).setGeometry({1680, 960, 1095, 315});
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  Text1.onKeyPress = [this](int key) { Text1_KeyPress(key); };
}

void Form2::Command1_Click() {
  if (onCodeEntered) onCodeEntered(Text1.text());
}

void Form2::Command2_Click() { unload(); }

void Form2::Text1_KeyPress(int keyAscii) {
  // 13 is the carriage return character that Enter produces.
  if (keyAscii == 13) Command1_Click();
}

}  // namespace drivemend::ui
