// Keeping an entry and putting it back: what undo and the quarantine rely
// on. Nothing may be replaced, no link followed, no half file left behind.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "posix_drive.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

// Reads the host's file directly and not through the FileSystem under test, so a fault there
// cannot hide itself. A missing file gives an empty string, the same as an empty file, so compare
// with text that is not empty.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A read of 0 bytes is the end of the file. A failed read ends the loop as well and returns what
// came before it, so a failure shows up as content that is too short.
std::string readAll(FileReader& reader) {
  std::string bytes;
  char buffer[7];  // small, so that a file takes several reads
  for (;;) {
    Result<std::size_t> got = reader.read(buffer, sizeof buffer);
    if (!got || *got == 0) break;
    bytes.append(buffer, *got);
  }
  return bytes;
}

// 2021-03-04 05:06:07.5 UTC in Windows ticks.
constexpr std::int64_t kSomeTime = 132593079675000000;

TEST(PosixEntryOperations, AFileIsDescribedReadAndPutBackWithItsAttributesAndTimes) {
  test::PosixDrive drive;
  drive.file("Docs/report.doc", "the only copy");
  FileSystem& fs = drive.fs();
  ASSERT_TRUE(fs.setAttributes("E:\\Docs\\report.doc", attr::Hidden | attr::System | attr::Archive));
  // Sets fewer attributes than the line before it. That Archive is gone afterwards shows that the
  // call replaces the attributes and does not add to them.
  ASSERT_TRUE(fs.setEntryInfo("E:\\Docs\\report.doc", attr::Hidden | attr::System, 0, kSomeTime, kSomeTime));

  // The path is spelled in another case than the file on the host, whose own file system usually
  // tells the two apart, so the look-up has to match the names without regard to case.
  Result<EntryInfo> info = fs.entryInfo("E:\\DOCS\\REPORT.DOC");
  ASSERT_TRUE(info);
  EXPECT_EQ(EntryInfo::Kind::File, info->kind);
  EXPECT_EQ(attr::Hidden | attr::System, info->attributes);
  EXPECT_EQ(13, info->size);
  EXPECT_EQ(kSomeTime, info->written);
  // Checked before the file is read below, because reading can move the access time on.
  EXPECT_EQ(kSomeTime, info->accessed);
  struct stat st {};
  ASSERT_EQ(0, ::stat(drive.host("Docs/report.doc").c_str(), &st));
  // The ticks are 100 nanoseconds long and count from 1601. 132593079675000000 ticks are
  // 13259307967.5 seconds; less the 11644473600 seconds between 1601 and 1970 that leaves
  // 1614834367.5, so half a second must appear in the nanoseconds.
  EXPECT_EQ(1614834367, st.st_mtim.tv_sec);
  EXPECT_EQ(500000000, st.st_mtim.tv_nsec);

  Result<std::unique_ptr<FileReader>> reader = fs.openFile("E:\\Docs\\report.doc");
  ASSERT_TRUE(reader);
  EXPECT_EQ("the only copy", readAll(**reader));

  // Gone, then put back from what was kept.
  ASSERT_TRUE(fs.setAttributes("E:\\Docs\\report.doc", 0));
  ASSERT_TRUE(fs.deleteFile("E:\\Docs\\report.doc"));
  // The file is put back in two writes, which must join up in order to the same 13 bytes.
  Result<std::unique_ptr<FileWriter>> writer = fs.createFile("E:\\Docs\\report.doc");
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->write("the only "));
  ASSERT_TRUE((*writer)->write("copy"));
  EXPECT_FALSE(fs.entryInfo("E:\\Docs\\report.doc")) << "nothing shows before the commit";
  ASSERT_TRUE((*writer)->commit());
  // Attributes and times are put back last. The entry does not exist under its name before the
  // commit, and writing the content would have given it new times anyway.
  ASSERT_TRUE(fs.setEntryInfo("E:\\Docs\\report.doc", info->attributes, info->created, info->written, info->accessed));
  Result<EntryInfo> back = fs.entryInfo("E:\\Docs\\report.doc");
  ASSERT_TRUE(back);
  EXPECT_EQ(info->attributes, back->attributes);
  EXPECT_EQ(info->written, back->written);
  EXPECT_EQ("the only copy", contentOf(drive.host("Docs/report.doc")));
  // The look-ups of the code-page family see it at once.
  EXPECT_EQ("report.doc", fs.findFirst("E:\\Docs\\*", lookup::Files));
}

