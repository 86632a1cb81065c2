// The journal, the quarantine and undo: a repaired drive put back entry for
// entry, never over what the user made since, never on another drive.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drivemend/safety/undo.h"
#include "safety_fixture.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// A repair of drive E: with its journal in the program folder.
safety::RunRecord journaledScan(TestMachine& m, const fs::path& work,
                                std::int64_t cap = safety::kDefaultQuarantineCap) {
  Platform p = m.platform();
  Result<std::unique_ptr<safety::RunJournal>> journal =
      safety::RunJournal::begin(p.fs, p.env.programFolder(), driveHeader(m), cap);
  EXPECT_TRUE(journal);
  if (!journal) return {};
  {
    safety::JournalingFileSystem journaling(p.fs, **journal);
    scanThrough(m, journaling, work);
  }
  EXPECT_TRUE((*journal)->end());
  for (const safety::RunRecord& run : safety::readHistory(p.fs, p.env.programFolder())) {
    if (run.header.id == (*journal)->header().id) return run;
  }
  ADD_FAILURE() << "the run is not in the history";
  return {};
}

safety::UndoReport undo(TestMachine& m, const safety::RunRecord& run, bool dryRun = false) {
  Platform p = m.platform();
  return safety::undoRun(p.fs, p.volumes, p.env.programFolder(), run, dryRun, p.env.codePage());
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(UndoTest, PutsEveryEntryBackWithItsAttributesContentAndTimes) {
  TestMachine m;
  infectWithEveryRule(m);
  TempDir work;
  const auto before = driveSnapshot(m.fs());
  const safety::RunRecord run = journaledScan(m, work.path());
  ASSERT_TRUE(run.ended);
  ASSERT_NE(before, driveSnapshot(m.fs()));

  // A dry run says what it would do and does nothing.
  const auto repaired = exactSnapshot(m.folder('E'));
  const safety::UndoReport dry = undo(m, run, true);
  EXPECT_EQ(repaired, exactSnapshot(m.folder('E')));

  const safety::UndoReport report = undo(m, run);
  EXPECT_FALSE(report.refused) << report.reason;
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
  EXPECT_EQ(dry.done, report.done);
  EXPECT_EQ(before, driveSnapshot(m.fs()));
}

// The scan changes the files of a folder after it has given it a new name;
// undo puts them back and the folder at its old name, with the time it was
// last written as it was.
TEST(UndoTest, AFolderGivenANewNameGetsBackItsNameItsFilesAndItsTimes) {
  TestMachine m;
  constexpr std::uint32_t kHS = attr::Hidden | attr::System;
  m.folder('E', "Фото", kHS);
  m.file('E', "Фото/own.jpg", "mine", kHS);
  m.file('E', "Фото/bad.exe", std::string(1500, 'v'), kHS);
  writeVirusList(m, {{"bad.exe", "1.5"}});
  TempDir work;
  const auto before = driveSnapshot(m.fs());
  const safety::RunRecord run = journaledScan(m, work.path());
  ASSERT_TRUE(run.ended);
  ASSERT_FALSE(m.exists('E', "Фото"));
  ASSERT_FALSE(m.exists('E', "____ Dador 42550/bad.exe"));

  const safety::UndoReport report = undo(m, run);
  EXPECT_FALSE(report.refused) << report.reason;
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
  EXPECT_EQ(before, driveSnapshot(m.fs()));
}

TEST(UndoTest, NeverOverwritesWhatIsThereAgain) {
  TestMachine m;
  infectWithEveryRule(m);
  TempDir work;
  const safety::RunRecord run = journaledScan(m, work.path());
  // The user saved a file of their own under a deleted file's name, and
  // made a folder where a removed tree was.
  m.file('E', "Photos.lnk", "the user's own");
  m.folder('E', "TEMP");

  const safety::UndoReport report = undo(m, run);
  EXPECT_EQ("the user's own", fileText(m.folder('E') / "Photos.lnk"));
  const auto skipped = [&](const std::string& line) {
    return std::find(report.skipped.begin(), report.skipped.end(), line) != report.skipped.end();
  };
  EXPECT_TRUE(skipped("E:\\Photos.lnk: exists again"));
  EXPECT_TRUE(skipped("E:\\TEMP: exists again"));
  // The rest came back all the same, into the folder that is there.
  EXPECT_EQ("t", fileText(m.folder('E') / "TEMP/y.tmp"));
  EXPECT_EQ("[autorun]", fileText(m.folder('E') / "autorun.inf"));
}

TEST(UndoTest, RefusesADriveThatIsNotTheOneTheRunChanged) {
  TestMachine m({DriveSpec('E', "removable", "STICK")});
  infectWithEveryRule(m);
  TempDir work;
  const safety::RunRecord run = journaledScan(m, work.path());
  const auto repaired = exactSnapshot(m.folder('E'));

  m.setDrives({DriveSpec('E', "removable", "OTHER")});
  const safety::UndoReport report = undo(m, run);
  EXPECT_TRUE(report.refused);
  EXPECT_NE(std::string::npos, report.reason.find("another drive")) << report.reason;
  EXPECT_TRUE(report.done.empty());
  EXPECT_EQ(repaired, exactSnapshot(m.folder('E')));
}

TEST(UndoTest, TheQuarantineKeepsToItsCapAndSaysWhatItDidNotKeep) {
  TestMachine m;
  m.file('E', "small.lnk", "0123456789");
  m.file('E', "bad.exe", std::string(1500, 'v'));
  writeVirusList(m, {{"bad.exe", "1.5"}});
  TempDir work;
  const safety::RunRecord first = journaledScan(m, work.path(), 1000);
  EXPECT_FALSE(m.exists('E', "bad.exe")) << "the rules delete it, kept or not";
  const auto deletion = [](const safety::RunRecord& run, const std::string& path) {
    for (const safety::Change& c : run.changes) {
      if (c.kind == safety::ChangeKind::Delete && c.path == path) return c;
    }
    ADD_FAILURE() << path << " was not deleted";
    return safety::Change{};
  };
  EXPECT_FALSE(deletion(first, "E:\\bad.exe").kept);
  EXPECT_EQ("over the quarantine's cap", deletion(first, "E:\\bad.exe").note);
  EXPECT_TRUE(deletion(first, "E:\\small.lnk").kept);
  const fs::path firstPack = m.home() / "quarantine" / (first.header.id + ".dmq");
  ASSERT_TRUE(fs::exists(firstPack));

  // A later run of the same drive that needs the room drops the older pack.
  m.file('E', "second.lnk", std::string(850, 's'));
  const safety::RunRecord second = journaledScan(m, work.path(), 1000);
  EXPECT_TRUE(deletion(second, "E:\\second.lnk").kept);
  EXPECT_FALSE(fs::exists(firstPack));

  const safety::UndoReport report = undo(m, first);
  EXPECT_NE(report.skipped.end(), std::find(report.skipped.begin(), report.skipped.end(),
                                            "E:\\small.lnk: its copy is no longer in the quarantine"));
  EXPECT_NE(report.skipped.end(),
            std::find(report.skipped.begin(), report.skipped.end(),
                      "E:\\bad.exe: was not kept (over the quarantine's cap)"));
  // Nothing in the quarantine carries a name that runs.
  for (const auto& entry : fs::directory_iterator(m.home() / "quarantine")) {
    EXPECT_EQ(".dmq", entry.path().extension()) << entry.path();
  }
}

TEST(UndoTest, AJournalCutShortStillUndoesWhatItHolds) {
  TestMachine m;
  m.file('E', "a.lnk", "a");
  m.file('E', "b.lnk", "b");
  m.file('E', "notes.txt", "n", attr::Hidden);
  TempDir work;
  const safety::RunRecord run = journaledScan(m, work.path());
  // A crash: the end line never written, the last line half written.
  const fs::path journal = m.home() / "journal" / (run.header.id + ".jsonl");
  std::string text = fileText(journal);
  const std::size_t endLine = text.rfind("{\"end\"");
  ASSERT_NE(std::string::npos, endLine);
  text.resize(endLine);
  const std::size_t lastLine = text.rfind('{');
  text.resize(lastLine + (text.size() - lastLine) / 2);
  std::ofstream(journal, std::ios::binary | std::ios::trunc) << text;

  const std::vector<safety::RunRecord> runs = safety::readHistory(m.fs(), m.home().string());
  ASSERT_EQ(1u, runs.size());
  EXPECT_FALSE(runs[0].ended);
  EXPECT_EQ(run.changes.size() - 1, runs[0].changes.size());
  const safety::UndoReport report = undo(m, runs[0]);
  EXPECT_TRUE(report.skipped.empty());
  EXPECT_EQ("a", fileText(m.folder('E') / "a.lnk"));
}

}  // namespace
}  // namespace drivemend::test
