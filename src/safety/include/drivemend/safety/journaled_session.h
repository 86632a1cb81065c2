#pragma once
// The safety net as every program that repairs a drive puts it in place:
// the window on Linux, the window on Windows and the command line. The
// session's journal, and the file system the window or the command works
// through, which tells the journal each change and reads every shortcut
// (ANSI text through the code page) before it goes. Wired here once, so
// that no program can come to journal less than another.

#include <functional>
#include <string>
#include <vector>

#include "drivemend/platform/platform.h"
#include "drivemend/safety/journaling_file_system.h"
#include "drivemend/safety/session_journal.h"

namespace drivemend::safety {

class JournaledSession {
 public:
  // real: the machine as it is. problem: as SessionJournal's.
  JournaledSession(Platform real, SessionJournal::Problem problem);
  JournaledSession(const JournaledSession&) = delete;
  JournaledSession& operator=(const JournaledSession&) = delete;

  // What the window or the command must work through (the window keeps a
  // reference to it).
  Platform& platform() { return m_journaled; }
  // The journal, for the window's undo menu.
  SessionJournal& journal() { return m_session; }

  // The window's runs (frmMain's onRunStart): each scan or One File it
  // starts is a run of its own.
  std::function<void(const std::string& kind)> runStarts() {
    return [this](const std::string& kind) { m_session.startRun(kind); };
  }
  void startRun(const std::string& kind) { m_session.startRun(kind); }
  void endRun() { m_session.endRun(); }

  // The shortcuts deleted so far, in the order deleted.
  const std::vector<DeletedShortcut>& deletedShortcuts() const { return m_journaling.deletedShortcuts(); }

 private:
  SessionJournal m_session;
  JournalingFileSystem m_journaling;
  Platform m_journaled;
};

}  // namespace drivemend::safety
