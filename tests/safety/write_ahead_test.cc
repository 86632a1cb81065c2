// The journal is written ahead of the drive: each change is in the journal
// file before the drive sees it; a change the drive refuses is said to have
// failed; deleted links are kept as links; the quarantine holds nothing a
// scanner would know, and a damaged copy is never given back.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "drivemend/safety/flat_json.h"
#include "drivemend/safety/undo.h"
#include "safety_fixture.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// Gives the whole file byte for byte. A file that cannot be opened reads as an empty string, the
// same as an empty file, so callers compare contents and get no separate error.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The one journal of the program folder.
fs::path journalFile(TestMachine& m) {
  // Takes whichever entry the iterator yields first, so it names the right file only while the
  // folder holds a single journal. An empty folder gives an empty path, which fileText turns into
  // empty text; a missing folder throws.
  for (const auto& entry : fs::directory_iterator(m.home() / "journal")) return entry.path();
  return {};
}

// Stands between the journal and the drive: at each change the drive is
// about to see, the journal on disk must already end with it. It can also
// refuse the changes of one path, as a drive does.
class JournalWatcher final : public ForwardingFileSystem {
 public:
  // Reads m for the journal's place on disk and passes the operations on to real. Both are
  // references and must outlive the watcher.
  JournalWatcher(FileSystem& real, TestMachine& m) : ForwardingFileSystem(real), m_machine(m) {}

  Status setAttributes(const std::string& p, std::uint32_t a) override {
    // Setting what is there already changes nothing and needs no line.
    const Result<std::uint32_t> was = ForwardingFileSystem::getAttributes(p);
    // The Directory bit is masked because it is part of what is read and not of what is set: a
    // folder read as Directory|Hidden and set to Hidden stays as it was. This path returns before
    // watch, so such a call is neither counted nor refused.
    if (was && (*was & ~attr::Directory) == a) return ForwardingFileSystem::setAttributes(p, a);
    return watch("attributes", p, [&] { return ForwardingFileSystem::setAttributes(p, a); });
  }
  Status deleteFile(const std::string& p) override {
    return watch("delete", p, [&] { return ForwardingFileSystem::deleteFile(p); });
  }
  Status removeFolder(const std::string& p) override {
    return watch("remove-folder", p, [&] { return ForwardingFileSystem::removeFolder(p); });
  }
  Status createFolder(const std::string& p) override {
    return watch("create-folder", p, [&] { return ForwardingFileSystem::createFolder(p); });
  }
  Status moveFolder(const std::string& s, const std::string& d) override {
    // A move is journaled under its source, so that is the path compared; the destination is not
    // checked.
    return watch("move", s, [&] { return ForwardingFileSystem::moveFolder(s, d); });
  }

  std::string refused;  // a drive path whose changes are refused
  int checked = 0;
  std::vector<std::string> late;

 private:
  // A change that the drive then makes must have been journaled; one it
  // refuses (an entry the code page cannot reach) needs no line.
  Status watch(const std::string& op, const std::string& path, const std::function<Status()>& change) {
    // Anything that is not on a drive letter goes straight through, uncounted.
    if (!isDriveChange(path)) return change();
    // Read before the change runs, so that what is compared was already on disk when the drive had
    // not yet been touched. The file is opened anew, so a line still waiting in the writer's
    // buffer would not be seen and the change would count as late.
    const std::string journaled = lastLine();
    // The refusal comes in place of the change: the drive stays as it was, and the caller above
    // has a line in the journal for something that did not happen.
    if (path == refused) return ErrorCode::PermissionDenied;
    const Status done = change();
    if (!done) return done;
    ++checked;
    // An empty or half-written last line does not parse, and counts as late just as a line about
    // another change does.
    const std::optional<safety::FlatObject> line = safety::FlatObject::parse(journaled);
    if (!line || line->text("op") != op || line->text("path") != path) {
      late.push_back(op + " " + path + " after " + journaled);
    }
    return done;
  }
  // Drops the closing newline first, or the last line would come out empty: "a\nb\n" becomes
  // "a\nb", the newline is found at 1, and the text from 2 on is "b". With a single line there is
  // no newline left and the whole text is returned.
  std::string lastLine() {
    std::string text = fileText(journalFile(m_machine));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t end = text.rfind('\n');
    return text.substr(end == std::string::npos ? 0 : end + 1);
  }
  // Asks for something after the colon: "E:\\x" is a drive path, while "E:" alone and a host path
  // such as "/tmp/x" are not.
  static bool isDriveChange(const std::string& path) { return path.size() > 2 && path[1] == ':'; }
  TestMachine& m_machine;
};

