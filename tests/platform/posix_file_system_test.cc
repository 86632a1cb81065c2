// Deleting, creating, removing, sizes, whole files, subfolders and moves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "posix_drive.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

// Reads the host file directly rather than through the FileSystem under test, so a fault in its
// own reading cannot hide a fault in its writing. A file that cannot be opened comes back as an
// empty string, the same as an empty file.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tests set up entries on the host side through m_drive, act on them through files() with drive
// paths, and then check the host side again. gtest builds a new fixture object for each test, so
// nothing one test leaves in m_drive reaches the next.
class FileSystemTest : public ::testing::Test {
 protected:
  FileSystem& files() { return m_drive.fs(); }
  test::PosixDrive m_drive;
};

TEST_F(FileSystemTest, DeleteFileTakesFilesOnly) {
  m_drive.file("a.lnk", "x");
  m_drive.folder("Folder");
  EXPECT_TRUE(files().deleteFile("E:\\A.LNK"));
  EXPECT_FALSE(fs::exists(m_drive.host("a.lnk")));
  // The first delete already took the entry, though it was spelled in upper case. A missing file
  // in an existing folder gives FileNotFound; a missing folder on the way gives PathNotFound, as
  // the last check shows.
  EXPECT_EQ(ErrorCode::FileNotFound, files().deleteFile("E:\\a.lnk").code());
  EXPECT_FALSE(files().deleteFile("E:\\Folder"));
  // The root is refused both with and without its trailing backslash.
  EXPECT_FALSE(files().deleteFile("E:\\"));
  EXPECT_FALSE(files().deleteFile("E:"));
  EXPECT_TRUE(fs::is_directory(m_drive.host("Folder")));
  EXPECT_EQ(ErrorCode::PathNotFound, files().deleteFile("E:\\Nope\\a.txt").code());
}

TEST_F(FileSystemTest, CreateFolderRefusesWhatExistsAndWhatNoPathMayHold) {
  EXPECT_TRUE(files().createFolder("E:\\AutoRun.Inf"));
  EXPECT_TRUE(fs::is_directory(m_drive.host("AutoRun.Inf")));
  // Names clash regardless of case, and a file blocks a new folder just as a folder does. The host
  // itself may tell the two spellings apart, so the check cannot be left to it.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, files().createFolder("E:\\AUTORUN.INF").code());
  m_drive.file("taken.txt");
  EXPECT_EQ(ErrorCode::FileAlreadyExists, files().createFolder("E:\\TAKEN.TXT").code());
  EXPECT_EQ(ErrorCode::FileAlreadyExists, files().createFolder("E:\\").code());
  EXPECT_EQ(ErrorCode::PathNotFound, files().createFolder("E:\\Nope\\Sub").code());
  for (const std::string path : {"E:\\a?b", "E:\\a*b", "E:\\a<b", "E:\\a|b", "E:\\a\"b"}) {
    EXPECT_FALSE(files().createFolder(path)) << path;
  }
  EXPECT_TRUE(files().createFolder("E:\\AutoRun.Inf\\Deeper"));
  // The three entries are AutoRun.Inf, Deeper inside it and taken.txt. A refused call that still
  // created something would raise the count.
  EXPECT_EQ(3u, std::distance(fs::recursive_directory_iterator(m_drive.host()), fs::recursive_directory_iterator()));
}

TEST_F(FileSystemTest, RemoveFolderTakesEmptyFoldersOnly) {
  m_drive.folder("Empty");
  m_drive.file("Full/x.txt");
  m_drive.file("file.txt");
  EXPECT_TRUE(files().removeFolder("E:\\empty"));
  EXPECT_FALSE(fs::exists(m_drive.host("Empty")));
  // A folder with content is refused whole: the file inside must survive too, so nothing may be
  // emptied first.
  EXPECT_FALSE(files().removeFolder("E:\\Full"));
  EXPECT_TRUE(fs::exists(m_drive.host("Full/x.txt")));
  EXPECT_FALSE(files().removeFolder("E:\\file.txt"));
  EXPECT_TRUE(fs::exists(m_drive.host("file.txt")));
  EXPECT_FALSE(files().removeFolder("E:\\"));
}

