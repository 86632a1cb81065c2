/*
 * Keeps one journal file per run, with one object on each line, and copies file contents into a
 * pack beside it under a size cap. begin() picks an unused id and writes the header; intend() then
 * writes each change, failed() takes the latest one back, and end() closes and syncs. Errors in
 * writing go to note(), and end() returns m_status. readHistory() turns the journals back into
 * records, which makeRoom() also uses to find older packs it may delete.
 */
#include "drivemend/safety/run_journal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace drivemend::safety {

namespace {


std::string twoDigits(unsigned v) {
  char buffer[8];
  // The remainder keeps the text at two characters, well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%02u", v % 100);
  return buffer;
}

struct Stamp {
  std::string id;   // 20261214-031500
  std::string iso;  // 2026-12-14T03:15:00Z
};

// Both forms come from one clock reading, so they cannot disagree. The zero-padded fields make ids
// sort as text in order of time, which readHistory() and the oldest-first deletion in makeRoom()
// depend on.
Stamp stampNow() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day ymd(day);
  const hh_mm_ss<seconds> time(now - day);
  const std::string y = std::to_string(static_cast<int>(ymd.year()));
  const std::string mo = twoDigits(static_cast<unsigned>(ymd.month()));
  const std::string d = twoDigits(static_cast<unsigned>(ymd.day()));
  const std::string h = twoDigits(static_cast<unsigned>(time.hours().count()));
  const std::string mi = twoDigits(static_cast<unsigned>(time.minutes().count()));
  const std::string s = twoDigits(static_cast<unsigned>(time.seconds().count()));
  return {y + mo + d + "-" + h + mi + s, y + "-" + mo + "-" + d + "T" + h + ":" + mi + ":" + s + "Z"};
}

// This is a journal's first line. readHistory() checks the version under "journal", and headerOf()
// reads the other fields back by the same keys, so the two functions must change together.
FlatObject headerObject(const RunHeader& h) {
  FlatObject o;
  o.set("journal", static_cast<std::int64_t>(kJournalVersion))
      .set("run", h.id)
      .set("started", h.started)
      .set("kind", h.kind)
      .set("drive", h.drive)
      .set("serial", h.identity.serial)
      .set("label", h.identity.label)
      .set("fileSystem", h.identity.fileSystem)
      .set("total", h.total);
  return o;
}

RunHeader headerOf(const FlatObject& o) {
  RunHeader h;
  h.id = o.text("run");
  h.started = o.text("started");
  h.kind = o.text("kind");
  h.drive = o.text("drive");
  h.identity.serial = o.text("serial");
  h.identity.label = o.text("label");
  h.identity.fileSystem = o.text("fileSystem");
  h.total = o.number("total");
  return h;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string packName(const std::string& id) { return id + ".dmq"; }

}  // namespace

// Tells which runs belong to the same drive. Without a serial the label and total stand in, as in
// "label:USB|1000"; the prefix keeps a label from matching a serial.
std::string RunHeader::driveKey() const {
  if (!identity.serial.empty()) return "serial:" + identity.serial;
  return "label:" + identity.label + "|" + std::to_string(total);
}

// The folder's first character decides the separator for the whole path: "/opt/app" with
// "journal/x" gives "/opt/app/journal/x", while "C:\App" gives "C:\App\journal\x".
std::string ownPath(const std::string& programFolder, const std::string& relative) {
  const char separator = !programFolder.empty() && programFolder[0] == '/' ? '/' : '\\';
  std::string path = programFolder;
  if (path.empty() || path.back() != separator) path += separator;
  for (const char c : relative) path += (c == '/' || c == '\\') ? separator : c;
  return path;
}

RunJournal::RunJournal(FileSystem& own, std::string programFolder, RunHeader header, std::int64_t cap)
    : m_own(own), m_folder(std::move(programFolder)), m_header(std::move(header)), m_cap(cap) {}