// A file is read to its end whatever its length against the reads asked
// for, and whatever another program did to it between the look that found
// it and the reading.
TEST(PosixEntryOperations, AFileIsReadWholeAsItIsWhenRead) {
  struct Case {
    const char* what;
    std::string content;
    std::function<void(const fs::path&)> meanwhile;  // after the open, before the first read
    std::string want;
  };
  // Seven bytes is the size of the buffer in readAll, so this text fills one read exactly, and one
  // byte more needs a second read.
  const std::string seven(7, 's');
  // The file changes in some cases after its length was looked up. With "ab" growing by "c", all 3
  // bytes fit in the first read of 7, so a reader that stopped at the 2 bytes seen earlier would
  // lose the last one. In the shrinking case 8 bytes become 3, and the reader must end there
  // without an error.
  const std::vector<Case> cases = {
      {"empty", "", nullptr, ""},
      {"shorter than a read", "abc", nullptr, "abc"},
      {"exactly a read", seven, nullptr, seven},
      {"a read and a byte", seven + "x", nullptr, seven + "x"},
      {"several reads", std::string(50, 'm'), nullptr, std::string(50, 'm')},
      {"grown after the look", "abc",
       [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "defgh"; }, "abcdefgh"},
      {"grown within the first read", "ab",
       [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "c"; }, "abc"},
      {"shrunk after the look", seven + "x",
       [](const fs::path& p) { fs::resize_file(p, 3); }, "sss"},
  };
  for (const Case& c : cases) {
    // A new drive for every case, so that no file or changed length carries over from the case
    // before.
    test::PosixDrive drive;
    drive.file("f.bin", c.content);
    FileSystem& fs = drive.fs();
    // Found first, as a scan finds a shortcut before reading it.
    ASSERT_EQ(static_cast<std::int64_t>(c.content.size()), fs.fileLength("E:\\f.bin").valueOr(-1)) << c.what;
    Result<std::unique_ptr<FileReader>> reader = fs.openFile("E:\\f.bin");
    ASSERT_TRUE(reader) << c.what;
    // The function is empty where nothing interferes, and calling an empty std::function would
    // throw. The change goes through the host path while the reader is already open.
    if (c.meanwhile) c.meanwhile(drive.host("f.bin"));
    EXPECT_EQ(c.want, readAll(**reader)) << c.what;
  }
}