TEST_F(FileSystemTest, FileLengthInBytes) {
  m_drive.file("size.bin", std::string(1500, 'x'));
  m_drive.file("empty.bin");
  m_drive.folder("Folder");
  // No length can be -1, so a failed call stands apart from the 0 of an empty file.
  EXPECT_EQ(1500, files().fileLength("E:\\SIZE.BIN").valueOr(-1));
  EXPECT_EQ(0, files().fileLength("E:\\empty.bin").valueOr(-1));
  EXPECT_FALSE(files().fileLength("E:\\missing.bin"));
  EXPECT_FALSE(files().fileLength("E:\\Folder"));
}

// A whole file comes back byte for byte whatever its length, around the
// sizes a read is made in, and also when it grew after it was looked at.
TEST_F(FileSystemTest, AWholeFileIsReadToItsEnd) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{16383}, std::size_t{16384},
                                   std::size_t{16385}, std::size_t{1} << 20}) {
    std::string bytes(length, '\0');
    // The letters repeat every 26 bytes, which does not divide 16384: byte 0 is 'a' but byte 16384
    // is 'e', as 16384 % 26 is 4. A block read twice or put in the wrong place therefore shows up
    // in the comparison.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    const std::string name = "whole" + std::to_string(length) + ".bin";
    m_drive.file(name, bytes);
    const Result<std::string> read = files().readFile("E:\\" + name);
    ASSERT_TRUE(read) << length;
    EXPECT_EQ(bytes, *read) << length;
    // Looked at a moment ago with the old length, then made longer.
    EXPECT_EQ(static_cast<std::int64_t>(length), files().fileLength("E:\\" + name).valueOr(-1));
    // The file grows behind the FileSystem's back, so a read that trusted the earlier length would
    // lose these four bytes.
    std::ofstream(m_drive.host(name), std::ios::binary | std::ios::app) << "tail";
    EXPECT_EQ(bytes + "tail", files().readFile("E:\\" + name).valueOr("")) << length;
  }
}

TEST_F(FileSystemTest, WholeFilesInTheProgramFolderAndOnADrive) {
  const std::string home = m_drive.platform().env.programFolder();
  EXPECT_EQ(m_drive.homeFolder().string(), home);
  // The folder has to exist first, because writeFile does not make missing folders; the NoFolder
  // check below relies on the same rule.
  ASSERT_TRUE(fs::create_directory(m_drive.homeFolder() / "VS"));
  const std::string list = home + "\\VS\\VS.exe";

  ASSERT_TRUE(files().writeFile(list, "first\r\n"));
  ASSERT_TRUE(files().appendFile(list, "second\r\n"));
  EXPECT_EQ("first\r\nsecond\r\n", files().readFile(list).valueOr(""));
  EXPECT_EQ("first\r\nsecond\r\n", contentOf(m_drive.homeFolder() / "VS/VS.exe"));
  // The file held 15 bytes and the new text has 5. Anything after "short" would mean the old tail
  // was left in place.
  ASSERT_TRUE(files().writeFile(list, "short"));
  EXPECT_EQ("short", files().readFile(home + "/VS/VS.exe").valueOr(""));

  const std::string report = home + "\\File.txt";
  // Appending to a file that does not exist yet creates it.
  ASSERT_TRUE(files().appendFile(report, "File Name: A\r\n"));
  EXPECT_EQ("File Name: A\r\n", contentOf(m_drive.homeFolder() / "File.txt"));
  EXPECT_TRUE(files().deleteFile(report));
  EXPECT_EQ(ErrorCode::FileNotFound, files().readFile(report).code());
  EXPECT_FALSE(files().writeFile(home + "\\NoFolder\\x.txt", "x"));

  ASSERT_TRUE(files().writeFile("E:\\Notes.txt", "on the drive"));
  // The other spelling must find Notes.txt. Taken literally on a host that tells case apart, it
  // would start a second file, which the check on NOTES.TXT rules out.
  ASSERT_TRUE(files().appendFile("E:\\NOTES.TXT", "!"));
  EXPECT_EQ("on the drive!", contentOf(m_drive.host("Notes.txt")));
  EXPECT_FALSE(fs::exists(m_drive.host("NOTES.TXT")));
  EXPECT_FALSE(files().writeFile("E:\\", "x"));
  EXPECT_FALSE(files().writeFile("E:\\bad?name.txt", "x"));
}

