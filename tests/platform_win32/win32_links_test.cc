// Links of a drive letter: what they point to told, and made again at a
// free name as they were, nothing at their targets looked at or touched.

#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using Win32LinksTest = Win32DriveTest;

const LinkTarget::Kind kKinds[] = {LinkTarget::Kind::Symbolic, LinkTarget::Kind::SymbolicFolder, LinkTarget::Kind::Junction};

TEST_F(Win32LinksTest, OnlyALinkHasATargetToTell) {
  makeFile("a.txt");
  makeFolder("Photos");
  const struct {
    const char* path;
    ErrorCode code;
  } cases[] = {
      {"E:\\a.txt", ErrorCode::PathFileAccessError},
      {"E:\\PHOTOS", ErrorCode::PathFileAccessError},
      {"E:\\", ErrorCode::PathFileAccessError},
      {"E:\\none", ErrorCode::FileNotFound},
      {"E:\\none\\x", ErrorCode::PathNotFound},
      {"E:\\a.txt\\x", ErrorCode::PathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.code, fs().readLink(c.path).code());
  }
}

TEST_F(Win32LinksTest, ALinkIsMadeOnlyAtAFreeNameAndToAPlaceItCanName) {
  makeFile("taken.txt", "mine");
  makeFile("Taken\\inner.txt", "also mine");
  for (const LinkTarget::Kind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const LinkTarget link{kind, "C:\\windows"};
    // Taken in any spelling.
    EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeLink("E:\\TAKEN.TXT", link).code());
    EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeLink("E:\\taken", link).code());
    EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeLink("E:\\", link).code());
    EXPECT_EQ(ErrorCode::PathNotFound, fs().makeLink("E:\\none\\link", link).code());
    // A target that is no path.
    EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\empty", LinkTarget{kind, ""}).code());
    EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\bad", LinkTarget{kind, "C:\\\xFF"}).code());
    EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\null", LinkTarget{kind, std::string("C:\\a\0b", 6)}).code());
  }
  // A junction names its place from the top of a drive.
  EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\up", LinkTarget{LinkTarget::Kind::Junction, "..\\x"}).code());
  EXPECT_EQ("mine", *fs().readFile("E:\\taken.txt"));
  EXPECT_EQ("also mine", *fs().readFile("E:\\Taken\\inner.txt"));
  const Result<std::vector<NamedEntry>> left = fs().listEntries("E:\\");
  ASSERT_TRUE(left);
  ASSERT_EQ(2u, left->size());
  EXPECT_EQ(EntryInfo::Kind::Folder, (*left)[0].info.kind);
  EXPECT_EQ(EntryInfo::Kind::File, (*left)[1].info.kind);
}

