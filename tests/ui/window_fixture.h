#pragma once
// A main window on a test machine, loaded the way the program loads it.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivemend/core/virus_list.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/timer_clock.h"
#include "faulty_file_system.h"
#include "scripted_host.h"
#include "test_machine.h"

namespace drivemend::test {

class Window {
 public:
  explicit Window(std::vector<DriveSpec> drives = {DriveSpec{}})
      : machine(std::move(drives)),
        faults(machine.fs()),
        m_services{faults, machine.platform().volumes, shell, machine.platform().env} {}

  // Builds the window and runs its start-up, in a working directory of its
  // own (where the maintainer marker is looked up).
  ui::frmMain& load(ui::AccessCodeCheck accessCode = {}) {
    WorkingDirectory cwd(workDir.path());
    form = std::make_unique<ui::frmMain>(m_services, host, std::move(accessCode));
    form->Form_Load();
    clock = std::make_unique<ui::TimerClock>(std::vector<ui::Timer*>{&form->Timer1, &form->Timer2, &form->Timer10});
    return *form;
  }

  // Presses Scan and lets the timers run until the scan has ended.
  void scan() {
    form->Command1.click();
    for (int guard = 0; form->isScanning() && guard < 100000; ++guard) clock->advance(10);
  }

  std::vector<std::string> folderList() const { return form->List1.items(); }
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  TestMachine machine;
  // What the window's file operations go through; it fails only on request.
  FaultyFileSystem faults;
  TempDir workDir;
  ScriptedHost host;
  RecordingShell shell;
  std::unique_ptr<ui::frmMain> form;
  std::unique_ptr<ui::TimerClock> clock;

 private:
  Platform m_services;
};

// The window's virus list, as the list file would give it: name and size
// text per entry.
inline void useVirusList(ui::frmMain& f, std::vector<std::pair<std::string, std::string>> entries) {
  VirusList list;
  for (auto& [name, size] : entries) list.append(name, size);
  f.setVirusList(list);
}

}  // namespace drivemend::test
