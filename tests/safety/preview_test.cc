// The preview: the very same scan over a layer in memory. It must leave the
// drive and the program folder exactly as they were, and take exactly the
// steps the repair that follows takes.

#include <functional>

#include "drivemend/demo/demo_drive.h"
#include "safety_fixture.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

// Tests the in-memory layer that lets a scan run without touching the drive. The parameterized
// test infects a machine, scans it through the layer, then scans it for real and compares the
// recorded steps, so the preview has to come first. The overlay tests after it call the layer
// directly: later look-ups must reflect earlier changes, a moved folder must answer like a really
// moved one, and refusals must carry the error codes callers expect. Each case supplies a name for
// the test report and a function that fills the drive.
struct DriveCase {
  const char* name;
  std::function<void(TestMachine&)> infect;
};

class PreviewTest : public ::testing::TestWithParam<DriveCase> {};

TEST_P(PreviewTest, ChangesNothingAndAgreesWithTheRepair) {
  TestMachine m;
  GetParam().infect(m);
  TempDir work;
  // Taken after the infection and before either scan. These snapshots include write times, so even
  // rewriting a file with the same content would show.
  const auto driveBefore = exactSnapshot(m.folder('E'));
  const auto homeBefore = exactSnapshot(m.home());

  CollectedChanges preview;
  {
    safety::OverlayFileSystem layer(m.fs(), m.platform().env.codePage());
    // The journal sits on top of the layer: it records each step into preview while the layer
    // keeps the effect in memory. Declared second, it is destroyed before the layer it refers to.
    safety::JournalingFileSystem journaling(layer, preview);
    scanThrough(m, journaling, work.path());
  }
  EXPECT_EQ(driveBefore, exactSnapshot(m.folder('E'))) << "the preview changed the drive";
  EXPECT_EQ(homeBefore, exactSnapshot(m.home())) << "the preview left a report or list behind";

  CollectedChanges repair;
  {
    // The same wiring without the layer, so these steps reach the drive.
    safety::JournalingFileSystem journaling(m.fs(), repair);
    scanThrough(m, journaling, work.path());
  }
  // Without this, a scan that did nothing would pass the comparison below with two empty lists.
  EXPECT_NE(driveBefore, exactSnapshot(m.folder('E'))) << "the repair changed nothing: a test of nothing";
  EXPECT_EQ(stepsOf(repair.changes), stepsOf(preview.changes));
  const safety::ChangeGroups groups = safety::groupChanges(repair.changes);
  // Each group must have an entry, so agreement is shown for unhiding, deleting, renaming, tree
  // removal and planting on both drives.
  EXPECT_FALSE(groups.unhide.empty());
  EXPECT_FALSE(groups.remove.empty());
  EXPECT_FALSE(groups.rename.empty());
  EXPECT_FALSE(groups.removeTree.empty());
  EXPECT_FALSE(groups.plant.empty());
}

INSTANTIATE_TEST_SUITE_P(Drives, PreviewTest,
                         ::testing::Values(DriveCase{"EveryRule", infectWithEveryRule},
                                           DriveCase{"DemoDrive",
                                                     [](TestMachine& m) {
                                                       // ASSERT_TRUE can stand here because the lambda
                                                       // returns void, which gtest requires of a function
                                                       // that uses it.
                                                       ASSERT_TRUE(demo::makeDemoDrive(m.folder('E').string()));
                                                       Platform p = m.platform();
                                                       ASSERT_TRUE(demo::writeDemoVirusListIfMissing(p.fs, p.env));
                                                     }}),
                         [](const ::testing::TestParamInfo<DriveCase>& param) { return param.param.name; });

