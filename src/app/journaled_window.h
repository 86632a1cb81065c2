#pragma once
// The main window's model as both windows' programs build it: every run it
// starts is journaled and its deletions kept, so that the window's menu
// can undo it (the window itself is none the wiser), and the virus list
// editor opens with the access code kept in the program folder.

#include <string>
#include <utility>

#include "drivemend/core/access_code.h"
#include "drivemend/platform/platform.h"
#include "drivemend/safety/journaled_session.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/host.h"

namespace drivemend::app {

class JournaledWindow {
 public:
  // real: the machine as it is. problem: told when a run's journal cannot
  // be written (nullptr: the run goes on all the same, and nobody is told).
  JournaledWindow(Platform real, ui::Host& host, safety::SessionJournal::Problem problem)
      : m_accessCode(AccessCode::load(real.fs, real.env)),
        m_journaled(real, std::move(problem)),
        m_form(m_journaled.platform(), host, [this](const std::string& typed) { return m_accessCode.matches(typed); }) {
    m_form.onRunStart = m_journaled.runStarts();
  }
  JournaledWindow(const JournaledWindow&) = delete;
  JournaledWindow& operator=(const JournaledWindow&) = delete;

  ui::frmMain& form() { return m_form; }
  // The journal, for the window's undo menu.
  safety::SessionJournal& journal() { return m_journaled.journal(); }
  // The safety net itself, for what reads the shortcuts a scan deleted
  // (the host check after a scan on Windows).
  safety::JournaledSession& session() { return m_journaled; }

 private:
  AccessCode m_accessCode;
  safety::JournaledSession m_journaled;
  ui::frmMain m_form;
};

}  // namespace drivemend::app