TEST_F(Win32LinksTest, LinksAreMadeAgainAsTheyWereOrRefusedWithNothingLeft) {
  TempDir outside;
  outside.write("precious/photo.jpg", "only copy");
  outside.write("file.txt", "only copy");
  const std::string there = outside.path().string();
  const struct {
    const char* name;
    LinkTarget link;
  } cases[] = {
      {"to-file", {LinkTarget::Kind::Symbolic, there + "\\file.txt"}},
      {"to-folder", {LinkTarget::Kind::SymbolicFolder, there + "\\precious"}},
      {"relative", {LinkTarget::Kind::Symbolic, "..\\autorun.inf"}},
      {"dangling", {LinkTarget::Kind::Symbolic, "C:\\nothing\\here"}},
      {"junction", {LinkTarget::Kind::Junction, there + "\\precious"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("E:\\") + c.name;
    const Status made = fs().makeLink(path, c.link);
    if (underWine()) {
      // See wine_differences.md, "Symbolic links cannot be made".
      EXPECT_EQ(ErrorCode::PermissionDenied, made.code());
      EXPECT_FALSE(exists(c.name));
      continue;
    }
    ASSERT_TRUE(made) << static_cast<int>(made.code());
    const Result<LinkTarget> read = fs().readLink(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(c.link.kind, read->kind);
    EXPECT_EQ(c.link.target, read->target);
    EXPECT_EQ(EntryInfo::Kind::Link, fs().entryInfo(path).valueOr(EntryInfo{}).kind);
    EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeLink(path, c.link).code());
    // Gone as an entry of its own, whatever it points to.
    ASSERT_TRUE(fs().deleteFile(path));
    EXPECT_EQ(ErrorCode::FileNotFound, fs().entryInfo(path).code());
  }
  for (const char* kept : {"precious/photo.jpg", "file.txt"}) {
    std::ifstream in(outside.path() / kept, std::ios::binary);
    EXPECT_EQ("only copy", std::string(std::istreambuf_iterator<char>(in), {})) << kept;
  }
  const Result<std::vector<NamedEntry>> left = fs().listEntries("E:\\");
  ASSERT_TRUE(left);
  EXPECT_TRUE(left->empty());
}

// What Wine shows of a Unix link to a folder on a drive: a reparse point
// in its folder's listing, but opened it is the folder it points to (see
// wine_differences.md, "A Unix link on a drive: a reparse point only in
// listings, or the file itself"). The backend must take it for a link from
// the listing and still touch nothing it opens through it.
TEST_F(Win32LinksTest, AUnixLinkToAFolderIsNeitherFollowedNorDeletedThroughWine) {
  if (!underWine()) GTEST_SKIP() << "Unix links are Wine's";
  TempDir outside;
  outside.mkdir("empty");
  outside.write("precious/photo.jpg", "only copy");
  const std::string outsideUnix = WineDrive::unixPath(outside.str());
  const std::string driveUnix = WineDrive::unixPath(drive.folder());
  ASSERT_FALSE(outsideUnix.empty());
  ASSERT_FALSE(driveUnix.empty());
  const char* const links[] = {"to-empty", "to-precious"};
  // The links go with the test, by Unix's hand: Windows' calls reach only
  // what they point to.
  const std::filesystem::path hostLinks[] = {hostPath(links[0]), hostPath(links[1])};
  struct Unplant {
    const std::string& driveUnix;
    const char* const* links;
    const std::filesystem::path* hostLinks;
    ~Unplant() {
      for (int i = 0; i < 2; ++i) runUnixUntil({"/bin/rm", driveUnix + "/" + links[i]}, hostLinks[i], false);
    }
  } unplant{driveUnix, links, hostLinks};
  for (const char* name : links) {
    const std::string target = outsideUnix + (name == links[0] ? "/empty" : "/precious");
    ASSERT_TRUE(runUnixUntil({"/bin/ln", "-s", target, driveUnix + "/" + name}, hostPath(name), true)) << name;
  }

  for (const char* name : links) {
    SCOPED_TRACE(name);
    const std::string path = std::string("E:\\") + name;
    ASSERT_EQ(EntryInfo::Kind::Link, fs().entryInfo(path).valueOr(EntryInfo{}).kind);
    // Wine has no reparse data to give for it.
    EXPECT_EQ(ErrorCode::PathFileAccessError, fs().readLink(path).code());
    EXPECT_EQ(ErrorCode::PathNotFound, fs().removeFolder(path).code());
    EXPECT_EQ(ErrorCode::PathFileAccessError, fs().deleteFile(path).code());
    EXPECT_EQ(ErrorCode::PathNotFound, fs().listEntries(path).code());
    EXPECT_EQ(ErrorCode::PathNotFound, fs().readFile(path + "\\photo.jpg").code());
    EXPECT_EQ(ErrorCode::PathNotFound, fs().deleteFile(path + "\\photo.jpg").code());
    EXPECT_EQ(EntryInfo::Kind::Link, fs().entryInfo(path).valueOr(EntryInfo{}).kind);
  }
  const Result<std::vector<std::string>> folders = fs().subFolders("E:\\");
  ASSERT_TRUE(folders);
  EXPECT_TRUE(folders->empty());
  EXPECT_TRUE(std::filesystem::is_directory(outside.path() / "empty"));
  std::ifstream photo(outside.path() / "precious" / "photo.jpg", std::ios::binary);
  EXPECT_EQ("only copy", std::string(std::istreambuf_iterator<char>(photo), {}));
}

}  // namespace
}  // namespace drivemend::test