// The layer's own answers where the scan's steps build on each other: what
// was deleted is gone from every look-up, a moved folder is found at its new
// name with what it held, a made folder hides nothing of the drive.
TEST(OverlayTest, LaterLookUpsSeeEarlierChanges) {
  TestMachine m;
  m.file('E', "Docs/a.txt", "a", attr::Hidden);
  m.file('E', "Docs/b.txt", "b");
  m.folder('E', "Old");
  m.file('E', "Old/inner.txt", "i", attr::Hidden);
  safety::OverlayFileSystem layer(m.fs(), m.platform().env.codePage());

  ASSERT_TRUE(layer.setAttributes("E:\\Docs\\a.txt", 0));
  EXPECT_EQ("a.txt", layer.findFirst("E:\\Docs\\*", lookup::Normal)) << "unhidden, so a normal look-up finds it";
  // Deleted under another spelling: names in the layer ignore case, as on the drive, so a.txt has
  // to be gone as well.
  ASSERT_TRUE(layer.deleteFile("E:\\Docs\\A.TXT"));
  EXPECT_EQ("b.txt", layer.findFirst("E:\\Docs\\*.txt", lookup::All));
  // An empty name ends a search; b.txt was the single match left.
  EXPECT_EQ("", layer.findNext());
  EXPECT_EQ(ErrorCode::FileNotFound, layer.getAttributes("E:\\Docs\\a.txt").code());

  ASSERT_TRUE(layer.moveFolder("E:\\Old", "E:\\New"));
  EXPECT_EQ(ErrorCode::FileNotFound, layer.getAttributes("E:\\Old").code());
  // The attributes come along from the old place. The fallback 99 differs from Hidden, so a failed
  // look-up cannot pass.
  EXPECT_EQ(attr::Hidden, layer.getAttributes("E:\\New\\inner.txt").valueOr(99));
  EXPECT_EQ("inner.txt", layer.findFirst("E:\\New\\*", lookup::Files));
  ASSERT_TRUE(layer.deleteFile("E:\\New\\inner.txt"));
  // A deleted file must fail like a missing one and not be brought back by a change to its
  // attributes.
  EXPECT_EQ(ErrorCode::FileNotFound, layer.setAttributes("E:\\New\\inner.txt", 0).code());
  // Succeeds because inner.txt was deleted above; a folder that still holds something is refused,
  // as Docs is below.
  ASSERT_TRUE(layer.removeFolder("E:\\New"));

  ASSERT_TRUE(layer.createFolder("E:\\Docs\\Made"));
  EXPECT_EQ(ErrorCode::FileAlreadyExists, layer.createFolder("E:\\docs\\made").code());
  EXPECT_EQ(ErrorCode::PathFileAccessError, layer.removeFolder("E:\\Docs").code()) << "Docs still holds b.txt";
  Result<std::vector<std::string>> folders = layer.subFolders("E:\\Docs");
  ASSERT_TRUE(folders);
  EXPECT_EQ(std::vector<std::string>{"E:\\Docs\\Made"}, *folders);

  // Through it all the drive itself stayed as it was.
  EXPECT_TRUE(m.exists('E', "Docs/a.txt"));
  EXPECT_TRUE(m.exists('E', "Old/inner.txt"));
  EXPECT_FALSE(m.exists('E', "New"));
  EXPECT_FALSE(m.exists('E', "Docs/Made"));
  EXPECT_EQ(attr::Hidden, m.attributes('E', "Docs/a.txt"));
}

// The name repair moves folders the code page cannot reach to names it can:
// at the new name the layer must answer as the drive does after the move,
// though the drive's entry behind it still has the old name.
TEST(OverlayTest, AFolderMovedFromANameTheCodePageCannotReachAnswersAsTheMovedOne) {
  // Both machines start out the same. One folder is really moved and the other is moved in the
  // layer, so the first machine supplies the expected answers and no list of them is kept here.
  const auto infect = [](TestMachine& m) {
    m.folder('E', "Фото", attr::Hidden | attr::System);
    m.file('E', "Фото/pic.jpg", "pic", attr::Hidden);
    m.file('E', "Фото/notes.txt", "notes", attr::Hidden | attr::System);
    m.file('E', "Фото/plain.doc", "plain");
    m.file('E', "Фото/фото.txt", "unreachable");
    m.folder('E', "Фото/Sub", attr::Hidden);
  };
  TestMachine moved;
  infect(moved);
  ASSERT_TRUE(moved.fs().moveFolder("E:\\Фото", "E:\\New"));
  TestMachine layered;
  infect(layered);
  safety::OverlayFileSystem layer(layered.fs(), layered.platform().env.codePage());
  ASSERT_TRUE(layer.moveFolder("E:\\Фото", "E:\\New"));

  // Drains a search completely before returning, since findFirst and findNext share a position
  // inside the file system.
  const auto all = [](FileSystem& fs, const std::string& pattern, int filter) {
    std::vector<std::string> names;
    for (std::string name = fs.findFirst(pattern, filter); !name.empty(); name = fs.findNext()) names.push_back(name);
    return names;
  };
  const auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    for (const char* pattern : {"E:\\New\\*", "E:\\New\\*.*", "E:\\New\\*.jpg", "E:\\New\\", "E:\\New\\PIC.JPG",
                                "E:\\New\\????.txt", "E:\\New\\фото.txt"}) {
      for (const int filter : {lookup::Normal, lookup::All, lookup::Files}) {
        EXPECT_EQ(all(moved.fs(), pattern, filter), all(layer, pattern, filter)) << pattern << " " << filter;
      }
    }
    for (const char* path : {"E:\\New", "E:\\New\\pic.jpg", "E:\\New\\NOTES.TXT", "E:\\New\\Sub", "E:\\New\\plain.doc",
                             "E:\\New\\????.txt", "E:\\New\\фото.txt"}) {
      const Result<std::uint32_t> drive = moved.fs().getAttributes(path);
      const Result<std::uint32_t> seen = layer.getAttributes(path);
      // Success is compared apart from the value, as the fallback 99 below makes two failures look
      // equal.
      EXPECT_EQ(drive.isOk(), seen.isOk()) << path;
      EXPECT_EQ(drive.valueOr(99), seen.valueOr(99)) << path;
      EXPECT_EQ(moved.fs().fileLength(path).valueOr(-1), layer.fileLength(path).valueOr(-1)) << path;
    }
  };
  same("as moved");
  // The cast gives both list elements the same pointer type, which the loop needs. Each change
  // goes to both sides, so the second comparison starts from matching states.
  for (FileSystem* fs : {&moved.fs(), static_cast<FileSystem*>(&layer)}) {
    ASSERT_TRUE(fs->setAttributes("E:\\New\\pic.jpg", attr::Archive));
    // Clearing Hidden and System brings notes.txt into normal look-ups, so the layer must filter
    // by its own attributes and not by those still on the drive.
    ASSERT_TRUE(fs->setAttributes("E:\\New\\notes.txt", attr::Archive));
    ASSERT_TRUE(fs->deleteFile("E:\\New\\plain.doc"));
  }
  same("after changes inside it");
  EXPECT_TRUE(layered.exists('E', "Фото/plain.doc")) << "the drive itself stays";
  EXPECT_FALSE(layered.exists('E', "New"));
}