TEST_F(FileSystemTest, SubFoldersGivesFullPathsOfEveryFolderInNameOrder) {
  m_drive.folder("photos2");
  m_drive.folder("Photos");
  m_drive.folder("Hidden");
  m_drive.folder("Photos/Deeper");
  m_drive.file("file.txt");
  // Hidden and system folders belong in the list as well, so these attributes must not filter the
  // entry out.
  ASSERT_TRUE(files().setAttributes("E:\\Hidden", attr::Hidden | attr::System));

  // Name order, upper case compared, whatever order the folder keeps.
  const std::vector<std::string> expected{"E:\\Hidden", "E:\\Photos", "E:\\photos2"};
  EXPECT_EQ(expected, files().subFolders("e:\\").valueOr({}));
  EXPECT_EQ(expected, files().subFolders("E:").valueOr({}));
  // Paths carry the stored spelling, "Photos", not the one asked for. Only direct children are
  // listed, which is why Deeper is missing from the root's list above.
  EXPECT_EQ(std::vector<std::string>{"E:\\Photos\\Deeper"}, files().subFolders("E:\\photos").valueOr({}));
  EXPECT_FALSE(files().subFolders("E:\\file.txt"));
  EXPECT_FALSE(files().subFolders("E:\\Nope"));
  EXPECT_FALSE(files().subFolders("Q:\\"));
}

TEST_F(FileSystemTest, MoveFolderRenamesWithoutEverReplacing) {
  m_drive.file("Old/inside.txt", "kept");
  m_drive.folder("Taken");
  m_drive.file("file.txt");

  EXPECT_EQ(ErrorCode::FileAlreadyExists, files().moveFolder("E:\\Old", "E:\\TAKEN").code());
  EXPECT_EQ(ErrorCode::FileAlreadyExists, files().moveFolder("E:\\Old", "E:\\FILE.TXT").code());
  // The same folder under another case counts as a name already taken, so a rename that changes
  // only case is refused.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, files().moveFolder("E:\\Old", "E:\\old").code());
  EXPECT_FALSE(files().moveFolder("E:\\file.txt", "E:\\moved"));
  EXPECT_FALSE(files().moveFolder("E:\\Missing", "E:\\moved"));
  EXPECT_FALSE(files().moveFolder("E:\\", "E:\\moved"));
  // A folder cannot be moved into itself.
  EXPECT_FALSE(files().moveFolder("E:\\Old", "E:\\Old\\Inner"));
  EXPECT_FALSE(files().moveFolder("E:\\Old", "E:\\a?b"));
  EXPECT_FALSE(files().moveFolder("E:\\Old", "E:\\Nope\\Old"));
  // This follows all the refused moves, so one check covers them together: the source must still
  // be whole.
  EXPECT_EQ("kept", contentOf(m_drive.host("Old/inside.txt")));
  EXPECT_TRUE(fs::is_directory(m_drive.host("Taken")));

  // The source is found by any case, while the last part of the target becomes the new name
  // exactly as written, spaces and dot included.
  ASSERT_TRUE(files().moveFolder("E:\\old", "E:\\Taken\\New Name 1.5"));
  EXPECT_EQ("kept", contentOf(m_drive.host("Taken/New Name 1.5/inside.txt")));
  EXPECT_FALSE(fs::exists(m_drive.host("Old")));
}

TEST_F(FileSystemTest, MoveFolderStaysOnItsDrive) {
  const fs::path other = m_drive.temp().mkdir("other");
  // Both letters are mapped and F: holds no Stay, so neither a missing drive nor a taken name can
  // explain the refusal below.
  ASSERT_EQ("", m_drive.posix().setDriveTable(test::driveTableEntry('E', m_drive.host()) + ";" +
                                              test::driveTableEntry('F', other)));
  m_drive.folder("Stay");
  EXPECT_EQ(ErrorCode::InvalidArgument, files().moveFolder("E:\\Stay", "F:\\Stay").code());
  // A host path to the same place is no way round the rule.
  EXPECT_FALSE(files().moveFolder("E:\\Stay", (other / "Stay").string()));
  EXPECT_TRUE(fs::is_directory(m_drive.host("Stay")));
  EXPECT_TRUE(fs::is_empty(other));
}

}  // namespace
}  // namespace drivemend