// A scan of E: through the journal, with the watcher below it.
safety::RunRecord watchedScan(TestMachine& m, JournalWatcher& watcher, const fs::path& work) {
  // The journal is begun, ended and read back through p.fs and not through the watcher, so the
  // watcher sees the scan's own operations only. p is declared first because the journal is made
  // from its file system and must go before it.
  Platform p = m.platform();
  Result<std::unique_ptr<safety::RunJournal>> journal =
      safety::RunJournal::begin(p.fs, p.env.programFolder(), driveHeader(m));
  EXPECT_TRUE(journal);
  if (!journal) return {};
  {
    // The decorator uses both the watcher and the journal by reference; the inner block ends its
    // life before the journal is closed.
    safety::JournalingFileSystem journaling(watcher, **journal, p.env.codePage());
    scanThrough(m, journaling, work);
  }
  EXPECT_TRUE((*journal)->end());
  // The record is read back from disk, so the tests judge what a later undo would find and not
  // what the scan held in memory. With no run found, an empty record is returned after the failed
  // expectation.
  const std::vector<safety::RunRecord> runs = safety::readHistory(p.fs, p.env.programFolder());
  EXPECT_EQ(1u, runs.size());
  return runs.empty() ? safety::RunRecord{} : runs.back();
}

// Works on the machine's plain file system, without the watcher, so a path refused during the scan
// is not refused here.
safety::UndoReport undo(TestMachine& m, const safety::RunRecord& run) {
  Platform p = m.platform();
  return safety::undoRun(p.fs, p.volumes, p.env.programFolder(), run, false, p.env.codePage());
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(WriteAheadTest, EveryChangeIsInTheJournalBeforeTheDriveSeesIt) {
  TestMachine m;
  infectWithEveryRule(m);
  TempDir work;
  JournalWatcher watcher(m.fs(), m);
  // Taken after the infection and before the scan: this is the state the undo must bring back.
  const auto before = driveSnapshot(m.fs());
  const safety::RunRecord run = watchedScan(m, watcher, work.path());
  // Without a lower bound the check on late would also pass if the watcher had seen no change at
  // all.
  EXPECT_GT(watcher.checked, 20);
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(watcher.late.empty()) << "changed before it was journaled: " << watcher.late.front();
  const safety::UndoReport report = undo(m, run);
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
  EXPECT_EQ(before, driveSnapshot(m.fs()));
}

TEST(WriteAheadTest, AChangeTheDriveRefusedIsNoChangeOfTheRun) {
  TestMachine m;
  infectWithEveryRule(m);
  TempDir work;
  JournalWatcher watcher(m.fs(), m);
  watcher.refused = "E:\\notes.txt";
  const safety::RunRecord run = watchedScan(m, watcher, work.path());
  // The line for the refused change was already written and stays; this second line after it takes
  // it back. The loop below checks that the reader then leaves the pair out.
  EXPECT_NE(std::string::npos, fileText(journalFile(m)).find("{\"failed\":true}"));
  for (const safety::Change& c : run.changes) EXPECT_NE("E:\\notes.txt", c.path) << c.toObject().line();
  // The end line counts what was made.
  const std::string text = fileText(journalFile(m));
  // Searches from the back, as the end line closes the journal; the text from there to the next
  // newline is parsed as one object.
  const std::size_t end = text.rfind("{\"end\"");
  ASSERT_NE(std::string::npos, end);
  EXPECT_EQ(static_cast<std::int64_t>(run.changes.size()),
            safety::FlatObject::parse(text.substr(end, text.find('\n', end) - end))->number("changes"));
  const safety::UndoReport report = undo(m, run);
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
}

TEST(WriteAheadTest, DeletedLinksComeBackAsTheSameLinks) {
  TestMachine m;
  // The three links differ in kind: one to a sibling folder, one to an absolute path outside the
  // drive, and one that climbs with "..". The plain file a.tmp lies beside them to show that
  // contents and links are restored in the same undo.
  m.folder('E', "Music", attr::Hidden | attr::System);
  m.link('E', "Music.lnk", "Music");
  m.file('E', "TEMP/cache/a.tmp", "a");
  m.link('E', "TEMP/outside", "/etc");
  m.link('E', "TEMP/cache/up", "../../Music");
  TempDir work;
  JournalWatcher watcher(m.fs(), m);
  const safety::RunRecord run = watchedScan(m, watcher, work.path());
  ASSERT_FALSE(m.exists('E', "Music.lnk"));
  ASSERT_FALSE(m.exists('E', "TEMP"));
  // Three links are deleted, so exactly three changes may carry a link; a.tmp and the folders must
  // not.
  int links = 0;
  for (const safety::Change& c : run.changes) links += c.link ? 1 : 0;
  EXPECT_EQ(3, links);

  const safety::UndoReport report = undo(m, run);
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
  EXPECT_TRUE(has(report.done, "link E:\\Music.lnk -> Music"));
  // read_symlink gives the stored target text without following it, and throws if the entry is no
  // link. A restored copy of the target's contents, or a target rewritten as an absolute path,
  // would therefore not pass.
  EXPECT_EQ(fs::path("Music"), fs::read_symlink(m.folder('E') / "Music.lnk"));
  EXPECT_EQ(fs::path("/etc"), fs::read_symlink(m.folder('E') / "TEMP" / "outside"));
  EXPECT_EQ(fs::path("../../Music"), fs::read_symlink(m.folder('E') / "TEMP" / "cache" / "up"));
  EXPECT_EQ("a", fileText(m.folder('E') / "TEMP" / "cache" / "a.tmp"));
}

// A payload whose bytes a scanner would know.
const std::string kPayload = "drivemend-test-payload:" + std::string(64, 'P') + ":the-end";

// Keeps the machine and its folders alive together with what the scan left there, since run and
// pack are of use only while those folders exist.
struct Packed {
  TestMachine m;
  TempDir work;
  safety::RunRecord run;
  fs::path pack;
  safety::Change deletion;
};

std::unique_ptr<Packed> scanWithPayload() {
  auto p = std::make_unique<Packed>();
  // The payload is 23 + 64 + 8 = 95 bytes, so 1405 bytes of 'x' fill the file up to 1500.
  p->m.file('E', "bad.exe", kPayload + std::string(1500 - kPayload.size(), 'x'));
  p->m.file('E', "Photos.lnk", "shortcut");
  writeVirusList(p->m, {{"bad.exe", "1.5"}});
  JournalWatcher watcher(p->m.fs(), p->m);
  p->run = watchedScan(p->m, watcher, p->work.path());
  for (const safety::Change& c : p->run.changes) {
    // If bad.exe was not deleted, deletion stays a default Change; the tests therefore assert kept
    // before they use its pack and offset.
    if (c.kind == safety::ChangeKind::Delete && c.path == "E:\\bad.exe") p->deletion = c;
  }
  p->pack = p->m.home() / "quarantine" / p->deletion.pack;
  return p;
}

TEST(QuarantinePackTest, HoldsNoByteRunOfAFileAsItWasAndGivesItBackWhole) {
  auto p = scanWithPayload();
  ASSERT_TRUE(p->deletion.kept);
  EXPECT_EQ(64u, p->deletion.hash.size());
  const std::string pack = fileText(p->pack);
  // Sixteen is well inside the run of 64, so a plain copy of even a quarter of that run would be
  // found.
  EXPECT_EQ(std::string::npos, pack.find(std::string(16, 'P')));
  EXPECT_EQ(std::string::npos, pack.find("drivemend-test-payload"));
  EXPECT_EQ(std::string::npos, pack.find("shortcut"));
  const safety::UndoReport report = undo(p->m, p->run);
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
  EXPECT_EQ(kPayload + std::string(1500 - kPayload.size(), 'x'), fileText(p->m.folder('E') / "bad.exe"));
  EXPECT_EQ("shortcut", fileText(p->m.folder('E') / "Photos.lnk"));
}

TEST(QuarantinePackTest, ADamagedCopyIsNamedAndNothingOfItIsWritten) {
  auto p = scanWithPayload();
  ASSERT_TRUE(p->deletion.kept);
  std::string pack = fileText(p->pack);
  // Flips one bit and keeps the pack's length, so only the content can give the damage away. 700
  // is less than the 1500 bytes of bad.exe, which aims the flip at its copy and not at the
  // shortcut's.
  pack[static_cast<std::size_t>(p->deletion.offset) + 700] ^= 1;
  // The temporary stream closes at the end of the statement, so the damaged pack is on disk before
  // the undo reads it.
  std::ofstream(p->pack, std::ios::binary | std::ios::trunc) << pack;

  const safety::UndoReport report = undo(p->m, p->run);
  EXPECT_TRUE(has(report.skipped, "E:\\bad.exe: its copy in the quarantine is damaged"));
  EXPECT_FALSE(p->m.exists('E', "bad.exe"));
  EXPECT_EQ("shortcut", fileText(p->m.folder('E') / "Photos.lnk")) << "the other copies come back";
  // Looks for the name as a part of each file name, so that a partial copy left under a longer
  // name is caught too.
  for (const auto& entry : fs::directory_iterator(p->m.folder('E'))) {
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find("bad.exe")) << entry.path();
  }
}

