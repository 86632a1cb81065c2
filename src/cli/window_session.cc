#include "window_session.h"

#include <cctype>
#ifdef DRIVEMEND_TICKS_IN_REAL_TIME
#include <chrono>
#include <thread>
#endif

#include "drivemend/ui/timer_clock.h"

namespace drivemend::cli {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// One tick of the scan timer; the drive poll and the glyph timer run as
// their intervals come due.
constexpr int kTickMs = 10;

}  // namespace

WindowSession::WindowSession(Platform platform) : m_platform(platform) {
  m_form = std::make_unique<ui::frmMain>(m_platform, m_host);
  m_form->Form_Load();
  // The command line has no close label: nothing here saves the list.
  m_form->dropVirusListSaveBase();
}

DriveChoice WindowSession::selectDrive(char letter) {
  ui::frmMain& f = *m_form;
  int row = -1;
  for (int i = 0; i < f.Drive1.listCount(); ++i)
    if (!f.Drive1.items()[i].empty() && lower(f.Drive1.items()[i][0]) == lower(letter)) row = i;
  if (row < 0 || row >= f.List2.listCount()) return DriveChoice::Unknown;
  // The drive list keeps a drive that is not ready as its current one when
  // it has no other: ask the drive itself.
  if (!m_platform.fs.driveReady(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))))
    return DriveChoice::NotReady;
  // Through -1, so the row's click runs even when it is selected already.
  (void)f.List2.setListIndex(-1);
  (void)f.List2.setListIndex(row);
  const std::string current = f.Drive1.drive();
  if (current.empty() || lower(current[0]) != lower(letter) || f.List2.listIndex() != row) return DriveChoice::NotReady;
  return DriveChoice::Selected;
}

void WindowSession::tickAttributes(bool system, bool hidden, bool readOnly, bool archive) {
  ui::frmMain& f = *m_form;
  f.Check2.setValue(system ? 1 : 0);
  f.Check3.setValue(hidden ? 1 : 0);
  f.Check1.setValue(readOnly ? 1 : 0);
  f.Check4.setValue(archive ? 1 : 0);
}

void WindowSession::scan(const std::function<void(int visited, int folders)>& progress) {
  ui::frmMain& f = *m_form;
  ui::TimerClock clock({&f.Timer1, &f.Timer2, &f.Timer10});
  f.Command1.click();
  // Each tick visits one folder of a list that only ever holds the drive's
  // first-level folders, so the loop ends; a window that ended the program
  // ends it too.
#ifdef DRIVEMEND_TICKS_IN_REAL_TIME
  // The build the window's benchmark compares the window with: the very
  // scan, its ticks as far apart as the window's timer puts them, so that
  // what the window costs beyond the scan is what differs.
  auto due = std::chrono::steady_clock::now();
#endif
  while (f.isScanning() && !m_host.ended()) {
    clock.advance(kTickMs);
    if (progress) progress(f.FolderIndex, f.List1.listCount());
#ifdef DRIVEMEND_TICKS_IN_REAL_TIME
    due += std::chrono::milliseconds(kTickMs);
    std::this_thread::sleep_until(due);
#endif
  }
}

}  // namespace drivemend::cli
