// The Win32 file system on a real drive letter of Wine.

#include <vector>

#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using Win32FileSystemTest = Win32DriveTest;

// Exercises lookups, attributes, deletion, folders, long paths and relative names on drive E,
// mostly by acting through the platform and checking the disk through the fixture's host paths.
// The helper gathers a whole lookup into a list. findNext takes no pattern, so the file system
// itself keeps the running lookup; the helper follows it to the empty name that ends it before
// another begins. Filters and the order of names can then be checked as plain list comparisons.
std::vector<std::string> lookup(FileSystem& fs, const std::string& pattern, int filter) {
  std::vector<std::string> names;
  for (std::string name = fs.findFirst(pattern, filter); !name.empty(); name = fs.findNext()) names.push_back(name);
  return names;
}

TEST_F(Win32FileSystemTest, TheLookupFiltersByAttributesInNameOrder) {
  makeFile("b.txt");
  makeFile("A.lnk");
  makeFile("secret.sys");
  makeFile("hidden.dat");
  makeFolder("Photos");
  // Attributes are set only after the files are made, one with both bits and one with Hidden
  // alone, so that each kind is seen to be filtered.
  ASSERT_TRUE(fs().setAttributes("E:\\secret.sys", attr::Hidden | attr::System));
  ASSERT_TRUE(fs().setAttributes("E:\\hidden.dat", attr::Hidden));
  ASSERT_TRUE(fs().setAttributes("E:\\Photos", attr::Hidden | attr::System));

  EXPECT_EQ((std::vector<std::string>{"A.lnk", "b.txt"}), lookup(fs(), "E:\\*.*", lookup::Normal));
  // A drive's root has no "." and "..".
  EXPECT_EQ((std::vector<std::string>{"A.lnk", "b.txt", "hidden.dat", "Photos", "secret.sys"}),
            lookup(fs(), "E:\\", lookup::All));
  // Files leaves out the folder but still shows hidden and system files. The order ignores case:
  // in the list above "Photos" stands between "hidden.dat" and "secret.sys", where a byte order
  // would put it before "b.txt".
  EXPECT_EQ((std::vector<std::string>{"A.lnk", "b.txt", "hidden.dat", "secret.sys"}),
            lookup(fs(), "E:\\*", lookup::Files));
  EXPECT_EQ((std::vector<std::string>{"A.lnk"}), lookup(fs(), "e:\\*.LNK", lookup::All));
  // One name, in any case, comes back as stored.
  EXPECT_EQ((std::vector<std::string>{"Photos"}), lookup(fs(), "E:\\PHOTOS", lookup::All));
  // The filter holds for an exact name as well: Photos exists, but Normal does not show a hidden
  // system folder.
  EXPECT_TRUE(lookup(fs(), "E:\\PHOTOS", lookup::Normal).empty());
  makeFile("Photos\\x.jpg");
  // Below the root the listing does begin with "." and "..".
  EXPECT_EQ((std::vector<std::string>{".", "..", "x.jpg"}), lookup(fs(), "E:\\Photos\\*", lookup::All));
}

TEST_F(Win32FileSystemTest, NamesOutsideTheCodePageAreShownWithQuestionMarksAndNeverReached) {
  makeFile("照片.jpg", "far east");
  makeFile("صورة.jpg", "arabic");
  // The Arabic code page shows the Arabic name, not the Chinese one; the
  // order is that of the names as stored.
  EXPECT_EQ((std::vector<std::string>{"صورة.jpg", "??.jpg"}), lookup(fs(), "E:\\*.jpg", lookup::All));
  // BadFileName, not FileNotFound: the name is refused because the code page cannot hold it,
  // although the file is there.
  EXPECT_EQ(ErrorCode::BadFileName, fs().getAttributes("E:\\照片.jpg").code());
  EXPECT_EQ(ErrorCode::BadFileName, fs().deleteFile("E:\\照片.jpg").code());
  // "?" is a wildcard, never the name shown.
  EXPECT_EQ(ErrorCode::BadFileName, fs().deleteFile("E:\\??.jpg").code());
  EXPECT_TRUE(exists("照片.jpg"));
  // The length is that of the content: "arabic" has 6 bytes.
  EXPECT_EQ(6, *fs().fileLength("E:\\صورة.jpg"));
  // The Unicode operations reach it.
  EXPECT_EQ("far east", *fs().readFile("E:\\照片.jpg"));
}

