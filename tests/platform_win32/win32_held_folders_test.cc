// What a listing of a drive's folder tells is kept for a moment within a
// scan's tick: the program's own changes show at once, another program's
// after that moment, and the folder cannot move away while it is held.
// Outside a tick nothing is held and every question looks afresh.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32_calls.h"
#include "win32_fixture.h"

namespace drivemend::test {
namespace {

class HeldFoldersTest : public Win32DriveTest {
 protected:
  // Lists the folder as the file list does, which holds it.
  void list(const std::string& folder) { (void)fs().findFirst(folder + "\\*.*", lookup::Files); }
  bool shown(const std::string& path) { return !fs().findFirst(path, lookup::Normal).empty(); }
  // Longer than anything listed is taken as listed.
  static void waitAMoment() { ::Sleep(80); }
};

// Within a tick and outside one alike.
class OwnChangesTest : public HeldFoldersTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnChangesTest, TheProgramsOwnChangesShowAtOnce) {
  std::optional<TickScope> tick;
  if (GetParam()) tick.emplace(fs());
  makeFile("F\\a.txt", "abc");
  makeFile("F\\b.txt", "defg");
  ASSERT_TRUE(::SetFileAttributesW(hostPath("F\\a.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  list("E:\\F");

  EXPECT_FALSE(shown("E:\\F\\a.txt"));
  ASSERT_TRUE(fs().setAttributes("E:\\F\\a.txt", attr::Archive));
  EXPECT_TRUE(shown("E:\\F\\a.txt"));
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, windowsAttributes("F\\a.txt"));
  ASSERT_TRUE(fs().setAttributes("E:\\F\\a.txt", attr::ReadOnly));
  EXPECT_EQ(ErrorCode::PermissionDenied, fs().deleteFile("E:\\F\\a.txt").code());
  ASSERT_TRUE(fs().setAttributes("E:\\F\\a.txt", 0));
  ASSERT_TRUE(fs().deleteFile("E:\\F\\a.txt"));
  EXPECT_FALSE(shown("E:\\F\\a.txt"));
  EXPECT_EQ(ErrorCode::FileNotFound, fs().fileLength("E:\\F\\a.txt").code());
  // A name the program removed is asked about anew: put back by another
  // program, it is there.
  makeFile("F\\a.txt", "back again");
  EXPECT_EQ(10, *fs().fileLength("E:\\F\\a.txt"));
  // Content the program writes is read afresh.
  ASSERT_TRUE(fs().appendFile("E:\\F\\b.txt", "hij"));
  EXPECT_EQ(7, *fs().fileLength("E:\\F\\b.txt"));

  // The folder held, and the drive's root, go and move as the program asks.
  list("E:\\");
  ASSERT_TRUE(fs().moveFolder("E:\\F", "E:\\G"));
  list("E:\\G");
  ASSERT_TRUE(fs().deleteFile("E:\\G\\a.txt"));
  ASSERT_TRUE(fs().deleteFile("E:\\G\\b.txt"));
  EXPECT_TRUE(fs().removeFolder("E:\\G"));
  EXPECT_FALSE(exists("G"));
}

INSTANTIATE_TEST_SUITE_P(Ticks, OwnChangesTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& inTick) {
  return std::string(inTick.param ? "InATick" : "OutsideATick");
});

TEST_F(HeldFoldersTest, WithinATickAnotherProgramsChangesShowAfterAMoment) {
  const TickScope tick(fs());
  makeFile("F\\a.txt", "abc");
  makeFile("F\\b.txt", "defg");
  list("E:\\F");
  // Answered from the listing: the questions of a scan about one file.
  const std::uint64_t before = win32::win32CallCount();
  EXPECT_TRUE(shown("E:\\F\\a.txt"));
  EXPECT_TRUE(fs().setAttributes("E:\\F\\a.txt", attr::Archive));
  EXPECT_TRUE(shown("E:\\F\\a.txt"));
  EXPECT_EQ(before, win32::win32CallCount());
  // But for the length, which is looked at again: the file as it is now,
  // and one found gone is asked about anew.
  makeFile("F\\a.txt", "abcd");
  EXPECT_EQ(4, *fs().fileLength("E:\\F\\a.txt"));
  std::filesystem::remove(hostPath("F\\b.txt"));
  EXPECT_EQ(ErrorCode::FileNotFound, fs().fileLength("E:\\F\\b.txt").code());
  EXPECT_FALSE(shown("E:\\F\\b.txt"));

  ASSERT_TRUE(::SetFileAttributesW(hostPath("F\\a.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  makeFile("F\\a.txt", "longer now");
  makeFile("F\\new.txt");
  waitAMoment();
  EXPECT_FALSE(shown("E:\\F\\a.txt"));
  EXPECT_EQ(10, *fs().fileLength("E:\\F\\a.txt"));
  EXPECT_TRUE(shown("E:\\F\\new.txt"));
  // And the write left out because the listing showed it done is made
  // again once another program has undone it.
  ASSERT_TRUE(fs().setAttributes("E:\\F\\a.txt", attr::Archive));
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, windowsAttributes("F\\a.txt"));
}

TEST_F(HeldFoldersTest, OutsideATickAnotherProgramsChangesShowAtOnce) {
  makeFile("F\\a.txt", "abc");
  makeFile("F\\b.txt", "defg");
  list("E:\\F");
  ASSERT_TRUE(shown("E:\\F\\a.txt"));
  ASSERT_EQ(4, *fs().fileLength("E:\\F\\b.txt"));

  std::filesystem::remove(hostPath("F\\a.txt"));
  EXPECT_FALSE(shown("E:\\F\\a.txt"));
  EXPECT_EQ(ErrorCode::FileNotFound, fs().fileLength("E:\\F\\a.txt").code());
  EXPECT_EQ(ErrorCode::FileNotFound, fs().setAttributes("E:\\F\\a.txt", attr::Archive).code());
  EXPECT_EQ(ErrorCode::FileNotFound, fs().deleteFile("E:\\F\\a.txt").code());

  makeFile("F\\b.txt", "longer now");
  ASSERT_TRUE(::SetFileAttributesW(hostPath("F\\b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(10, *fs().fileLength("E:\\F\\b.txt"));
  EXPECT_FALSE(shown("E:\\F\\b.txt"));
  // The write that the listing showed done is made: it is done no longer.
  ASSERT_TRUE(fs().setAttributes("E:\\F\\b.txt", attr::Archive));
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, windowsAttributes("F\\b.txt"));
  // Nor is the folder held.
  EXPECT_TRUE(::MoveFileW(hostPath("F").c_str(), hostPath("G").c_str()));
}

// The ways a folder held is let go of.
struct LetGo {
  const char* name;
  std::function<void(FileSystem&, std::optional<TickScope>&)> letGo;
};

class LetGoTest : public HeldFoldersTest, public ::testing::WithParamInterface<LetGo> {};

TEST_P(LetGoTest, AHeldFolderCannotMoveAway) {
  std::optional<TickScope> tick;
  tick.emplace(fs());
  makeFile("F\\a.txt");
  list("E:\\F");
  // Nobody can put a link in its place while questions are answered from
  // its listing.
  EXPECT_FALSE(::MoveFileW(hostPath("F").c_str(), hostPath("G").c_str()));
  EXPECT_TRUE(exists("F\\a.txt"));
  GetParam().letGo(fs(), tick);
  EXPECT_TRUE(::MoveFileW(hostPath("F").c_str(), hostPath("G").c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LetGoTest,
    ::testing::Values(LetGo{"DrivePoll", [](FileSystem& fs, std::optional<TickScope>&) { fs.release(); }},
                      LetGo{"TickEnd", [](FileSystem&, std::optional<TickScope>& tick) { tick.reset(); }}),
    [](const ::testing::TestParamInfo<LetGo>& way) { return std::string(way.param.name); });

}  // namespace
}  // namespace drivemend::test
