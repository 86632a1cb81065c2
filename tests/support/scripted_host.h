#pragma once
// A host for tests: answers message boxes from a script, records what the
// window asked and showed, and closes modal windows after their script.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drivemend/ui/form.h"
#include "drivemend/ui/host.h"

namespace drivemend::test {

struct ShownMessage {
  std::string prompt;
  int buttons;
  std::string title;
};

class ScriptedHost : public ui::Host {
 public:
  // Answers for Yes/No boxes, used in order; when they run out, No.
  std::deque<int> answers;
  // Run while the window of that name is shown modally; the window is then
  // closed (unloaded) unless the script did so.
  std::map<std::string, std::function<void(ui::Form&)>> modalScripts;
  // Run while a message box is shown (the window waits meanwhile).
  std::function<void(const ShownMessage&)> onMessage;

  std::vector<ShownMessage> messages;
  std::vector<std::string> modalWindows;
  bool ended = false;

  int messageBox(const std::string& prompt, int buttons, const std::string& title) override;
  void showModal(ui::Form& form) override;
  void endProgram() override { ended = true; }
};

}  // namespace drivemend::test

#include "drivemend/platform/shell.h"

namespace drivemend::test {

// Records the command lines the window asks to start and starts nothing.
class RecordingShell : public Shell {
 public:
  std::vector<std::string> started;
  Status start(const std::string& commandLine) override {
    started.push_back(commandLine);
    return {};
  }
};

}  // namespace drivemend::test