TEST(PosixEntryOperations, NothingIsEverReplaced) {
  test::PosixDrive drive;
  drive.file("a.txt", "mine");
  drive.folder("Photos");
  FileSystem& fs = drive.fs();

  struct Case {
    const char* what;
    // The calls return different result types, so each case is reduced to a plain Status that one
    // loop can check.
    std::function<Status()> run;
  };
  const Case cases[] = {
      {"a new file over a file in another case", [&] { return fs.createFile("E:\\A.TXT").status(); }},
      {"a new folder over a folder", [&] { return fs.makeFolder("E:\\photos"); }},
      {"a move onto a file", [&] {
         // The source is made inside the case, so the target is the only thing that can stand in
         // the way of the move.
         drive.file("b.txt", "other");
         return fs.moveEntry("E:\\b.txt", "E:\\a.txt");
       }},
      {"a folder moved onto a folder", [&] {
         drive.folder("Music");
         return fs.moveEntry("E:\\Music", "E:\\Photos");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Status status = c.run();
    EXPECT_EQ(ErrorCode::FileAlreadyExists, status.code());
  }
  // The error code alone would not prove that nothing happened. The target must keep its content,
  // and the folder whose move was refused must still be in its old place.
  EXPECT_EQ("mine", contentOf(drive.host("a.txt")));
  // The local variable fs does not get in the way here: before "::" the compiler looks only for
  // namespaces and types, so this is std::filesystem, while "fs." is the drive's FileSystem.
  EXPECT_TRUE(fs::is_directory(drive.host("Music")));
}

TEST(PosixEntryOperations, AFileNotCommittedLeavesNoTraceAndACommitLosesToAFileMadeMeanwhile) {
  test::PosixDrive drive;
  FileSystem& fs = drive.fs();
  {
    // The writer lives only inside this block. Its destructor at the closing brace has to clean
    // up, since commit is not called.
    Result<std::unique_ptr<FileWriter>> writer = fs.createFile("E:\\half.bin");
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write("partial"));
  }
  // The whole folder is checked and not just half.bin, because an unfinished file may be lying
  // there under a temporary name.
  EXPECT_TRUE(fs::is_empty(drive.host()));

  Result<std::unique_ptr<FileWriter>> writer = fs.createFile("E:\\late.txt");
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->write("restored"));
  // The name was free when createFile looked and is taken by the time of the commit. The check at
  // the start is therefore not enough; the commit itself must refuse to replace a file.
  drive.file("late.txt", "the user's new file");
  EXPECT_EQ(ErrorCode::FileAlreadyExists, (*writer)->commit().code());
  // Destroys the writer while the result that holds it stays in scope. Its cleanup has to be over
  // before the entries are counted, and the count of 1 then stands for the user's file alone.
  writer.value().reset();
  EXPECT_EQ("the user's new file", contentOf(drive.host("late.txt")));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(drive.host()), fs::directory_iterator()));
}

TEST(PosixEntryOperations, ALinkIsMetAsALink) {
  test::PosixDrive drive;
  const fs::path outside = drive.temp().path() / "outside.txt";
  std::ofstream(outside) << "not the drive's";
  fs::create_symlink(outside, drive.host("link.txt"));
  FileSystem& fs = drive.fs();

  Result<EntryInfo> info = fs.entryInfo("E:\\link.txt");
  ASSERT_TRUE(info);
  EXPECT_EQ(EntryInfo::Kind::Link, info->kind);
  // The link can be described but not opened. Opening it would give the program the content of a
  // file that is not on the drive.
  EXPECT_EQ(ErrorCode::PathFileAccessError, fs.openFile("E:\\link.txt").code());
  EXPECT_FALSE(fs.setEntryInfo("E:\\link.txt", attr::Hidden, 0, kSomeTime, 0));
  struct stat st {};
  // The target itself is examined by its own path. 1614834367 is kSomeTime in whole seconds since
  // 1970, so finding it here would mean that the times were set through the link.
  ASSERT_EQ(0, ::stat(outside.c_str(), &st));
  EXPECT_NE(1614834367, st.st_mtim.tv_sec) << "the target's times were changed";

  // Listed as a link, and moved as one.
  Result<std::vector<NamedEntry>> entries = fs.listEntries("E:\\");
  ASSERT_TRUE(entries);
  ASSERT_EQ(1u, entries->size());
  EXPECT_EQ("link.txt", (*entries)[0].name);
  EXPECT_EQ(EntryInfo::Kind::Link, (*entries)[0].info.kind);
  ASSERT_TRUE(fs.moveEntry("E:\\link.txt", "E:\\moved.txt"));
  // is_symlink looks at the entry itself and does not follow it, so a move that copied the
  // target's content would fail this check.
  EXPECT_TRUE(fs::is_symlink(drive.host("moved.txt")));
  EXPECT_EQ("not the drive's", contentOf(outside));
}

