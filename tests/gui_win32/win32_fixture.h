#pragma once
// A main window on a drive E: held in memory, loaded as the program loads
// it and shown on the tests' display (Wine needs an X display for any
// window: scripts/test-windows.sh starts one), with a host that records
// what the window asked for; and the helpers that stand in for the user's
// mouse and keyboard and for a person answering a modal window.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivemend/gui_win32/form_view.h"
#include "drivemend/gui_win32/main_window.h"
#include "drivemend/ui/frm_main.h"
#include "memory_platform.h"

namespace drivemend::test {

class RecordingHost : public ui::Host {
 public:
  struct Message {
    std::string prompt;
    int buttons;
    std::string title;
  };
  std::vector<Message> messages;
  std::vector<std::string> modals;
  int answer = ui::msgbox::No;
  bool ended = false;

  int messageBox(const std::string& prompt, int buttons, const std::string& title) override {
    messages.push_back({prompt, buttons, title});
    return buttons == ui::msgbox::YesNo ? answer : ui::msgbox::Ok;
  }
  void showModal(ui::Form& form) override {
    modals.push_back(form.name());
    form.unload();
  }
  void endProgram() override { ended = true; }
};

// Runs the thread's messages until the condition holds or the time is up;
// returns whether it held.
bool pumpUntil(const std::function<bool()>& done, int milliseconds = 5000);
// Runs the messages that are waiting.
void pump();

// Runs fn on the first modal window that opens (a message box, a dialog)
// from inside its own message loop; gives up after five seconds.
void whenModalOpens(std::function<void(HWND)> fn);

// Runs fn once, from the thread's message loop (whichever runs then),
// after the messages waiting now have been handled.
void later(std::function<void()> fn, int milliseconds = 10);

// The window class's name ("#32770" for a message box).
std::wstring classOf(HWND hwnd);
std::string textOf(HWND hwnd);

// Mouse messages as the system sends them, at a point of the window's
// client area, with the buttons held (MK_LBUTTON, ...).
void sendMouse(HWND hwnd, UINT message, POINT at, WPARAM held = 0);
void clickAt(HWND hwnd, POINT at);
POINT centreOf(HWND hwnd);
// Keys typed as characters (WM_CHAR), one by one.
void typeText(HWND hwnd, const std::string& text);

class Win32Window {
 public:
  // E: holds two folders and four files.
  Win32Window();
  ~Win32Window();

  // Loads the window with the given host (the recording one by default) at
  // 96 dots per inch unless told otherwise, and shows it.
  ui::frmMain& load(ui::Host* withHost = nullptr, ui::AccessCodeCheck code = {}, bool marker = false,
                    gui_win32::Scale scale = gui_win32::Scale(96, 96));

  template <typename V>
  V* view(const ui::Control& control) const {
    V* found = window->view().view<V>(control);
    EXPECT_NE(nullptr, found) << control.name();
    return found;
  }
  HWND hwndOf(const ui::Control& control) const { return window->view().windowOf(control); }
  // A drawn control's rectangle on its surface.
  RECT rectOf(const ui::Control& control) const;

  MemoryPlatform machine;
  RecordingHost host;
  std::unique_ptr<ui::frmMain> form;
  std::unique_ptr<gui_win32::MainWindow> window;

 private:
  Platform m_services;
};

}  // namespace drivemend::test
