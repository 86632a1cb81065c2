// Links of a drive letter: what they point to told, and made again at a
// free name as they were, nothing at their targets looked at or touched.

#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using Win32LinksTest = Win32DriveTest;

const LinkInfo::Kind kKinds[] = {LinkInfo::Kind::Symbolic, LinkInfo::Kind::SymbolicFolder, LinkInfo::Kind::Junction};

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
  for (const LinkInfo::Kind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const LinkInfo link{kind, "C:\\windows"};
    // Taken in any spelling.
    EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeLink("E:\\TAKEN.TXT", link).code());
    EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeLink("E:\\taken", link).code());
    EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeLink("E:\\", link).code());
    EXPECT_EQ(ErrorCode::PathNotFound, fs().makeLink("E:\\none\\link", link).code());
    // A target that is no path.
    EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\empty", LinkInfo{kind, ""}).code());
    EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\bad", LinkInfo{kind, "C:\\\xFF"}).code());
    EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\null", LinkInfo{kind, std::string("C:\\a\0b", 6)}).code());
  }
  // A junction names its place from the top of a drive.
  EXPECT_EQ(ErrorCode::InvalidArgument, fs().makeLink("E:\\up", LinkInfo{LinkInfo::Kind::Junction, "..\\x"}).code());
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
    LinkInfo link;
  } cases[] = {
      {"to-file", {LinkInfo::Kind::Symbolic, there + "\\file.txt"}},
      {"to-folder", {LinkInfo::Kind::SymbolicFolder, there + "\\precious"}},
      {"relative", {LinkInfo::Kind::Symbolic, "..\\autorun.inf"}},
      {"dangling", {LinkInfo::Kind::Symbolic, "C:\\nothing\\here"}},
      {"junction", {LinkInfo::Kind::Junction, there + "\\precious"}},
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
    const Result<LinkInfo> read = fs().readLink(path);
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

}  // namespace
}  // namespace drivemend::test