// Journals and packs written before version 2: each change a line made
// after it, the bytes in the pack as they were.
TEST(QuarantinePackTest, AVersionOneRunIsStillUndone) {
  TestMachine m;
  m.file('E', "notes.txt", "n", attr::Archive);
  // The serial, label and total written below come from the machine's own drive, so that the
  // handmade journal describes the drive the undo will meet.
  const safety::RunHeader header = driveHeader(m);
  fs::create_directories(m.home() / "journal");
  fs::create_directories(m.home() / "quarantine");
  const std::string magic = "drivemend quarantine 1\n";
  // The copy follows two text lines: 23 bytes of magic and 35 of entry, so the offset put in the
  // journal is 58, where the 8 bytes of "shortcut" begin.
  const std::string entry = "{\"path\":\"E:\\\\Photos.lnk\",\"size\":8}\n";
  std::ofstream(m.home() / "quarantine" / "20250101-000000-E.dmq", std::ios::binary) << magic << entry << "shortcut";
  // The journal tells of changes already made: notes.txt is created with attribute 32 and was 2
  // before, and Photos.lnk is absent. Undoing must set the one back to hidden and create the other
  // from the pack.
  std::ofstream(m.home() / "journal" / "20250101-000000-E.jsonl", std::ios::binary)
      << "{\"journal\":1,\"run\":\"20250101-000000-E\",\"started\":\"2025-01-01T00:00:00Z\",\"kind\":\"scan\","
      << "\"drive\":\"E:\",\"serial\":\"" << header.identity.serial << "\",\"label\":\"" << header.identity.label
      << "\",\"fileSystem\":\"\",\"total\":" << header.total << "}\n"
      << "{\"op\":\"attributes\",\"path\":\"E:\\\\notes.txt\",\"before\":2,\"after\":32}\n"
      << "{\"op\":\"delete\",\"path\":\"E:\\\\Photos.lnk\",\"before\":32,\"size\":8,\"created\":0,\"written\":0,"
      << "\"accessed\":0,\"kept\":true,\"pack\":\"20250101-000000-E.dmq\",\"offset\":" << magic.size() + entry.size()
      << "}\n{\"end\":true,\"changes\":2}\n";

  const std::vector<safety::RunRecord> runs = safety::readHistory(m.fs(), m.home().string());
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(1, runs[0].version);
  const safety::UndoReport report = undo(m, runs[0]);
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
  EXPECT_EQ("shortcut", fileText(m.folder('E') / "Photos.lnk"));
  EXPECT_EQ(attr::Hidden, m.attributes('E', "notes.txt"));
}

}  // namespace
}  // namespace drivemend::test
