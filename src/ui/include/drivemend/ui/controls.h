#pragma once
// The simple controls: labels, text boxes, check boxes, buttons, pictures,
// timers. Each raises its events with the semantics the window logic relies
// on (a change event only on a real change), synchronously and nested.

#include <functional>
#include <string>

#include "drivemend/platform/code_page.h"
#include "drivemend/ui/control.h"

namespace drivemend::ui {

using Event = std::function<void()>;

// Text held the way the control's character set holds it: a code-page
// control keeps what the code page can show ("?" for the rest), a Unicode
// control keeps the text as given.
class TextHolder {
 public:
  explicit TextHolder(const CodePage* codePage) : m_codePage(codePage) {}

 protected:
  std::string stored(std::string_view text) const {
    return m_codePage ? m_codePage->render(text) : std::string(text);
  }
  // The same in place: a text the code page shows whole stays as it is
  // (a list of thousands is set at once).
  void store(std::string& text) const {
    if (m_codePage && !m_codePage->representable(text)) text = m_codePage->render(text);
  }
  const CodePage* m_codePage;
};

class Label : public Control, public TextHolder {
 public:
  Label(std::string name, std::string caption, const CodePage* codePage = nullptr)
      : Control(std::move(name)), TextHolder(codePage), m_caption(std::move(caption)) {}

  const std::string& caption() const { return m_caption; }
  // Raises Change only when the caption really changes.
  void setCaption(std::string_view caption);

  int borderStyle() const { return m_border; }
  void setBorderStyle(int style);
  bool transparent() const { return m_transparent; }
  void setTransparent(bool v) { m_transparent = v; }
  Align alignment() const { return m_align; }
  void setAlignment(Align a) { m_align = a; }

  Event onChange;
  Event onClick;
  Event onMouseMove;
  Event onMouseDown;

 private:
  std::string m_caption;
  int m_border = 0;
  bool m_transparent = false;
  Align m_align = Align::Left;
};

class TextBox : public Control, public TextHolder {
 public:
  TextBox(std::string name, std::string text, const CodePage* codePage = nullptr)
      : Control(std::move(name)), TextHolder(codePage), m_text(std::move(text)) {}

  const std::string& text() const { return m_text; }
  // Raises Change only when the text really changes.
  void setText(std::string_view text);

  // Shows each character as this one ('\0': shows the text).
  char passwordChar() const { return m_passwordChar; }
  void setPasswordChar(char c) { m_passwordChar = c; }

  Event onChange;
  // A key typed into the box (character code); Enter is 13.
  std::function<void(int)> onKeyPress;

 private:
  std::string m_text;
  char m_passwordChar = '\0';
};

class CheckBox : public Control {
 public:
  CheckBox(std::string name, std::string caption, int value = 0)
      : Control(std::move(name)), m_caption(std::move(caption)), m_value(value) {}
  const std::string& caption() const { return m_caption; }
  int value() const { return m_value; }
  bool ticked() const { return m_value == 1; }
  // Raises Click when the value changes.
  void setValue(int value);

  Event onClick;

 private:
  std::string m_caption;
  int m_value;
};

class CommandButton : public Control {
 public:
  CommandButton(std::string name, std::string caption)
      : Control(std::move(name)), m_caption(std::move(caption)) {}
  const std::string& caption() const { return m_caption; }
  void setCaption(std::string_view caption);
  // A press by the user (or a test): runs the click handler.
  void click() {
    if (onClick) onClick();
  }

  Event onClick;

 private:
  std::string m_caption;
};

// An image or a picture box: shows one of the program's pictures (by name,
// empty for none), stretched or not.
class Picture : public Control {
 public:
  Picture(std::string name, std::string picture = {}, bool stretch = false)
      : Control(std::move(name)), m_picture(std::move(picture)), m_stretch(stretch) {}
  const std::string& picture() const { return m_picture; }
  void setPicture(std::string picture);
  bool stretch() const { return m_stretch; }

  Event onMouseMove;

 private:
  std::string m_picture;
  bool m_stretch;
};

// A timer: whoever shows the window (the Qt host, the command line, a test)
// calls fire() every interval milliseconds while the interval is above 0. A
// tick never begins while the previous one is still running; ticks that fall
// due meanwhile are dropped.
class Timer : public Control {
 public:
  Timer(std::string name, int interval) : Control(std::move(name)), m_interval(interval) {}
  int interval() const { return m_interval; }
  void setInterval(int ms);
  bool running() const { return m_inTick; }
  // Returns false when the tick was dropped (interval 0 or a tick running).
  bool fire();

  Event onTimer;

 private:
  int m_interval;
  bool m_inTick = false;
};

}  // namespace drivemend::ui
