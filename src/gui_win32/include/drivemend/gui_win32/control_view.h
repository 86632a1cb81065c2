#pragma once
// What every control's view shares: it follows its model's place, size,
// visibility, enabled state and font, and it knows when a change comes from
// the model, so that mirroring a change never raises the model's events.
//
// Two kinds: a windowed view owns a child window of Windows' own class
// (EDIT, BUTTON, LISTBOX, ...) or a picture box's surface; a windowless
// view (a label, an image) is drawn by the surface it lies on and takes
// the mouse from it.

#include <windows.h>

#include "drivemend/gui_win32/scale.h"
#include "drivemend/ui/control.h"

namespace drivemend::gui_win32 {

class Surface;

// What a window's controls need to know about the window they are built in.
struct ViewContext {
  Scale scale;
  ui::Font windowFont;
  bool rightToLeft = false;
};

class ControlView {
 public:
  ControlView(ui::Control& control, const ViewContext& context);
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  ui::Control& control() const { return m_control; }
  const ViewContext& context() const { return m_context; }
  // The control's own window; nullptr for one drawn by its surface.
  virtual HWND hwnd() const { return nullptr; }
  // True while a model change is being mirrored: notifications the control
  // sends meanwhile must not be handed back to the model.
  bool applying() const { return m_applying > 0; }
  HFONT font() const;

  // What the control's window tells its parent, passed on by the surface.
  virtual void command(int /*code*/) {}
  // The colours of the control's window; nullptr leaves Windows' own.
  virtual HBRUSH colors(HDC /*dc*/) { return nullptr; }

 protected:
  // Mirrors the whole model once (every kind of change).
  void refresh();
  virtual void apply(ui::Change what) = 0;
  // Runs fn as a mirrored change: what the window says meanwhile is ignored.
  template <typename Fn>
  void quietly(Fn fn) {
    ++m_applying;
    fn();
    --m_applying;
  }

 private:
  ui::Control& m_control;
  ViewContext m_context;
  int m_observer = 0;
  int m_applying = 0;
};

class WindowedView : public ControlView {
 public:
  using ControlView::ControlView;
  ~WindowedView() override;
  HWND hwnd() const override { return m_hwnd; }

 protected:
  // Makes a child window of a class of Windows' own (or takes one made
  // elsewhere with nullptr as the class), in front of its earlier siblings.
  void createWindow(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent);
  void adopt(HWND hwnd);
  // The window's own input, before Windows' procedure of its class sees
  // it; return true when handled (result then goes back).
  virtual bool input(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) { return false; }
  // Passes a message to the class's own procedure.
  LRESULT original(UINT message, WPARAM wParam, LPARAM lParam);
  // Place, size, visibility, enabled state and font; derived views call it
  // first from their apply.
  void applyWindow(ui::Change what);

 private:
  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);
  HWND m_hwnd = nullptr;
  bool m_owned = false;
};

class WindowlessView : public ControlView {
 public:
  WindowlessView(ui::Control& control, const ViewContext& context, Surface& surface);
  ~WindowlessView() override;

  Surface& surface() const { return m_surface; }
  // Where it lies on its surface, in pixels.
  RECT rect() const;
  virtual void paint(HDC dc) = 0;
  virtual void mouseMove() {}
  virtual void mouseDown(bool /*left*/) {}
  virtual void click() {}
  // True when a press on it, of any button, moves the window (the title):
  // its right button is no right-click.
  virtual bool dragsWindow() const { return false; }

 protected:
  // Repaints what the change touched (the old place too, when it moved).
  void repaint(ui::Change what);

 private:
  Surface& m_surface;
  RECT m_shown{};
};

}  // namespace drivemend::gui_win32
