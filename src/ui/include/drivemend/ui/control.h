#pragma once
// The base of every control model: where it sits (in twips), how it looks,
// and a way for a view to learn that something changed. Models never know a
// view exists; a view subscribes and re-reads what the change names.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace drivemend::ui {

struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Geometry&) const = default;
};

struct Color {
  enum class Kind { Default, Rgb, SystemWindow, SystemWindowText };
  Kind kind = Kind::Default;
  std::uint32_t rgb = 0;

  static Color none() { return {}; }
  static Color fromRgb(std::uint32_t value) { return {Kind::Rgb, value}; }
  static Color systemWindow() { return {Kind::SystemWindow, 0}; }
  static Color systemWindowText() { return {Kind::SystemWindowText, 0}; }
  bool operator==(const Color&) const = default;
};

enum class Charset { Default = 0, Symbol = 2, Arabic = 178 };

struct Font {
  std::string family;  // empty: the window's font
  double points = 8.25;
  bool bold = false;
  Charset charset = Charset::Arabic;
  bool operator==(const Font&) const = default;
};

enum class Align { Left, Center, Right };

// What a view should re-read.
enum class Change { Geometry, Visibility, Text, Items, Index, Value, Style, Picture, Interval };

class Control {
 public:
  using Observer = std::function<void(Change)>;

  explicit Control(std::string name) : m_name(std::move(name)) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return m_name; }

  // The control this one lies in (positions are relative to it); nullptr
  // for controls placed on the window itself.
  Control* container() const { return m_container; }
  void setContainer(Control* container) { m_container = container; }

  const Geometry& geometry() const { return m_geometry; }
  void setGeometry(const Geometry& g);
  int left() const { return m_geometry.left; }
  int top() const { return m_geometry.top; }
  int width() const { return m_geometry.width; }
  int height() const { return m_geometry.height; }
  void setLeft(int v);
  void setTop(int v);
  void setWidth(int v);
  void setHeight(int v);

  bool visible() const { return m_visible; }
  void setVisible(bool v);
  bool enabled() const { return m_enabled; }
  void setEnabled(bool v);

  // The hint shown while the mouse rests on the control.
  const std::string& toolTip() const { return m_toolTip; }
  void setToolTip(std::string text);

  Color backColor() const { return m_back; }
  Color foreColor() const { return m_fore; }
  const Font& font() const { return m_font; }
  void setColors(Color back, Color fore);
  void setFont(Font f);

  int observe(Observer observer);
  void unobserve(int id);

 protected:
  void changed(Change what);

 private:
  std::string m_name;
  Control* m_container = nullptr;
  Geometry m_geometry;
  bool m_visible = true;
  bool m_enabled = true;
  Color m_back;
  Color m_fore;
  Font m_font;
  std::string m_toolTip;
  std::vector<std::pair<int, Observer>> m_observers;
  int m_nextObserver = 1;
};

}  // namespace drivemend::ui
