#pragma once
// The journal of one run and the quarantine of what it deleted, both in the
// program folder:
//   journal/RUN.jsonl   a header line, one line per change written before
//                       the change is made (and a line saying so when the
//                       drive then refused it), an end line. A run killed
//                       at any moment has every change it made in its
//                       journal, and at most one more it was about to make;
//   quarantine/RUN.dmq  the deleted files' bytes, made inert, each after a
//                       line naming it, each in the pack before its
//                       deletion is journaled (see quarantine_pack.h).
// The quarantine of each drive is kept under a cap (1 GiB unless told
// otherwise): when a file would pass it, the oldest runs' packs of that
// drive go first; a file that alone passes what is left is still deleted as
// the rules say, and its line says it was not kept.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/platform/volumes.h"
#include "drivemend/safety/change.h"
#include "drivemend/safety/journaling_file_system.h"
#include "drivemend/safety/quarantine_pack.h"

namespace drivemend::safety {

inline constexpr int kJournalVersion = 2;
inline constexpr std::int64_t kDefaultQuarantineCap = std::int64_t{1} << 30;

struct RunHeader {
  std::string id;       // "20261214-031500-E" (UTC), unique in the folder
  std::string started;  // "2026-12-14T03:15:00Z"
  std::string kind;     // "scan", "fix"
  std::string drive;    // "E:"
  VolumeIdentity identity;
  std::int64_t total = 0;  // the drive's size in bytes: part of its fingerprint

  // The drive a cap counts against: its serial, else its label and size.
  std::string driveKey() const;
};

// A run as the history shows it.
struct RunRecord {
  RunHeader header;
  std::vector<Change> changes;
  bool ended = false;
  bool undone = false;
  int version = kJournalVersion;
  // An undo that was cut short: the index in changes of the step it had
  // begun last (-1: none began).
  std::int64_t undoStep = -1;
};

// The program folder's own paths, in the separator its spelling uses.
std::string ownPath(const std::string& programFolder, const std::string& relative);

class RunJournal final : public ChangeSink {
 public:
  // Starts a run: the header is written now. id and started are filled in
  // from the clock when empty.
  static Result<std::unique_ptr<RunJournal>> begin(FileSystem& own, const std::string& programFolder,
                                                   RunHeader header, std::int64_t cap = kDefaultQuarantineCap);

  ~RunJournal() override = default;

  void keep(FileSystem& fs, Change& change) override;
  void intend(const Change& change) override;
  void record(const Change& change) override { (void)change; }
  void failed(const Change& change) override;
  // A step that is no change of a drive (a host run's registry value, task
  // or process), written ahead as a line of its own; its undo reads it
  // back. stepFailed: the step written last was not made.
  void intendStep(const FlatObject& step);
  void stepFailed();
  // Writes the end line.
  Status end();

  const RunHeader& header() const { return m_header; }
  std::int64_t changeCount() const { return m_changeCount; }
  // The first failure to write the journal or the quarantine; the run goes
  // on regardless (the drive's repair does not wait for its record).
  Status status() const { return m_status; }

 private:
  RunJournal(FileSystem& own, std::string programFolder, RunHeader header, std::int64_t cap);
  void note(const Status& s) {
    if (!s && m_status) m_status = s;
  }
  void write(const std::string& line);
  // Makes room for bytes more of this drive's quarantine; false when the
  // cap cannot hold them even with every older pack of the drive gone.
  bool makeRoom(std::int64_t bytes);

  FileSystem& m_own;
  std::string m_folder;
  RunHeader m_header;
  std::int64_t m_cap;
  std::string m_journalPath;
  std::unique_ptr<FileAppender> m_out;
  std::string m_packName;
  std::unique_ptr<PackWriter> m_pack;
  bool m_olderKnown = false;
  std::vector<std::pair<std::string, std::int64_t>> m_olderPacks;  // this drive's, oldest first
  std::int64_t m_changeCount = 0;
  std::string m_line;
  Status m_status;
};

// Every run of the folder's journal, oldest first.
std::vector<RunRecord> readHistory(FileSystem& own, const std::string& programFolder);
// Marks a run as undone (a line appended to its journal).
Status markUndone(FileSystem& own, const std::string& programFolder, const std::string& id);
// The journal of a run, held open for undo to write its own steps ahead.
Result<std::unique_ptr<FileAppender>> openRunJournal(FileSystem& own, const std::string& programFolder,
                                                     const std::string& id);
// Empties the quarantine: every pack goes. The journals stay, so the
// history still tells what was done; their files can no longer come back.
Result<int> purgeQuarantine(FileSystem& own, const std::string& programFolder);

}  // namespace drivemend::safety