TEST(PosixEntryOperations, EntriesWithNamesTheCodePageLacksAreReached) {
  test::PosixDrive drive;  // windows-1256 has no U+3000
  // The UTF-8 bytes of U+3000. The code page cannot express this name, so it has to travel through
  // listEntries and back into the later calls as UTF-8.
  const std::string blank = "\xE3\x80\x80";
  drive.folder(blank);
  drive.file(blank + "/photo.jpg", "jpeg");
  FileSystem& fs = drive.fs();

  Result<std::vector<NamedEntry>> root = fs.listEntries("E:\\");
  ASSERT_TRUE(root);
  ASSERT_EQ(1u, root->size());
  EXPECT_EQ(blank, (*root)[0].name);
  EXPECT_EQ(EntryInfo::Kind::Folder, (*root)[0].info.kind);
  EXPECT_TRUE((*root)[0].info.attributes & attr::Directory);

  ASSERT_TRUE(fs.moveEntry("E:\\" + blank + "\\photo.jpg", "E:\\photo.jpg"));
  ASSERT_TRUE(fs.setEntryInfo("E:\\" + blank, attr::Hidden, 0, 0, 0));
  EXPECT_EQ("jpeg", contentOf(drive.host("photo.jpg")));
  Result<EntryInfo> container = fs.entryInfo("E:\\" + blank);
  ASSERT_TRUE(container);
  // Directory is added to both sides, so it makes no difference whether entryInfo reports that bit
  // after it was left out of the call above. Any other bit besides Hidden would still fail.
  EXPECT_EQ(attr::Hidden | attr::Directory, container->attributes | attr::Directory);
}

TEST(PosixEntryOperations, RefusedPathsAndMoves) {
  test::PosixDrive drive;
  drive.file("a.txt", "a");
  FileSystem& fs = drive.fs();
  EXPECT_EQ(ErrorCode::FileNotFound, fs.entryInfo("E:\\missing").code());
  EXPECT_EQ(ErrorCode::FileNotFound, fs.openFile("E:\\missing").code());
  // A character that Windows does not allow in a name is refused although the host's file system
  // would take it. The colon in the next call is refused for the same reason.
  EXPECT_EQ(ErrorCode::BadFileName, fs.createFile("E:\\a?b").code());
  EXPECT_EQ(ErrorCode::BadFileName, fs.makeFolder("E:\\con:x").code());
  // The root of a drive is not an entry that can be changed, so the call is refused even when it
  // asks for no attributes and no times.
  EXPECT_EQ(ErrorCode::PermissionDenied, fs.setEntryInfo("E:\\", 0, 0, 0, 0).code());
  // A drive's entry never leaves its drive for the program's own files.
  EXPECT_EQ(ErrorCode::InvalidArgument, fs.moveEntry("E:\\a.txt", drive.homeFolder().string() + "/a.txt").code());
  // The refused move has to leave the source where it was, with its content.
  EXPECT_EQ("a", contentOf(drive.host("a.txt")));
}

TEST(PosixEntryOperations, TheProgramsOwnFilesCanBeMadeAndRead) {
  test::PosixDrive drive;
  FileSystem& fs = drive.fs();
  const std::string home = drive.homeFolder().string();
  // Paths below the program folder are plain host paths with forward slashes, and they go through
  // the same FileSystem calls as drive paths.
  ASSERT_TRUE(fs.makeFolder(home + "/journal"));
  Result<std::unique_ptr<FileWriter>> writer = fs.createFile(home + "/journal/run.bin");
  ASSERT_TRUE(writer);
  // The length is given because the text starts with a zero byte; without it the string would end
  // there and be empty. The test thus also shows that content is handled as bytes and not as C
  // strings.
  ASSERT_TRUE((*writer)->write(std::string("\0\1\2", 3)));
  ASSERT_TRUE((*writer)->commit());
  Result<std::unique_ptr<FileReader>> reader = fs.openFile(home + "/journal/run.bin");
  ASSERT_TRUE(reader);
  EXPECT_EQ(std::string("\0\1\2", 3), readAll(**reader));
  struct stat st {};
  ASSERT_EQ(0, ::stat((drive.homeFolder() / "journal/run.bin").c_str(), &st));
  // The mask leaves only the permission bits. 0644 lets the owner write, while the group and
  // others can only read.
  EXPECT_EQ(0644u, st.st_mode & 0777) << "the program's files are its user's alone to change";
}

