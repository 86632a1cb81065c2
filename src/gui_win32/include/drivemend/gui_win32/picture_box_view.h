#pragma once
// A picture box: a window of its own that holds other controls, with its
// colour and one of the program's pictures under the labels and images it
// draws. A disabled box keeps the mouse and the keyboard away from what it
// holds, which still looks as it is.

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/gui_win32/window.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui_win32 {

class PictureBoxView : public WindowedView {
 public:
  PictureBoxView(ui::Picture& picture, const ViewContext& context, HWND parent);
  ui::Picture& model() const { return m_picture; }
  Surface& surface() { return m_surface; }

 private:
  class BoxSurface : public Surface {
   public:
    explicit BoxSurface(ui::Picture& picture) : m_picture(picture) {}

   protected:
    void paintBackground(HDC dc, const RECT& client) override;
    void bareMouseMove() override;

   private:
    ui::Picture& m_picture;
  };

  void apply(ui::Change what) override;

  ui::Picture& m_picture;
  BoxSurface m_surface;
};

}  // namespace drivemend::gui_win32