TEST_F(Win32FileSystemTest, DeletingAndRemovingKeepTheirRefusals) {
  makeFile("locked.exe");
  makeFolder("Folder\\inner");
  ASSERT_TRUE(fs().setAttributes("E:\\locked.exe", attr::ReadOnly | attr::Hidden));
  // The read-only bit blocks the deletion; further down the same file goes once its attributes are
  // cleared.
  EXPECT_EQ(ErrorCode::PermissionDenied, fs().deleteFile("E:\\locked.exe").code());
  EXPECT_TRUE(exists("locked.exe"));
  EXPECT_EQ(ErrorCode::PermissionDenied, fs().deleteFile("E:\\Folder").code());
  // A missing last name gives FileNotFound, a missing folder on the way to it gives PathNotFound.
  EXPECT_EQ(ErrorCode::FileNotFound, fs().deleteFile("E:\\missing").code());
  EXPECT_EQ(ErrorCode::PathNotFound, fs().deleteFile("E:\\missing\\x").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, fs().removeFolder("E:\\").code());
  EXPECT_EQ(ErrorCode::PathFileAccessError, fs().removeFolder("E:\\Folder").code());  // not empty
  // The inner folder has to go first, since a folder that is not empty is refused. After that the
  // outer one can be removed, here named in another case.
  ASSERT_TRUE(fs().removeFolder("E:\\Folder\\inner"));
  ASSERT_TRUE(fs().removeFolder("E:\\FOLDER"));
  EXPECT_FALSE(exists("Folder"));
  ASSERT_TRUE(fs().setAttributes("E:\\locked.exe", 0));
  ASSERT_TRUE(fs().deleteFile("E:\\LOCKED.EXE"));
  EXPECT_FALSE(exists("locked.exe"));
  // Nothing above the drive's root is reachable through "..".
  EXPECT_EQ(ErrorCode::FileNotFound, fs().deleteFile("E:\\..\\..\\locked.exe").code());
}

TEST_F(Win32FileSystemTest, AttributesGoOnAndComeOffTheEntry) {
  makeFile("a.txt");
  makeFolder("F");
  ASSERT_TRUE(fs().setAttributes("E:\\a.txt", attr::Hidden | attr::System | attr::ReadOnly));
  EXPECT_EQ(attr::Hidden | attr::System | attr::ReadOnly,
            *fs().getAttributes("E:\\a.txt") & (attr::Hidden | attr::System | attr::ReadOnly));
  // Asks Windows directly, so a platform that merely remembered the bits would fail. The mask 7 is
  // read-only 1, hidden 2 and system 4.
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY),
            windowsAttributes("a.txt") & 7);
  ASSERT_TRUE(fs().setAttributes("E:\\a.txt", 0));
  EXPECT_EQ(0u, *fs().getAttributes("E:\\a.txt") & 7u);
  ASSERT_TRUE(fs().setAttributes("E:\\F", attr::Hidden | attr::System));
  // The mask 0x17 adds the directory bit 0x10 to those three. That bit was not passed to
  // setAttributes, yet it has to remain.
  EXPECT_EQ(attr::Hidden | attr::System | attr::Directory, *fs().getAttributes("E:\\F") & 0x17u);
  EXPECT_EQ(ErrorCode::FileNotFound, fs().setAttributes("E:\\none", attr::Hidden).code());
}

