// The decisions the Win32 file system takes before it asks Windows anything.
// Links above all: Wine cannot make one (see wine_differences.md, "Symbolic
// links cannot be made"), so what the backend does on meeting one is put
// to these decisions here, with the attributes Windows gives each kind.

#include <gtest/gtest.h>

#include "path_rules.h"

namespace drivemend::win32 {
namespace {

constexpr std::uint32_t kReadOnly = 0x1, kHidden = 0x2, kSystem = 0x4, kDirectory = 0x10, kArchive = 0x20,
                        kNormal = 0x80, kReparse = 0x400, kCompressed = 0x800, kNotIndexed = 0x2000;

struct KindCase {
  const char* what;
  std::uint32_t attributes;
  EntryInfo::Kind kind;
  bool enter;
};

TEST(Win32PathRulesTest, AReparsePointIsALinkWhateverItLooksLike) {
  const KindCase cases[] = {
      {"file", kArchive, EntryInfo::Kind::File, false},
      {"normal file", kNormal, EntryInfo::Kind::File, false},
      {"hidden system folder", kDirectory | kHidden | kSystem, EntryInfo::Kind::Folder, true},
      {"compressed folder", kDirectory | kCompressed | kNotIndexed, EntryInfo::Kind::Folder, true},
      // A junction or a folder symbolic link: a folder that must not be entered.
      {"junction", kDirectory | kReparse, EntryInfo::Kind::Link, false},
      {"hidden junction", kDirectory | kReparse | kHidden | kSystem, EntryInfo::Kind::Link, false},
      // A file symbolic link.
      {"file link", kArchive | kReparse, EntryInfo::Kind::Link, false},
      // A folder where another volume is mounted.
      {"mount point", kDirectory | kReparse | kReadOnly, EntryInfo::Kind::Link, false},
      {"nothing there", kInvalidAttributes, EntryInfo::Kind::Link, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.attributes != kInvalidAttributes) {
      EXPECT_EQ(c.kind, kindOf(c.attributes));
    }
    EXPECT_EQ(c.enter, mayEnter(c.attributes));
  }
}

TEST(Win32PathRulesTest, OnlyTheProgramsBitsComeThrough) {
  EXPECT_EQ(0x37u, programAttributes(0x37 | kReparse | kCompressed | kNotIndexed | kNormal));
  EXPECT_EQ(0u, programAttributes(kNormal));
}

TEST(Win32PathRulesTest, NamesWindowsCanHold) {
  for (const char* good : {"a", "photo                    .exe", "RECYCLER", "照片", "trailing.", "CON", ".hidden"}) {
    EXPECT_TRUE(windowsName(good)) << good;
  }
  // ":" above all: "file.txt:stream" names a stream of a file, not a file.
  for (const char* bad : {"", ".", "..", "a:b", "a\\b", "a/b", "a*", "a?", "a\"b", "a<b", "a>b", "a|b", "tab\tname",
                          "bad\xFFutf8"}) {
    EXPECT_FALSE(windowsName(bad)) << bad;
  }
}

struct SplitCase {
  std::string path;
  ErrorCode error;  // InvalidArgument: no error
  PathParts::Kind kind;
  char drive;
  std::vector<std::string> names;
};

TEST(Win32PathRulesTest, PathsSplitIntoWhatTheyName) {
  const std::string own = "\\\\?\\C:\\Users\\sara\\AppData\\Local\\drivemend";
  const std::vector<SplitCase> cases = {
      {"e:\\", ErrorCode::InvalidArgument, PathParts::Kind::Drive, 'E', {}},
      {"E:", ErrorCode::InvalidArgument, PathParts::Kind::Drive, 'E', {}},
      {"E:\\Photos\\a.jpg", ErrorCode::InvalidArgument, PathParts::Kind::Drive, 'E', {"Photos", "a.jpg"}},
      {"E:/Photos//a.jpg", ErrorCode::InvalidArgument, PathParts::Kind::Drive, 'E', {"Photos", "a.jpg"}},
      {"E:\\a\\.\\b", ErrorCode::InvalidArgument, PathParts::Kind::Drive, 'E', {"a", "b"}},
      // ".." climbs, never above the drive's root.
      {"E:\\a\\..\\..\\..\\b", ErrorCode::InvalidArgument, PathParts::Kind::Drive, 'E', {"b"}},
      {"E:\\..\\Windows", ErrorCode::InvalidArgument, PathParts::Kind::Drive, 'E', {"Windows"}},
      {"E:\\file.txt:stream", ErrorCode::BadFileName, PathParts::Kind::Drive, 0, {}},
      {"E:\\a*", ErrorCode::BadFileName, PathParts::Kind::Drive, 0, {}},
      {own, ErrorCode::InvalidArgument, PathParts::Kind::Own, 0, {}},
      {own + "\\VS\\VS.exe", ErrorCode::InvalidArgument, PathParts::Kind::Own, 0, {"VS", "VS.exe"}},
      {own + "/File.txt", ErrorCode::InvalidArgument, PathParts::Kind::Own, 0, {"File.txt"}},
      {own + "\\..\\..\\secrets", ErrorCode::BadFileName, PathParts::Kind::Own, 0, {}},
      // A folder that merely begins like the program folder is not it.
      {own + "-other\\x", ErrorCode::PathNotFound, PathParts::Kind::Own, 0, {}},
      {"\\\\?\\C:\\Windows\\system32", ErrorCode::PathNotFound, PathParts::Kind::Own, 0, {}},
      {"\\\\server\\share\\x", ErrorCode::PathNotFound, PathParts::Kind::Own, 0, {}},
      {"\\Photos", ErrorCode::PathNotFound, PathParts::Kind::Own, 0, {}},
      {"marker", ErrorCode::InvalidArgument, PathParts::Kind::WorkingDirectory, 0, {"marker"}},
      {"sub\\marker", ErrorCode::BadFileName, PathParts::Kind::WorkingDirectory, 0, {}},
      {"..", ErrorCode::BadFileName, PathParts::Kind::WorkingDirectory, 0, {}},
      {"", ErrorCode::BadFileName, PathParts::Kind::WorkingDirectory, 0, {}},
      {std::string("E:\\a\0b", 6), ErrorCode::BadFileName, PathParts::Kind::Drive, 0, {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<PathParts> parts = splitPath(c.path, own);
    if (c.error != ErrorCode::InvalidArgument) {
      ASSERT_FALSE(parts);
      EXPECT_EQ(c.error, parts.code());
      continue;
    }
    ASSERT_TRUE(parts) << errorNumber(parts.code());
    EXPECT_EQ(c.kind, parts->kind);
    EXPECT_EQ(c.drive, parts->drive);
    EXPECT_EQ(c.names, parts->names);
  }
}

TEST(Win32PathRulesTest, ExtendedPathsTakeNamesAsTheyAre) {
  EXPECT_EQ(L"\\\\?\\E:\\", drivePath('E', {}));
  EXPECT_EQ(L"\\\\?\\E:\\a\\b c.", drivePath('E', {"a", "b c."}));
  EXPECT_EQ(L"\\\\?\\E:\\a", drivePath('E', {"a", "b"}, 1));
  EXPECT_EQ(L"\\\\?\\E:\\\x7167\x7247", drivePath('E', {"照片"}));
  EXPECT_EQ(L"\\\\?\\C:\\x", extendedPath(L"C:\\x"));
  EXPECT_EQ(L"\\\\?\\UNC\\server\\share\\x", extendedPath(L"\\\\server\\share\\x"));
  EXPECT_EQ(L"\\\\?\\C:\\x", extendedPath(L"\\\\?\\C:\\x"));
}

// Which entries of an access list let another account change the
// program's files; reading, attributes and rights meant only for what is
// made later do not.
TEST(Win32PathRulesTest, OnlyAllowedRightsToChangeCount) {
  constexpr std::uint8_t kAllowed = 0, kDenied = 1, kInherited = 0x10, kInheritOnly = 0x08, kObjectInherit = 0x01;
  struct Case {
    const char* what;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint32_t mask;
    bool changes;
  };
  const Case cases[] = {
      {"full control", kAllowed, 0, 0x1F01FF, true},
      {"modify (Wine's mode 0777 for everyone)", kAllowed, kInherited, 0x1301FF, true},
      {"read and execute (mode 0755)", kAllowed, 0, 0x1200A9, false},
      {"write data only", kAllowed, 0, 0x2, true},
      {"append data / add a sub-folder", kAllowed, 0, 0x4, true},
      {"delete a child", kAllowed, 0, 0x40, true},
      {"delete", kAllowed, 0, 0x10000, true},
      {"change the rights", kAllowed, 0, 0x40000, true},
      {"take ownership", kAllowed, 0, 0x80000, true},
      {"generic write", kAllowed, 0, 0x40000000, true},
      {"generic all", kAllowed, 0, 0x10000000, true},
      {"write attributes and extended attributes", kAllowed, 0, 0x110, false},
      {"for what is made later only", kAllowed, kInheritOnly | kObjectInherit, 0x1F01FF, false},
      {"a denial", kDenied, 0, 0x1F01FF, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.changes, aceAllowsChange(c.type, c.flags, c.mask)) << c.what;
}

}  // namespace
}  // namespace drivemend::win32
