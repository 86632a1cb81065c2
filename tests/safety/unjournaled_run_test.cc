// A run without a journal goes through the same decorator, which then keeps
// nothing but what the deleted shortcuts said: the drive must end exactly as
// after a journaled repair, with the same shortcuts told, and no change may
// reach a sink that keeps none.

#include <algorithm>

#include "safety_fixture.h"
#include "shell_link_writer.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

// A sink that keeps nothing, and would show it if asked to.
class DroppedChanges final : public safety::ChangeSink {
 public:
  void record(const safety::Change& change) override { recorded.push_back(change); }
  bool recording() const override { return false; }
  std::vector<safety::Change> recorded;
};

std::vector<std::string> told(const std::vector<safety::DeletedShortcut>& shortcuts) {
  std::vector<std::string> lines;
  for (const safety::DeletedShortcut& s : shortcuts) {
    lines.push_back(s.path + (s.note.readable ? " -> " + s.note.target + " " + s.note.arguments
                                               : " unreadable: " + s.note.problem));
  }
  return lines;
}

TEST(UnjournaledRunTest, EndsAsTheJournaledRepairAndTellsTheSameShortcuts) {
  TestMachine journaled;
  TestMachine bare;
  for (TestMachine* m : {&journaled, &bare}) {
    infectWithEveryRule(*m);
    // A shortcut that can be read, beside the ones that cannot.
    ShellLinkSpec spec;
    spec.localBasePath = "E:\\RECYCLER\\run.exe";
    spec.arguments = "Photos";
    const std::string bytes = writeShellLink(spec, m->platform().env.codePage());
    m->file('E', "Fotos.lnk", bytes);
  }
  TempDir work;

  CollectedChanges kept;
  std::vector<std::string> keptShortcuts;
  {
    safety::JournalingFileSystem journaling(journaled.fs(), kept, journaled.platform().env.codePage());
    scanThrough(journaled, journaling, work.path());
    keptShortcuts = told(journaling.deletedShortcuts());
  }
  DroppedChanges dropped;
  std::vector<std::string> droppedShortcuts;
  {
    safety::JournalingFileSystem journaling(bare.fs(), dropped, bare.platform().env.codePage());
    scanThrough(bare, journaling, work.path());
    droppedShortcuts = told(journaling.deletedShortcuts());
  }
  ASSERT_FALSE(kept.changes.empty()) << "the repair changed nothing: a test of nothing";
  EXPECT_TRUE(dropped.recorded.empty());
  EXPECT_EQ(treeSnapshot(journaled.folder('E')), treeSnapshot(bare.folder('E')));
  ASSERT_EQ(3u, keptShortcuts.size());
  EXPECT_EQ(1, std::count_if(keptShortcuts.begin(), keptShortcuts.end(), [](const std::string& line) {
              return line.find("run.exe Photos") != std::string::npos;
            }));
  EXPECT_EQ(keptShortcuts, droppedShortcuts);
}

}  // namespace
}  // namespace drivemend::test
