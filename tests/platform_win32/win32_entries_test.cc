// The entry operations on a drive letter: what an entry is, putting it
// back as it was, new files that show only once whole, nothing replaced.

#include <cstring>

#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using Win32EntriesTest = Win32DriveTest;

// Drives the entry operations on drive E and compares what they report with the files that the
// fixture makes behind the platform's back. New files go through a writer that has to be
// committed, and are read back through a reader. The reading helper uses a buffer of 3 bytes so
// that longer contents take several reads: "hello world" comes in pieces of 3, 3, 3 and 2 if each
// read fills what it can. It stops at 0 bytes or at an error, so a failed read shows up as a text
// that is too short.
std::string readAll(FileReader& reader) {
  std::string bytes;
  char buffer[3];
  for (;;) {
    Result<std::size_t> got = reader.read(buffer, sizeof buffer);
    if (!got || *got == 0) break;
    bytes.append(buffer, *got);
  }
  return bytes;
}

TEST_F(Win32EntriesTest, AnEntrysAttributesAndTimesComeBackAsTheyWere) {
  makeFile("Photos\\a.jpg", "12345");
  const Result<EntryInfo> file = fs().entryInfo("E:\\photos\\A.JPG");
  ASSERT_TRUE(file);
  EXPECT_EQ(EntryInfo::Kind::File, file->kind);
  EXPECT_EQ(5, file->size);
  EXPECT_NE(0, file->written);
  const Result<EntryInfo> folder = fs().entryInfo("E:\\Photos");
  ASSERT_TRUE(folder);
  EXPECT_EQ(EntryInfo::Kind::Folder, folder->kind);
  EXPECT_EQ(0, folder->size);

  // 2009-02-13 23:31:30 UTC and a day later, in ticks since 1601.
  const std::int64_t created = 128790942900000000;
  // One day is 86400 seconds of 10,000,000 ticks, as a tick is 100 nanoseconds.
  const std::int64_t written = created + 864000000000;
  ASSERT_TRUE(fs().setEntryInfo("E:\\Photos\\a.jpg", attr::Hidden | attr::System, created, written, 0));
  const Result<EntryInfo> after = fs().entryInfo("E:\\Photos\\a.jpg");
  ASSERT_TRUE(after);
  // Only these three bits are compared, since the system may set others, such as the archive bit.
  // ReadOnly is in the mask to show that it was not added.
  EXPECT_EQ(attr::Hidden | attr::System, after->attributes & (attr::Hidden | attr::System | attr::ReadOnly));
  // See wine_differences.md, "Creation times are not kept".
  if (!underWine()) {
    EXPECT_EQ(created, after->created);
  }
  EXPECT_EQ(written, after->written);
  // 0 leaves a time as it was.
  ASSERT_TRUE(fs().setEntryInfo("E:\\Photos\\a.jpg", 0, 0, 0, 0));
  EXPECT_EQ(written, fs().entryInfo("E:\\Photos\\a.jpg")->written);
  // For the attributes 0 is a real value, unlike for the times: it takes Hidden and System off.
  EXPECT_EQ(0u, fs().entryInfo("E:\\Photos\\a.jpg")->attributes & (attr::Hidden | attr::System));
  EXPECT_EQ(ErrorCode::FileNotFound, fs().entryInfo("E:\\none").code());
}

TEST_F(Win32EntriesTest, AFolderIsListedWholeInNameOrder) {
  makeFile("F\\b.txt", "bb");
  makeFile("F\\A.txt", "a");
  makeFile("F\\.hidden");
  makeFolder("F\\sub");
  makeFile("F\\照片");
  const Result<std::vector<NamedEntry>> entries = fs().listEntries("E:\\F");
  ASSERT_TRUE(entries);
  std::vector<std::string> names;
  for (const NamedEntry& e : *entries) names.push_back(e.name);
  // The folder stands among the files by name, and the Chinese name comes back whole although the
  // code page cannot show it. The two indexes below rely on this order: 2 is b.txt with its 2
  // bytes, 3 is the folder.
  EXPECT_EQ((std::vector<std::string>{".hidden", "A.txt", "b.txt", "sub", "照片"}), names);
  EXPECT_EQ(2, (*entries)[2].info.size);
  EXPECT_EQ(EntryInfo::Kind::Folder, (*entries)[3].info.kind);
  EXPECT_EQ(ErrorCode::PathNotFound, fs().listEntries("E:\\F\\b.txt").code());
}

