/*
 * Gives each run at most one RunJournal, begun by the first keep() or intend() and not by
 * startRun(). m_tried marks that the attempt was made: if it failed, later calls in that run get
 * null and record nothing, and the problem is reported once.
 */
#include "drivemend/safety/session_journal.h"

namespace drivemend::safety {

SessionJournal::SessionJournal(Platform platform, Problem problem, std::int64_t cap)
    : m_platform(platform), m_problem(std::move(problem)), m_cap(cap) {}

void SessionJournal::startRun(const std::string& kind) {
  endRun();
  m_kind = kind;
}

// Clearing m_tried is what lets the next run begin a journal of its own.
void SessionJournal::endRun() {
  if (m_journal) {
    if (Status s = m_journal->end(); !s && m_problem) {
      m_problem("the journal of run " + m_journal->header().id + " is incomplete", s.code());
    }
  }
  m_journal.reset();
  m_tried = false;
}

RunJournal* SessionJournal::journalFor(const std::string& path) {
  if (m_tried) return m_journal.get();
  m_tried = true;
  RunHeader header;
  header.kind = m_kind;
  // The run's first path decides the drive in the header: "c:\x" gives "C:".
  header.drive = path.substr(0, 2);
  if (header.drive[0] >= 'a' && header.drive[0] <= 'z') header.drive[0] = static_cast<char>(header.drive[0] - 'a' + 'A');
  header.identity = m_platform.volumes.volumeIdentity(header.drive).valueOr(VolumeIdentity{});
  if (Result<DiskSpace> space = m_platform.volumes.diskSpace(header.drive)) {
    header.total = static_cast<std::int64_t>(space->total);
  }
  Result<std::unique_ptr<RunJournal>> begun =
      RunJournal::begin(m_platform.fs, m_platform.env.programFolder(), header, m_cap);
  if (!begun) {
    if (m_problem) {
      m_problem("the journal could not be written: this run cannot be undone", begun.code());
    }
    return nullptr;
  }
  m_journal = std::move(begun.value());
  return m_journal.get();
}

void SessionJournal::keep(FileSystem& fs, Change& change) {
  if (RunJournal* j = journalFor(change.path)) j->keep(fs, change);
}

// The run's journal begins with its first intent, so that the very first
// change of a run is in it before the drive sees it.
void SessionJournal::intend(const Change& change) {
  if (RunJournal* j = journalFor(change.path)) j->intend(change);
}

// Does not call journalFor(), since without a journal there is no intent to take back.
void SessionJournal::failed(const Change& change) {
  if (m_journal) m_journal->failed(change);
}

}  // namespace drivemend::safety
