#pragma once
// A text box (an EDIT control): typing writes the model's text (its change
// event runs) and reports each key's character code first, Enter as 13,
// which belongs to the key handler alone.

#include <optional>
#include <string>

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui_win32 {

class TextBoxView : public WindowedView {
 public:
  TextBoxView(ui::TextBox& box, const ViewContext& context, HWND parent);
  ui::TextBox& model() const { return m_box; }
  // What the box shows (the password box: its mask characters aside, the
  // text itself).
  std::string text() const;

  void command(int code) override;
  HBRUSH colors(HDC dc) override;

 private:
  void apply(ui::Change what) override;
  bool input(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void edited();
  void correct();

  struct Correction {
    std::wstring text;
    std::size_t caret;
  };
  ui::TextBox& m_box;
  std::optional<Correction> m_correction;
  int m_inKey = 0;
};

}  // namespace drivemend::gui_win32
