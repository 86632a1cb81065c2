#pragma once
// What a window needs from whoever shows it: modal message boxes, modal
// windows, the end of the program. The Qt window, the command line and the
// tests each provide one.

#include <string>

namespace drivemend::ui {

class Form;

namespace msgbox {
inline constexpr int OkOnly = 0;
inline constexpr int YesNo = 4;
inline constexpr int Ok = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace msgbox

class Host {
 public:
  virtual ~Host() = default;
  // A modal message box; returns msgbox::Ok, Yes or No.
  virtual int messageBox(const std::string& prompt, int buttons, const std::string& title) = 0;
  // Shows the window modally and returns once it has been unloaded.
  virtual void showModal(Form& form) = 0;
  // Ends the program at once.
  virtual void endProgram() = 0;

  // Whether the window's language reads right to left; the window sets it
  // whenever its language changes, and message boxes written in that
  // language read so.
  void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }
  bool rightToLeft() const { return m_rightToLeft; }

 private:
  bool m_rightToLeft = false;
};

}  // namespace drivemend::ui