TEST(PosixEntryOperations, AReaderSkipsStraightToWhereItIsAsked) {
  test::PosixDrive drive;
  drive.file("pack.bin", "0123456789abcdef");
  FileSystem& fs = drive.fs();
  struct Case {
    std::uint64_t skip;
    bool ok;
    std::string rest;
  };
  // The file is 16 bytes long. Skipping 16 lands exactly at the end, which is allowed and leaves
  // nothing to read, while 17 would go past the end and must fail.
  for (const Case& c : {Case{0, true, "0123456789abcdef"}, Case{10, true, "abcdef"}, Case{16, true, ""},
                        Case{17, false, ""}}) {
    Result<std::unique_ptr<FileReader>> reader = fs.openFile("E:\\pack.bin");
    ASSERT_TRUE(reader);
    EXPECT_EQ(c.ok, (*reader)->skip(c.skip).isOk()) << c.skip;
    if (c.ok) {
      EXPECT_EQ(c.rest, readAll(**reader)) << c.skip;
    }
  }
  // A skip after a read goes on from there.
  Result<std::unique_ptr<FileReader>> reader = fs.openFile("E:\\pack.bin");
  char two[2];
  ASSERT_TRUE((*reader)->read(two, 2));
  // Two bytes were read and four are skipped, so reading goes on at offset 6, the character "6". A
  // skip counted from the start of the file would give "4" instead.
  ASSERT_TRUE((*reader)->skip(4));
  EXPECT_EQ("6789abcdef", readAll(**reader));
}

TEST(PosixEntryOperations, AnAppenderAddsToTheProgramsOwnFileOnly) {
  test::PosixDrive drive;
  FileSystem& fs = drive.fs();
  const std::string path = drive.homeFolder().string() + "/run.jsonl";
  {
    Result<std::unique_ptr<FileAppender>> out = fs.openAppender(path);
    ASSERT_TRUE(out);
    ASSERT_TRUE((*out)->append("one\n"));
    // Checked while the appender is still open and before any sync, so the text cannot be waiting
    // in a buffer of the program.
    EXPECT_EQ("one\n", contentOf(drive.homeFolder() / "run.jsonl")) << "each append reaches the file at once";
    ASSERT_TRUE((*out)->append("two\n"));
    ASSERT_TRUE((*out)->sync());
  }
  // The first appender was closed at the end of its block. Opening the file again must keep the
  // two lines in it and go on after them.
  Result<std::unique_ptr<FileAppender>> again = fs.openAppender(path);
  ASSERT_TRUE(again);
  ASSERT_TRUE((*again)->append("three\n"));
  EXPECT_EQ("one\ntwo\nthree\n", contentOf(drive.homeFolder() / "run.jsonl"));
  EXPECT_EQ(ErrorCode::PermissionDenied, fs.openAppender("E:\\journal.jsonl").code());
  // The refusal must come before the file is created, or an empty file would be left on the user's
  // drive.
  EXPECT_FALSE(fs::exists(drive.host("journal.jsonl")));
}