TEST_F(Win32EntriesTest, ANewFileShowsOnlyOnceCommittedAndNeverReplacesOne) {
  {
    Result<std::unique_ptr<FileWriter>> writer = fs().createFile("E:\\new.txt");
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write("hello "));
    ASSERT_TRUE((*writer)->write("world"));
    // What was written stays invisible under the final name until the commit.
    EXPECT_FALSE(exists("new.txt"));
    ASSERT_TRUE((*writer)->commit());
  }
  Result<std::unique_ptr<FileReader>> reader = fs().openFile("E:\\NEW.TXT");
  ASSERT_TRUE(reader);
  EXPECT_EQ("hello world", readAll(**reader));
  // A taken name is refused at once here, and again at the commit if it was taken in between, as
  // with late.txt below.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().createFile("E:\\new.txt").code());

  // Dropped before its commit: no trace at all.
  {
    // The writer's destructor runs at the end of this block, which is what abandons the file.
    Result<std::unique_ptr<FileWriter>> dropped = fs().createFile("E:\\dropped.txt");
    ASSERT_TRUE(dropped);
    ASSERT_TRUE((*dropped)->write("x"));
  }
  // Taken meanwhile: the commit fails and the other file stays.
  Result<std::unique_ptr<FileWriter>> late = fs().createFile("E:\\late.txt");
  ASSERT_TRUE(late);
  ASSERT_TRUE((*late)->write("mine"));
  // Written through the host path while the writer is still open, so the name is free at
  // createFile but taken at the commit.
  makeFile("late.txt", "theirs");
  EXPECT_EQ(ErrorCode::FileAlreadyExists, (*late)->commit().code());
  EXPECT_EQ("theirs", *fs().readFile("E:\\late.txt"));
  const Result<std::vector<NamedEntry>> left = fs().listEntries("E:\\");
  ASSERT_TRUE(left);
  std::vector<std::string> names;
  for (const NamedEntry& e : *left) names.push_back(e.name);
  // The whole root is compared, so a leftover working file of the dropped or the failed writer
  // would show as an extra name.
  EXPECT_EQ((std::vector<std::string>{"late.txt", "new.txt"}), names);

  // A root or a folder exists but cannot be read as a file, so the code differs from that of a
  // missing name.
  EXPECT_EQ(ErrorCode::PathFileAccessError, fs().openFile("E:\\").code());
  makeFolder("dir");
  EXPECT_EQ(ErrorCode::PathFileAccessError, fs().openFile("E:\\dir").code());
  EXPECT_EQ(ErrorCode::FileNotFound, fs().openFile("E:\\none").code());
}

TEST_F(Win32EntriesTest, EntriesMoveOnlyToFreeNamesOnTheirDrive) {
  makeFile("a.txt", "a");
  makeFile("b.txt", "b");
  makeFile("F\\one");
  ASSERT_TRUE(fs().makeFolder("E:\\Made"));
  // Names are compared without regard to case, so "made" collides with "Made"; the move to "B.TXT"
  // fails for the same reason.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().makeFolder("E:\\made").code());
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs().moveEntry("E:\\a.txt", "E:\\B.TXT").code());
  EXPECT_EQ("b", *fs().readFile("E:\\b.txt"));
  ASSERT_TRUE(fs().moveEntry("E:\\a.txt", "E:\\Made\\a.txt"));
  EXPECT_TRUE(exists("Made\\a.txt"));
  // A folder moves together with its contents.
  ASSERT_TRUE(fs().moveEntry("E:\\F", "E:\\Made\\F"));
  EXPECT_TRUE(exists("Made\\F\\one"));
  // b.txt exists, so it is the other drive letter that is refused, not a missing source.
  EXPECT_EQ(ErrorCode::InvalidArgument, fs().moveEntry("E:\\b.txt", "C:\\b.txt").code());
  EXPECT_EQ(ErrorCode::FileNotFound, fs().moveEntry("E:\\none", "E:\\x").code());
}

TEST_F(Win32EntriesTest, TheProgramsOwnFilesLiveBelowTheProgramFolder) {
  const std::string folder = env().programFolder();
  // The escaped text is \\?\, the prefix of an extended path, and it has to stand at position 0.
  ASSERT_EQ(0u, folder.rfind("\\\\?\\", 0)) << folder;
  ASSERT_TRUE(fs().createFolder(folder + "\\VS"));
  ASSERT_TRUE(fs().writeFile(folder + "\\VS\\VS.exe", "list"));
  // Unlike createFile, writeFile replaces what is there.
  ASSERT_TRUE(fs().writeFile(folder + "\\VS\\VS.exe", "list two"));
  EXPECT_EQ("list two", *fs().readFile(folder + "\\VS\\VS.exe"));
  // The first append has to create the file, the second adds to its end. Reading it back with "/"
  // shows that this separator works too.
  ASSERT_TRUE(fs().appendFile(folder + "\\File.txt", "a"));
  ASSERT_TRUE(fs().appendFile(folder + "\\File.txt", "b"));
  EXPECT_EQ("ab", *fs().readFile(folder + "/File.txt"));
  // Nothing beside or above it.
  EXPECT_EQ(ErrorCode::BadFileName, fs().readFile(folder + "\\..\\x").code());
  // The path begins with the same characters but names a sibling folder, so a plain text prefix
  // must not count as being inside.
  EXPECT_EQ(ErrorCode::PathNotFound, fs().readFile(folder + "x\\y").code());
  // The lock leaves no trace once let go of; a second taker waits for it.
  {
    // Held only to the end of this block, so the listing afterwards would show a lock file that
    // stayed behind.
    Result<std::unique_ptr<FileLock>> lock = fs().lockFile(folder + "\\VS\\VS.exe");
    ASSERT_TRUE(lock);
  }
  const Result<std::vector<NamedEntry>> inside = fs().listEntries(folder + "\\VS");
  ASSERT_TRUE(inside);
  ASSERT_EQ(1u, inside->size());
  EXPECT_EQ("VS.exe", (*inside)[0].name);
  // Locks are given only for the program's own files, not for those on a drive.
  EXPECT_EQ(ErrorCode::PermissionDenied, fs().lockFile("E:\\x").code());
  // The lookup finds them too: the "?" of the extended prefix is no wildcard.
  EXPECT_EQ("File.txt", fs().findFirst(folder + "\\FILE.TXT", lookup::Normal));
  EXPECT_EQ("VS.exe", fs().findFirst(folder + "\\VS\\*.exe", lookup::Normal));
  ASSERT_TRUE(fs().deleteFile(folder + "\\File.txt"));
  // An empty name is how the lookup says that nothing matched.
  EXPECT_EQ("", fs().findFirst(folder + "\\File.txt", lookup::Normal));
}

}  // namespace
}  // namespace drivemend::test