TEST_F(Win32FileSystemTest, FoldersAreListedMovedAndCountedWithinTheDrive) {
  makeFolder("b");
  makeFolder("A");
  makeFile("A\\one");
  makeFile("A\\two");
  makeFile("file");
  const Result<std::vector<std::string>> folders = fs().subFolders("e:\\");
  ASSERT_TRUE(folders);
  // The letter comes back in upper case although "e:\" was asked for, the names are full paths,
  // and the plain file is left out.
  EXPECT_EQ((std::vector<std::string>{"E:\\A", "E:\\b"}), *folders);
  ASSERT_TRUE(fs().moveFolder("E:\\a", "E:\\Renamed"));
  EXPECT_TRUE(exists("Renamed\\one"));
  EXPECT_TRUE(exists("Renamed\\two"));
  // Nothing is ever replaced, and nothing leaves the drive.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().moveFolder("E:\\Renamed", "E:\\B").code());
  // The source exists and the target differs only by its drive, which alone is reason enough to
  // refuse.
  EXPECT_EQ(ErrorCode::InvalidArgument, fs().moveFolder("E:\\Renamed", "C:\\Renamed").code());
  // The source is a file, and moveFolder does not accept it as a folder.
  EXPECT_EQ(ErrorCode::PathNotFound, fs().moveFolder("E:\\file", "E:\\other").code());
  // A colon is not allowed within a Windows file name.
  EXPECT_EQ(ErrorCode::BadFileName, fs().moveFolder("E:\\Renamed", "E:\\a:b").code());
  // After all the refused moves the folder still stands under its last good name.
  EXPECT_TRUE(exists("Renamed"));
}

TEST_F(Win32FileSystemTest, FoldersAreMadeOnlyWhereNothingStands) {
  makeFile("taken");
  ASSERT_TRUE(fs().createFolder("E:\\New"));
  EXPECT_TRUE(std::filesystem::is_directory(hostPath("New")));
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().createFolder("E:\\NEW").code());
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().createFolder("E:\\taken").code());
  // The root counts as something that already stands there.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().createFolder("E:\\").code());
  EXPECT_EQ(ErrorCode::BadFileName, fs().createFolder("E:\\what?").code());
}

TEST_F(Win32FileSystemTest, LongPathsWork) {
  // Far past MAX_PATH: each name on the way is 100 characters.
  std::string relative;
  // Five names of 100 characters and four separators make 504, and "E:\" brings the path to 507,
  // against a MAX_PATH of 260.
  for (int i = 0; i < 5; ++i) relative += (relative.empty() ? "" : "\\") + std::string(100, static_cast<char>('a' + i));
  const std::string path = "E:\\" + relative;
  std::string made = "E:";
  for (int i = 0; i < 5; ++i) {
    // Each pass goes one level deeper, so a parent exists before its child. The length grows by
    // 101 from 103 to 204 and 305, so the third folder is the first beyond the limit.
    made += "\\" + std::string(100, static_cast<char>('a' + i));
    ASSERT_TRUE(fs().createFolder(made)) << made.size();
  }
  ASSERT_TRUE(fs().writeFile(path + "\\file.txt", "deep"));
  EXPECT_EQ("deep", *fs().readFile(path + "\\file.txt"));
  EXPECT_EQ(4, *fs().fileLength(path + "\\file.txt"));
  EXPECT_EQ((std::vector<std::string>{"file.txt"}), lookup(fs(), path + "\\*", lookup::Normal));
  ASSERT_TRUE(fs().deleteFile(path + "\\file.txt"));
}

TEST_F(Win32FileSystemTest, TheWorkingDirectoryHoldsOnlyOnePlainName) {
  makeFile("marker");
  // The current directory belongs to the whole process, so it is kept here and put back at the
  // end. The checks in between are EXPECT, as a failed ASSERT would leave the test before that.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(drive.folder());
  // A name without a drive is looked up in the current directory, and comes back as stored.
  EXPECT_EQ((std::vector<std::string>{"marker"}), lookup(fs(), "MARKER", lookup::Normal));
  // A wildcard finds nothing here, although the file would match it on a drive.
  EXPECT_TRUE(lookup(fs(), "mark*", lookup::Normal).empty());
  EXPECT_EQ(ErrorCode::BadFileName, fs().getAttributes("..\\marker").code());
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace drivemend::test
