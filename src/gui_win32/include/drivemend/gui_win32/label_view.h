#pragma once
// A label, drawn by the surface it lies on: its caption over its own colour
// or over what lies behind it, a thin sunken border when the model asks for
// one, and the mouse handed to the model (press, move, click). A drag
// handle hands a press to the system's move of its window.

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui_win32 {

class LabelView : public WindowlessView {
 public:
  LabelView(ui::Label& label, const ViewContext& context, Surface& surface);

  ui::Label& model() const { return m_label; }
  void setDragHandle(bool on) { m_dragHandle = on; }
  // True when the caption is drawn as check mark and cross because the
  // symbol font it was written for is not installed.
  bool drawsGlyphs() const;

  void paint(HDC dc) override;
  void mouseMove() override;
  void mouseDown(bool left) override;
  void click() override;
  bool dragsWindow() const override { return m_dragHandle; }

 private:
  void apply(ui::Change what) override { repaint(what); }
  void paintGlyphs(HDC dc, const RECT& area, COLORREF color) const;

  ui::Label& m_label;
  bool m_dragHandle = false;
};

// An image: one of the program's pictures, stretched or at its own size,
// over what lies behind it.
class ImageView : public WindowlessView {
 public:
  ImageView(ui::Picture& picture, const ViewContext& context, Surface& surface);
  ui::Picture& model() const { return m_picture; }

  void paint(HDC dc) override;
  void mouseMove() override;

 private:
  void apply(ui::Change what) override { repaint(what); }

  ui::Picture& m_picture;
};

}  // namespace drivemend::gui_win32