// A folder the layer makes is found by the same patterns as one the run
// makes on the drive: "?" is one character however many bytes it takes,
// "NAME.*" finds NAME only when NAME has no dot, and a pattern's last "."
// is a character to match before it means "a name without a dot".
TEST(OverlayTest, FoldersMadeInTheLayerMatchPatternsAsTheDrivesOwnDo) {
  TestMachine drive;
  TestMachine layered;
  // A folder of the drive's own, where the layer's names go after the
  // drive's.
  drive.folder('E', "Sub/Old");
  layered.folder('E', "Sub/Old");
  safety::OverlayFileSystem layer(layered.fs(), layered.platform().env.codePage());
  for (const char* name : {"ب", "A.B", "AB.", "Readme", "x.y.z", "Sub\\New"}) {
    ASSERT_TRUE(drive.fs().createFolder(std::string("E:\\") + name)) << name;
    ASSERT_TRUE(layer.createFolder(std::string("E:\\") + name)) << name;
  }

  const auto all = [](FileSystem& fs, const std::string& pattern) {
    std::vector<std::string> names;
    for (std::string name = fs.findFirst(pattern, lookup::All); !name.empty(); name = fs.findNext())
      names.push_back(name);
    return names;
  };
  for (const char* pattern : {"E:\\?", "E:\\??", "E:\\A*B.*", "E:\\A*.", "E:\\AB.", "E:\\README.*",
                              "E:\\readme", "E:\\*.Z", "E:\\X.*", "E:\\*.?", "E:\\*", "E:\\*.*",
                              "E:\\Sub\\*", "E:\\Sub\\?e?", "E:\\Sub\\*.", "E:\\Sub\\o*.*"}) {
    EXPECT_EQ(all(drive.fs(), pattern), all(layer, pattern)) << pattern;
  }
  EXPECT_FALSE(layered.exists('E', "Readme")) << "the drive itself stays";
}

TEST(OverlayTest, RefusesWhatTheDriveWouldRefuse) {
  TestMachine m;
  m.file('E', "locked.txt", "l", attr::ReadOnly);
  m.folder('E', "Folder");
  m.folder('E', "Taken");
  safety::OverlayFileSystem layer(m.fs(), m.platform().env.codePage());
  // The layer has to produce these errors itself, or the preview would list steps that fail in the
  // repair.
  EXPECT_EQ(ErrorCode::PermissionDenied, layer.deleteFile("E:\\locked.txt").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, layer.deleteFile("E:\\Folder").code());
  EXPECT_EQ(ErrorCode::FileNotFound, layer.deleteFile("E:\\missing.txt").code());
  // The target exists in another spelling, which still counts as taken.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, layer.moveFolder("E:\\Folder", "E:\\TAKEN").code());
  // A file given to moveFolder is reported as a missing path, the same code as for a folder made
  // under a missing parent.
  EXPECT_EQ(ErrorCode::PathNotFound, layer.moveFolder("E:\\locked.txt", "E:\\x").code());
  EXPECT_EQ(ErrorCode::PathNotFound, layer.createFolder("E:\\missing\\x").code());
}

}  // namespace
}  // namespace drivemend::test