Result<std::unique_ptr<RunJournal>> RunJournal::begin(FileSystem& own, const std::string& programFolder,
                                                      RunHeader header, std::int64_t cap) {
  for (const char* folder : {"journal", "quarantine"}) {
    const std::string path = ownPath(programFolder, folder);
    if (!own.entryInfo(path)) {
      if (Status made = own.makeFolder(path); !made && made.code() != ErrorCode::FileAlreadyExists) return made.code();
    }
  }
  const Stamp stamp = stampNow();
  if (header.started.empty()) header.started = stamp.iso;
  const std::string base = header.id.empty() ? stamp.id + "-" + header.drive.substr(0, 1) : header.id;
  header.id = base;
  // If "20261214-031500-E" is taken, "20261214-031500-E-2" is tried, then "-3" and so on. Without
  // this a second run in the same second would append to the first one's journal.
  for (int n = 2; own.entryInfo(ownPath(programFolder, "journal/" + header.id + ".jsonl")); ++n) {
    header.id = base + "-" + std::to_string(n);
  }
  std::unique_ptr<RunJournal> journal(new RunJournal(own, programFolder, header, cap));
  journal->m_journalPath = ownPath(programFolder, "journal/" + header.id + ".jsonl");
  journal->m_packName = packName(header.id);
  Result<std::unique_ptr<FileAppender>> out = own.openAppender(journal->m_journalPath);
  if (!out) return out.code();
  journal->m_out = std::move(out.value());
  // The header has to be written before anything else, because readHistory() takes the first line
  // it can parse for it.
  if (Status written = journal->m_out->append(headerObject(header).line() + "\n"); !written) {
    return written.code();
  }
  return journal;
}

// With a cap of 100, a current pack of 20, older packs of 50 and 25 and a request for 30, the
// total of 125 is too much. The oldest pack is deleted, which brings it to 75, and the answer is
// true.
bool RunJournal::makeRoom(std::int64_t bytes) {
  const std::int64_t packSize = m_pack ? m_pack->size() : 0;
  // If this run's pack would exceed the cap by itself, the answer comes before any older pack is
  // deleted in vain.
  if (packSize + bytes > m_cap) return false;
  // The older packs of this drive, oldest first, learnt once a run: the
  // history is read again for nothing else.
  if (!m_olderKnown) {
    m_olderKnown = true;
    const std::string mine = m_header.driveKey();
    for (const RunRecord& run : readHistory(m_own, m_folder)) {
      // Other drives' packs are neither counted nor deleted, so the cap holds for each drive
      // separately.
      if (run.header.id == m_header.id || run.header.driveKey() != mine) continue;
      Result<EntryInfo> pack = m_own.entryInfo(ownPath(m_folder, "quarantine/" + packName(run.header.id)));
      if (pack) m_olderPacks.emplace_back(run.header.id, pack->size);
    }
  }
  std::int64_t used = packSize;
  for (const auto& older : m_olderPacks) used += older.second;
  while (used + bytes > m_cap && !m_olderPacks.empty()) {
    const auto [id, size] = m_olderPacks.front();
    // A pack that cannot be deleted stays in the total, so the answer after the break is false.
    if (!m_own.deleteFile(ownPath(m_folder, "quarantine/" + packName(id)))) break;
    m_olderPacks.erase(m_olderPacks.begin());
    used -= size;
  }
  return used + bytes <= m_cap;
}

// Copies the file's content into the pack and records in the change where it lies. On each early
// return kept is false and the change's note gives the reason.
void RunJournal::keep(FileSystem& fs, Change& change) {
  change.kept = false;
  FlatObject entry;
  entry.set("path", change.path).set("size", change.info.size);
  // The cap counts every byte the pack grows by, its own lines included.
  const std::int64_t growth = change.info.size + static_cast<std::int64_t>(entry.line().size() + 1) +
                              (m_pack ? 0 : PackWriter::headerBytes());
  if (!makeRoom(growth)) {
    change.note = "over the quarantine's cap";
    return;
  }
  Result<std::unique_ptr<FileReader>> reader = fs.openFile(change.path);
  if (!reader) {
    change.note = "could not be read";
    return;
  }
  // The pack is started only once a file has been opened, so a run that keeps nothing creates
  // none.
  if (!m_pack) {
    Result<std::unique_ptr<PackWriter>> pack = PackWriter::start(m_own, ownPath(m_folder, "quarantine/" + m_packName));
    if (!pack) {
      note(pack.code());
      change.note = "the quarantine could not be written";
      return;
    }
    m_pack = std::move(pack.value());
  }
  bool readFailed = false;
  Result<PackWriter::Kept> kept = m_pack->add(**reader, change.path, change.info.size, readFailed);
  if (!kept) {
    // A failure to read concerns this one file and stays in its note; a failure to write is passed
    // to note() as well, as it concerns the journal's own storage.
    if (!readFailed) note(kept.code());
    change.note = readFailed ? "could not be read" : "the quarantine could not be written";
    return;
  }
  // The size actually stored replaces the earlier one, as the file may have changed since it was
  // listed.
  change.info.size = kept->size;
  change.kept = true;
  change.pack = m_packName;
  change.offset = kept->offset;
  change.hash = kept->hash;
}

void RunJournal::write(const std::string& line) {
  if (!m_out) return;
  note(m_out->append(line));
}

void RunJournal::intend(const Change& change) {
  ++m_changeCount;
  m_line = change.toObject(true).line();
  m_line += '\n';
  write(m_line);
}

