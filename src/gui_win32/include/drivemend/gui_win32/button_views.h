#pragma once
// The two kinds of button: a command button hands its press to the model,
// a check box writes the model's value (whose change raises its click).

#include <string>

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui_win32 {

class ButtonView : public WindowedView {
 public:
  ButtonView(ui::CommandButton& button, const ViewContext& context, HWND parent);
  ui::CommandButton& model() const { return m_button; }
  void command(int code) override;

 private:
  void apply(ui::Change what) override;
  ui::CommandButton& m_button;
};

class CheckBoxView : public WindowedView {
 public:
  CheckBoxView(ui::CheckBox& box, const ViewContext& context, HWND parent);
  ui::CheckBox& model() const { return m_box; }
  // BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE, as shown.
  int shownState() const;
  void command(int code) override;
  HBRUSH colors(HDC dc) override;

 private:
  void apply(ui::Change what) override;
  ui::CheckBox& m_box;
};

// A caption as a button shows it (ui::literalCaption).
std::wstring literalCaption(const std::string& caption);

}  // namespace drivemend::gui_win32
