#pragma once
// What every control's widget shares: it follows its model's place, size,
// visibility, enabled state and font, and it knows when a change comes from
// the model, so that mirroring a change never raises the model's events.

#include <functional>

#include <QWidget>

#include "drivemend/gui/scale.h"
#include "drivemend/ui/control.h"

namespace drivemend::gui {

// What a window's controls need to know about the window they are built in.
struct ViewContext {
  Scale scale;
  ui::Font windowFont;
};

class ControlBinding {
 public:
  using Apply = std::function<void(ui::Change)>;

  // Widgets that only mirror place, size and so on need no apply function.
  ControlBinding(ui::Control& control, QWidget& widget, const ViewContext& context, Apply apply = {});
  ~ControlBinding();
  ControlBinding(const ControlBinding&) = delete;
  ControlBinding& operator=(const ControlBinding&) = delete;

  // Mirrors the whole model once (every kind of change).
  void refresh();
  // True while a model change is being mirrored: widget signals fired then
  // must not be handed back to the model.
  bool applying() const { return m_applying > 0; }
  // Runs fn as a mirrored model change (for a change the widget shows later
  // than the model made it).
  template <typename Fn>
  void mirror(Fn fn) {
    ++m_applying;
    fn();
    --m_applying;
  }

  ui::Control& control() const { return m_control; }
  const ViewContext& context() const { return m_context; }
  QFont font() const;

 private:
  void apply(ui::Change what);

  ui::Control& m_control;
  QWidget& m_widget;
  ViewContext m_context;
  Apply m_apply;
  int m_observer = 0;
  int m_applying = 0;
};

}  // namespace drivemend::gui
