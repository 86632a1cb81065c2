#pragma once
// The main window loaded without a screen, the way the program loads it,
// for the commands that work through it: the drive panel, a scan, the
// single-item fix. Everything they do goes through the window's own
// handlers, so the command line can never drift from the window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli_host.h"
#include "drivemend/platform/platform.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::cli {

enum class DriveChoice {
  Selected,
  Unknown,   // no drive of that letter
  NotReady,  // the drive list refused it
};

class WindowSession {
 public:
  // Builds frmMain and runs its start-up.
  explicit WindowSession(Platform platform);

  ui::frmMain& form() { return *m_form; }
  CliHost& host() { return m_host; }

  // Selects the drive's row in the drive panel, as a click on it does.
  DriveChoice selectDrive(char letter);

  // Ticks the option boxes of the attribute mask.
  void tickAttributes(bool system, bool hidden, bool readOnly, bool archive);

  // Presses Scan and lets time pass until the scan has ended. progress is
  // told the folders visited and the folders of the drive after each tick.
  void scan(const std::function<void(int visited, int folders)>& progress);

 private:
  Platform m_platform;
  CliHost m_host;
  std::unique_ptr<ui::frmMain> m_form;
};

}  // namespace drivemend::cli