// Has to be called before the next intend(), because readHistory() answers this line by removing
// the latest change it has read.
void RunJournal::failed(const Change& change) {
  (void)change;
  --m_changeCount;
  write("{\"failed\":true}\n");
}

void RunJournal::intendStep(const FlatObject& step) {
  ++m_changeCount;
  write(step.line() + "\n");
}

void RunJournal::stepFailed() {
  --m_changeCount;
  write("{\"stepFailed\":true}\n");
}

Status RunJournal::end() {
  FlatObject o;
  // The count is net of refusals: three changes announced and one failed give 2.
  o.set("end", true).set("changes", m_changeCount);
  write(o.line() + "\n");
  // A run that ended is on the disk itself, not only in the system's
  // cache: a power cut after it loses nothing of it.
  if (m_pack) note(m_pack->sync());
  if (m_out) note(m_out->sync());
  return m_status;
}

// Skips what it cannot use, be it an unreadable file or a line that does not parse, so one damaged
// journal does not hide the others. A missing journal folder gives an empty history.
std::vector<RunRecord> readHistory(FileSystem& own, const std::string& programFolder) {
  std::vector<RunRecord> runs;
  Result<std::vector<NamedEntry>> names = own.listEntries(ownPath(programFolder, "journal"));
  if (!names) return runs;
  for (const NamedEntry& entry : *names) {
    if (entry.info.kind != EntryInfo::Kind::File || !endsWith(entry.name, ".jsonl")) continue;
    Result<std::string> text = own.readFile(ownPath(programFolder, "journal/" + entry.name));
    if (!text) continue;
    RunRecord run;
    bool headed = false;
    std::size_t start = 0;
    while (start < text->size()) {
      std::size_t end = text->find('\n', start);
      // A line without its end is the one a crash cut short: not a change.
      if (end == std::string::npos) break;
      const std::optional<FlatObject> line = FlatObject::parse(std::string_view(*text).substr(start, end - start));
      start = end + 1;
      if (!line) continue;
      if (!headed) {
        const std::int64_t version = line->number("journal");
        // Any other version ends the reading before headed is set, so that journal yields no
        // record.
        if (version != 1 && version != kJournalVersion) break;
        run.version = static_cast<int>(version);
        run.header = headerOf(*line);
        headed = true;
      } else if (line->has("end")) {
        run.ended = true;
      } else if (line->has("undone")) {
        run.undone = true;
      } else if (line->has("failed")) {
        // The change written just before was refused by the drive.
        if (!run.changes.empty()) run.changes.pop_back();
      } else if (line->has("undoing")) {
        // A later line overwrites an earlier one, leaving the last undo step that was written.
        run.undoStep = line->number("undoing", -1);
      } else if (std::optional<Change> change = Change::fromObject(*line)) {
        run.changes.push_back(*change);
      }
    }
    if (headed && !run.header.id.empty()) runs.push_back(std::move(run));
  }
  std::sort(runs.begin(), runs.end(),
            [](const RunRecord& a, const RunRecord& b) { return a.header.id < b.header.id; });
  return runs;
}

Status markUndone(FileSystem& own, const std::string& programFolder, const std::string& id) {
  FlatObject o;
  // readHistory() looks only for the presence of this key; the time is there for information.
  o.set("undone", stampNow().iso);
  return own.appendFile(ownPath(programFolder, "journal/" + id + ".jsonl"), o.line() + "\n");
}

Result<std::unique_ptr<FileAppender>> openRunJournal(FileSystem& own, const std::string& programFolder,
                                                     const std::string& id) {
  return own.openAppender(ownPath(programFolder, "journal/" + id + ".jsonl"));
}

// Deletes packs but leaves the journals, so changes recorded there still name packs that are gone.
// A missing folder counts as 0 removed. The first failure ends the work with its error, and packs
// deleted before it stay deleted.
Result<int> purgeQuarantine(FileSystem& own, const std::string& programFolder) {
  Result<std::vector<NamedEntry>> names = own.listEntries(ownPath(programFolder, "quarantine"));
  if (!names) {
    if (names.code() == ErrorCode::FileNotFound || names.code() == ErrorCode::PathNotFound) return 0;
    return names.code();
  }
  int removed = 0;
  for (const NamedEntry& entry : *names) {
    if (entry.info.kind != EntryInfo::Kind::File || !endsWith(entry.name, ".dmq")) continue;
    if (Status s = own.deleteFile(ownPath(programFolder, "quarantine/" + entry.name)); !s) return s.code();
    ++removed;
  }
  return removed;
}

}  // namespace drivemend::safety
