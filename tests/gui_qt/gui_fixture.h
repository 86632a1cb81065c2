#pragma once
// A main window on a temporary drive E:, loaded as the program loads it and
// shown offscreen, with a host that records what the window asked for.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "drivemend/gui_qt/form_view.h"
#include "drivemend/gui_qt/main_window.h"
#include "drivemend/gui_qt/qt_host.h"
#include "drivemend/ui/frm_main.h"
#include "posix_drive.h"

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

class GuiWindow {
 public:
  // E: holds two folders and three files; the window's work folder holds
  // the maintainer marker when asked for.
  GuiWindow() : m_services(drive.platform()) {
    drive.folder("Photos");
    drive.file("Photos/p.jpg", "jpeg");
    drive.folder("Music");
    drive.file("a.txt", "aaa");
    drive.file("b.txt", std::string(3000, 'b'));
    drive.file("c.lnk", "x");
  }
  ~GuiWindow() {
    window.reset();
    form.reset();
  }

  // Loads the window with the given host (the recording one by default) at
  // 96 dots per inch unless told otherwise.
  ui::frmMain& load(ui::Host* withHost = nullptr, ui::AccessCodeCheck code = {}, bool marker = false,
                    gui_qt::Scale scale = gui_qt::Scale(96, 96)) {
    if (marker) work.write("frmMain.log");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    form = std::make_unique<ui::frmMain>(m_services, withHost ? *withHost : host, std::move(code));
    form->Form_Load();
    std::filesystem::current_path(previous);
    window = std::make_unique<gui_qt::MainWindow>(*form, scale);
    window->show();
    return *form;
  }

  template <typename W>
  W* widget(const ui::Control& control) const {
    W* found = window->view().widget<W>(control);
    EXPECT_NE(nullptr, found) << control.name();
    return found;
  }

  PosixDrive drive;
  TempDir work;
  RecordingHost host;
  std::unique_ptr<ui::frmMain> form;
  std::unique_ptr<gui_qt::MainWindow> window;

 private:
  Platform m_services;
};

// Runs fn on the first modal window that opens (a message box, a dialog),
// from inside its event loop; gives up after five seconds.
inline void whenModalOpens(std::function<void(QWidget*)> fn) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, fn, tries = 0]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    const bool found = modal && modal->isVisible();
    if (found || ++tries >= 500) {
      timer->stop();
      timer->deleteLater();
    }
    if (found) fn(modal);
  });
  timer->start();
}

}  // namespace drivemend::test