TEST(PosixEntryOperations, ALinkIsToldAndMadeAgainWithoutBeingFollowed) {
  test::PosixDrive drive;
  drive.file("Music/song.mp3", "la");
  // One link has an absolute target outside the drive and the other a relative one. The target
  // text has to be kept as it stands and not resolved, or the relative link would come back as a
  // different one.
  fs::create_symlink("/etc", drive.host("outside"));
  fs::create_symlink("Music", drive.host("Music.lnk"));
  FileSystem& fs = drive.fs();

  Result<LinkTarget> outside = fs.readLink("E:\\outside");
  ASSERT_TRUE(outside);
  EXPECT_EQ("/etc", outside->target);
  // An entry that exists but is no link gives another error than a name that does not exist, so a
  // caller can tell the two apart.
  EXPECT_EQ(ErrorCode::PathFileAccessError, fs.readLink("E:\\Music").code());
  EXPECT_EQ(ErrorCode::FileNotFound, fs.readLink("E:\\none").code());

  // Deleting removes the link and leaves its target alone. The LinkTarget read before is all that
  // is needed to make the link again.
  ASSERT_TRUE(fs.deleteFile("E:\\outside"));
  ASSERT_TRUE(fs.makeLink("E:\\outside", *outside));
  EXPECT_EQ(fs::path("/etc"), fs::read_symlink(drive.host("outside")));
  Result<EntryInfo> info = fs.entryInfo("E:\\outside");
  ASSERT_TRUE(info);
  EXPECT_EQ(EntryInfo::Kind::Link, info->kind);
  // Nothing is ever replaced, in any spelling of the name.
  EXPECT_EQ(ErrorCode::FileAlreadyExists, fs.makeLink("E:\\MUSIC.LNK", LinkTarget{LinkTarget::Kind::Symbolic, "x"}).code());
  EXPECT_EQ(fs::path("Music"), fs::read_symlink(drive.host("Music.lnk")));
}

TEST(PosixEntryOperations, AnUnfinishedFileOfAKilledWriterIsTakenAway) {
  test::PosixDrive drive;
  // What a writer killed before its commit leaves: its file under the
  // temporary name it gives. Look-alikes of other files stay.
  drive.file("photo.jpg.new-0a1b2c3d", "half");
  drive.file("photo.jpg.new-keep", "the user's own");
  drive.file("photo.jpg.new-0A1B2C3D", "the user's own");
  drive.file("other.jpg.new-abcd1234", "another file's");
  // The finished name is made and taken away again, so at the time of the call photo.jpg does not
  // exist and only the files with longer names are there.
  drive.file("photo.jpg", "");
  fs::remove(drive.host("photo.jpg"));
  FileSystem& fs = drive.fs();
  // Going by the names below, the call takes a file only when it has this name, then ".new-" and
  // eight lower-case hexadecimal digits. "keep", the same digits in capitals, and a well-formed
  // ending on other.jpg all fall outside that and must stay.
  fs.dropUnfinished("E:\\photo.jpg");
  EXPECT_FALSE(fs::exists(drive.host("photo.jpg.new-0a1b2c3d")));
  EXPECT_TRUE(fs::exists(drive.host("photo.jpg.new-keep")));
  EXPECT_TRUE(fs::exists(drive.host("photo.jpg.new-0A1B2C3D")));
  EXPECT_TRUE(fs::exists(drive.host("other.jpg.new-abcd1234")));
}

TEST(PosixEntryOperations, TheVolumeIdentityNamesTheDrive) {
  test::PosixDrive drive;
  Result<VolumeIdentity> identity = drive.platform().volumes.volumeIdentity("E:");
  ASSERT_TRUE(identity);
  EXPECT_EQ("", identity->label);
  EXPECT_EQ(ErrorCode::PathNotFound, drive.platform().volumes.volumeIdentity("Q:").code());
  // A path on a mapped drive is no more accepted here than an unknown letter; the call wants
  // exactly a letter and a colon.
  EXPECT_EQ(ErrorCode::PathNotFound, drive.platform().volumes.volumeIdentity("E:\\x").code());
}

}  // namespace
}  // namespace drivemend
