#pragma once
// The journal of one run and the quarantine of what it deleted, both in the
// program folder:
//   journal/RUN.jsonl   a header line, one line per change as it is made,
//                       an end line (a run cut short has none: its
//                       deletions, moves and removals are all there up to
//                       the cut, its attribute changes up to the last half
//                       second);
//   quarantine/RUN.dmq  the deleted files' bytes, one after another, each
//                       after a line naming it: nothing in it can be run by
//                       a double-click, and no name in it is executable.
// The quarantine of each drive is kept under a cap (1 GiB unless told
// otherwise): when a file would pass it, the oldest runs' packs of that
// drive go first; a file that alone passes what is left is still deleted as
// the rules say, and its line says it was not kept.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/platform/volumes.h"
#include "drivemend/safety/change.h"
#include "drivemend/safety/journaling_file_system.h"

namespace drivemend::safety {

inline constexpr int kJournalVersion = 1;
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
};

// The program folder's own paths, in the separator its spelling uses.
std::string ownPath(const std::string& programFolder, const std::string& relative);

class RunJournal final : public ChangeSink {
 public:
  // Starts a run: the header is written now. id and started are filled in
  // from the clock when empty.
  static Result<std::unique_ptr<RunJournal>> begin(FileSystem& own, const std::string& programFolder,
                                                   RunHeader header, std::int64_t cap = kDefaultQuarantineCap);

  ~RunJournal() override { flush(); }

  void keep(FileSystem& fs, Change& change) override;
  void record(const Change& change) override;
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
  void flush();
  // Makes room for bytes more of this drive's quarantine; false when the
  // cap cannot hold them even with every older pack of the drive gone.
  bool makeRoom(std::int64_t bytes);

  FileSystem& m_own;
  std::string m_folder;
  RunHeader m_header;
  std::int64_t m_cap;
  std::string m_journalPath;
  std::string m_packName;
  std::int64_t m_packSize = 0;
  bool m_olderKnown = false;
  std::vector<std::pair<std::string, std::int64_t>> m_olderPacks;  // this drive's, oldest first
  std::int64_t m_changeCount = 0;
  std::string m_buffer;   // for copying files into the pack
  std::string m_pending;  // lines not yet written
  std::chrono::steady_clock::time_point m_lastFlush = std::chrono::steady_clock::now();
  Status m_status;
};

// Every run of the folder's journal, oldest first.
std::vector<RunRecord> readHistory(FileSystem& own, const std::string& programFolder);
// Marks a run as undone (a line appended to its journal).
Status markUndone(FileSystem& own, const std::string& programFolder, const std::string& id);
// Empties the quarantine: every pack goes. The journals stay, so the
// history still tells what was done; their files can no longer come back.
Result<int> purgeQuarantine(FileSystem& own, const std::string& programFolder);

}  // namespace drivemend::safety
