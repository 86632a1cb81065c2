// The container's name and the names its contents come back under.

#include "drivemend/safety/container.h"

#include <gtest/gtest.h>

#include "test_machine.h"

namespace drivemend::safety {
namespace {

// Pins three naming rules: which names look blank, how a free name is found beside existing
// entries, and how a path noted before the scan's folder moves is carried to the new place. The
// first and last work on plain strings, while the middle one looks at a drive built for the test.
// An underscore counts as blank; an empty name or a cut-off UTF-8 sequence does not.
TEST(ContainerTest, TellsBlankLookingNames) {
  const struct {
    const char* name;
    bool blank;
  } cases[] = {{" ", true},
               {"\xC2\xA0", true},
               {"_", true},
               {"\xE2\x80\x8B", true},
               {"\xE3\x80\x80\xC2\xA0 _", true},
               {"\xE2\x80\xAF", true},
               {"\xEF\xBB\xBF", true},
               {"", false},
               {"a", false},
               {" a ", false},
               {"\xC2", false},
               {"\xE2\x80\x90", false}};  // a hyphen shows
  for (const auto& c : cases) EXPECT_EQ(c.blank, isBlankLookingName(c.name)) << c.name;
}

TEST(ContainerTest, AFreeNameNeverTakesAnExistingOne) {
  test::TestMachine m;
  m.file('E', "a.docx");
  m.file('E', "a (2).docx");
  m.folder('E', "Music");
  m.file('E', ".profile");
  const struct {
    const char* name;
    bool folder;
    const char* free;
  } cases[] = {{"b.docx", false, "b.docx"},
               {"a.docx", false, "a (3).docx"},
               {"Music", true, "Music (2)"},
               {".profile", false, ".profile (2)"},
               {"Music.v1", true, "Music.v1"}};
  // With "a (2).docx" taken, "a.docx" becomes "a (3).docx". The leading dot of ".profile" starts
  // no extension, so its number goes last.
  for (const auto& c : cases) EXPECT_EQ(c.free, freeName(m.fs(), "E:", c.name, c.folder)) << c.name;
}

TEST(ContainerTest, PathsFollowTheFoldersTheScanMoved) {
  const std::vector<FolderMove> moves = {{"E:\\\xE3\x80\x80", "E:\\_ Dador 1"}, {"E:\\x", ""}};
  EXPECT_EQ("E:\\_ Dador 1", afterMoves("E:\\\xE3\x80\x80", moves));
  EXPECT_EQ("E:\\_ Dador 1\\a\\b.js", afterMoves("E:\\\xE3\x80\x80\\a\\b.js", moves));
  // The moved path must end at a backslash or at the end of the text, so a shared beginning is not
  // enough.
  EXPECT_EQ("E:\\\xE3\x80\x80x\\b.js", afterMoves("E:\\\xE3\x80\x80x\\b.js", moves)) << "a longer name is another";
  EXPECT_EQ("E:\\x\\y", afterMoves("E:\\x\\y", moves)) << "a move with no new path";
}

}  // namespace
}  // namespace drivemend::safety
