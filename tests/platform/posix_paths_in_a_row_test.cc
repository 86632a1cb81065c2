// Paths asked one after another, as a scan and a tree removal ask them:
// each goes on from the folder reached a moment before, or climbs from it.
// Whatever path came before, the answer is the one a first walk from the
// drive's root gives, and what another program changed in between is seen.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "posix_drive.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

// What the operations of interest say about a path, in one line.
std::string answers(FileSystem& files, const std::string& path) {
  const Result<std::uint32_t> attributes = files.getAttributes(path);
  const Result<std::int64_t> length = files.fileLength(path);
  const std::string found = files.findFirst(path, lookup::All);
  return "attributes " +
         (attributes ? std::to_string(*attributes) : "error " + std::to_string(errorNumber(attributes.code()))) +
         ", length " + (length ? std::to_string(*length) : "error " + std::to_string(errorNumber(length.code()))) +
         ", found \"" + found + "\"";
}

// A second program over the same drive, which holds nothing of what the
// program under test asked: its answers are those of a first walk (after
// release(), which lets go of what it held itself).
std::unique_ptr<HostPlatform> secondProgram(const test::PosixDrive& drive) {
  PlatformOptions options;
  options.driveTable = test::driveTableEntry('E', drive.host());
  options.home = drive.homeFolder().string();
  options.codePage = "windows-1256";
  HostPlatformOrError made = HostPlatform::create(options);
  if (!made) ADD_FAILURE() << made.error;
  return std::move(made.platform);
}

class PathsInARowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_drive.file("A/B/C/file.txt", "file");
    m_drive.file("A/B/C/D/deep.txt", "deep down");
    m_drive.folder("A/B/C/E");
    m_drive.file("A/B/y.txt", "y");
    m_drive.file("A/z.txt", "zz");
    m_drive.file("A/中文/x.txt", "x");
    m_drive.file("root.txt", "root");
    ASSERT_TRUE(files().setAttributes("E:\\A\\B\\C\\file.txt", attr::Hidden));
    ASSERT_TRUE(files().setAttributes("E:\\A\\B\\y.txt", attr::System));
    // Asked after a release() before every question.
    m_fresh = secondProgram(m_drive);
    ASSERT_TRUE(m_fresh);
  }
  FileSystem& files() { return m_drive.fs(); }
  std::string freshAnswers(const std::string& path) {
    FileSystem& fresh = m_fresh->platform().fs;
    fresh.release();
    return answers(fresh, path);
  }

  test::PosixDrive m_drive;
  std::unique_ptr<HostPlatform> m_fresh;
};

TEST_F(PathsInARowTest, EachPathGetsTheAnswerOfAFirstWalkWhateverCameBefore) {
  // In this order: down, up a level or two or more, sideways, spelt in
  // another case, with "." and "..", doubled and trailing separators,
  // names the code page cannot hold, a file on the way.
  const std::vector<std::string> paths = {
      "E:\\A\\B\\C\\file.txt",
      "E:\\A\\B\\C\\D\\deep.txt",
      "E:\\A\\B\\C\\D\\..\\file.txt",
      "E:\\A\\B\\C\\.\\file.txt",
      "E:\\A\\B\\y.txt",
      "E:\\A\\z.txt",
      "E:\\A\\B\\C\\D\\deep.txt",
      "E:\\root.txt",
      "E:\\A\\B\\C\\D\\deep.txt",
      "E:\\A\\B\\C\\FILE.TXT",
      "e:\\a\\b\\c\\file.txt",
      "E:\\A\\b\\C\\d\\DEEP.txt",
      "E:\\A\\B\\C\\D\\..\\..\\..\\..\\..\\root.txt",
      "E:\\A\\B\\C\\\\file.txt",
      "E:\\A\\B\\C\\file.txt\\",
      "E:\\A\\B\\C\\D\\",
      "E:\\A\\B\\C\\E\\missing.txt",
      "E:\\A\\B\\C\\missing\\deep.txt",
      "E:\\A\\B\\C\\file.txt\\deep.txt",
      "E:\\A\\中文\\x.txt",
      "E:\\A\\B\\C\\file?.txt",
      "E:/A/B/C/file.txt",
      "E:\\A/B\\C/D\\deep.txt",
      "E:A\\B\\C\\file.txt",
      "E:\\A\\B\\C\\D\\deep.txt",
      "E:\\A\\B\\C",
      "E:\\A\\B\\C\\D\\deep.txt",
      "E:\\A",
      "E:\\",
      "E:\\A\\B\\C\\file.txt",
  };
  for (const std::string& path : paths) {
    EXPECT_EQ(freshAnswers(path), answers(files(), path)) << path;
  }
  // The one answer of each kind that matters most, spelt out.
  EXPECT_EQ(attr::Hidden, files().getAttributes("E:\\A\\B\\C\\D\\..\\file.txt").valueOr(0));
  EXPECT_EQ(ErrorCode::BadFileName, files().getAttributes("E:\\A\\中文\\x.txt").code());
  EXPECT_EQ(ErrorCode::PathNotFound, files().getAttributes("E:\\A\\B\\C\\file.txt\\deep.txt").code());
}

TEST_F(PathsInARowTest, AFolderReachedByItsUnicodeNameIsNoWayInForTheCodePage) {
  // The whole-file read takes any name, as the other family does.
  EXPECT_EQ("x", files().readFile("E:\\A\\中文\\x.txt").valueOr(""));
  const Result<std::vector<std::string>> below = files().subFolders("E:\\A\\中文");
  ASSERT_TRUE(below);
  EXPECT_TRUE(below->empty());
  EXPECT_EQ("x", files().readFile("E:\\A\\中文\\x.txt").valueOr(""));
  EXPECT_EQ(ErrorCode::BadFileName, files().getAttributes("E:\\A\\中文\\x.txt").code());
  EXPECT_EQ(ErrorCode::BadFileName, files().deleteFile("E:\\A\\中文\\x.txt").code());
  EXPECT_TRUE(fs::exists(m_drive.host("A/中文/x.txt")));
}

// Each file is asked about several times in a row; what the program itself
// changed in between is what the next question sees.
TEST_F(PathsInARowTest, TheProgramsOwnChangesShowAtOnce) {
  const std::string file = "E:\\A\\B\\C\\file.txt";
  EXPECT_EQ(4, files().fileLength(file).valueOr(-1));
  ASSERT_TRUE(files().appendFile(file, "+more"));
  EXPECT_EQ(9, files().fileLength(file).valueOr(-1));
  ASSERT_TRUE(files().writeFile(file, "ab"));
  EXPECT_EQ(2, files().fileLength(file).valueOr(-1));

  ASSERT_TRUE(files().setAttributes(file, attr::ReadOnly | attr::System));
  EXPECT_EQ(attr::ReadOnly | attr::System, files().getAttributes(file).valueOr(0));
  EXPECT_EQ(ErrorCode::PermissionDenied, files().deleteFile(file).code());
  ASSERT_TRUE(files().setAttributes(file, attr::Archive));
  EXPECT_EQ(attr::Archive, files().getAttributes(file).valueOr(0));
  ASSERT_TRUE(files().deleteFile(file));
  EXPECT_EQ(ErrorCode::FileNotFound, files().getAttributes(file).code());
  // Another entry under the same name is no longer the file.
  ASSERT_TRUE(files().createFolder(file));
  EXPECT_EQ(attr::Directory, files().getAttributes(file).valueOr(0));
  EXPECT_EQ(ErrorCode::FileNotFound, files().fileLength(file).code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files().deleteFile(file).code());
  ASSERT_TRUE(files().removeFolder(file));
  EXPECT_EQ(ErrorCode::FileNotFound, files().getAttributes(file).code());
}

// A file the program has just deleted is asked about again at once (a scan
// does it for every file it deletes): gone, unless another program has put
// something back under its name since, in whatever spelling.
TEST_F(PathsInARowTest, WhatTheProgramDeletedIsGoneUntilAnotherPutsItBack) {
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> change;  // on the folder's host folder, after the deletion
    std::string want;
  };
  const std::vector<Case> cases = {
      {"nothing put back", nullptr, "attributes error 53, length error 53, found \"\""},
      {"a file of the same name", [](const fs::path& d) { std::ofstream(d / "gone.txt") << "back"; },
       "attributes 0, length 4, found \"gone.txt\""},
      {"a file of the name in another case", [](const fs::path& d) { std::ofstream(d / "GONE.TXT") << "again"; },
       "attributes 0, length 5, found \"GONE.TXT\""},
      {"a folder of the name", [](const fs::path& d) { fs::create_directory(d / "gone.txt"); },
       "attributes 16, length error 53, found \"gone.txt\""},
  };
  for (const Case& c : cases) {
    test::PosixDrive drive;
    drive.file("A/gone.txt", "gone");
    drive.file("A/kept.txt", "kept");
    FileSystem& files = drive.fs();
    const std::string path = "E:\\A\\gone.txt";
    // Asked about in every way first, as the scan does before it deletes.
    (void)answers(files, path);
    ASSERT_TRUE(files.entryInfo(path)) << c.what;
    ASSERT_TRUE(files.deleteFile(path)) << c.what;
    EXPECT_EQ("attributes error 53, length error 53, found \"\"", answers(files, path)) << c.what;
    if (c.change) c.change(drive.host("A"));
    EXPECT_EQ(c.want, answers(files, path)) << c.what;
    EXPECT_EQ(c.change != nullptr, files.entryInfo(path).isOk()) << c.what;
    EXPECT_EQ(c.change != nullptr, files.entryInfo("E:\\A\\GONE.TXT").isOk()) << c.what;
  }
}

// The code-page family and the Unicode one ask about the same entries in
// turn: each sees at once what the other just changed, and tells what a
// first look tells.
TEST_F(PathsInARowTest, BothFamiliesSeeEachOthersChanges) {
  const std::string file = "E:\\A\\B\\C\\file.txt";
  const auto fresh = [&] {
    FileSystem& other = m_fresh->platform().fs;
    other.release();
    return other.entryInfo(file);
  };
  ASSERT_TRUE(files().entryInfo(file));
  ASSERT_TRUE(files().setAttributes(file, attr::ReadOnly | attr::System));
  Result<EntryInfo> seen = files().entryInfo(file);
  Result<EntryInfo> first = fresh();
  ASSERT_TRUE(seen);
  ASSERT_TRUE(first);
  EXPECT_EQ(attr::ReadOnly | attr::System, seen->attributes);
  EXPECT_EQ(first->attributes, seen->attributes);
  EXPECT_EQ(first->size, seen->size);
  EXPECT_EQ(first->created, seen->created);
  EXPECT_EQ(first->written, seen->written);

  ASSERT_TRUE(files().setEntryInfo(file, attr::Hidden, 0, 0, 0));
  EXPECT_EQ(attr::Hidden, files().getAttributes(file).valueOr(0));
  ASSERT_TRUE(files().writeFile(file, "longer now"));
  EXPECT_EQ(10, files().entryInfo(file).valueOr(EntryInfo{}).size);
  EXPECT_EQ(10, files().fileLength(file).valueOr(-1));
}

// What a folder's listings show: every entry of every kind, the files a
// file list shows, and the sub-folders.
std::string listings(FileSystem& files, const std::string& folder) {
  std::string out = "all:";
  for (std::string name = files.findFirst(folder + "\\*.*", lookup::All); !name.empty(); name = files.findNext())
    out += " " + name;
  out += "; files:";
  for (std::string name = files.findFirst(folder + "\\*.*", lookup::Files); !name.empty(); name = files.findNext())
    out += " " + name;
  out += "; folders:";
  for (const std::string& path : files.subFolders(folder).valueOr({})) out += " " + path;
  return out;
}

// A folder listed again and again (a drive's root is, by every list of the
// window) after the program's own changes in it, or another program's: the
// listing is the one a first listing gives.
TEST_F(PathsInARowTest, AFolderListedAgainShowsEveryChangeSince) {
  struct Case {
    std::string what;
    std::function<void(FileSystem&, const fs::path&)> change;  // the drive and its host folder
  };
  const auto commitNew = [](FileSystem& f, const std::string& path) {
    Result<std::unique_ptr<FileWriter>> writer = f.createFile(path);
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->write("new"));
    ASSERT_TRUE((*writer)->commit());
  };
  const std::vector<Case> cases = {
      {"a file deleted", [](FileSystem& f, const fs::path&) { ASSERT_TRUE(f.deleteFile("E:\\A\\B\\C\\file.txt")); }},
      {"files written under new names, sorting before, among and after the others",
       [](FileSystem& f, const fs::path&) {
         for (const char* name : {"a.txt", "E.txt", "zz.TXT", "FILE.TXT2"})
           ASSERT_TRUE(f.writeFile(std::string("E:\\A\\B\\C\\") + name, "x"));
         ASSERT_TRUE(f.appendFile("E:\\A\\B\\C\\b.log", "y"));
       }},
      {"a file made through a writer, a folder made, a folder removed",
       [&](FileSystem& f, const fs::path&) {
         commitNew(f, "E:\\A\\B\\C\\new.dat");
         ASSERT_TRUE(f.makeFolder("E:\\A\\B\\C\\G"));
         ASSERT_TRUE(f.createFolder("E:\\A\\B\\C\\F"));
         ASSERT_TRUE(f.removeFolder("E:\\A\\B\\C\\E"));
       }},
      {"a file deleted and a folder made under its name",
       [](FileSystem& f, const fs::path&) {
         ASSERT_TRUE(f.deleteFile("E:\\A\\B\\C\\file.txt"));
         ASSERT_TRUE(f.createFolder("E:\\A\\B\\C\\file.txt"));
       }},
      {"files moved within the folder and out of it",
       [](FileSystem& f, const fs::path&) {
         ASSERT_TRUE(f.moveEntry("E:\\A\\B\\C\\file.txt", "E:\\A\\B\\C\\moved.txt"));
         ASSERT_TRUE(f.moveEntry("E:\\A\\B\\C\\moved.txt", "E:\\A\\B\\away.txt"));
       }},
      {"a folder moved", [](FileSystem& f, const fs::path&) { ASSERT_TRUE(f.moveFolder("E:\\A\\B\\C\\E", "E:\\A\\B\\C\\E2")); }},
      {"another program adds a file and a folder and removes one",
       [](FileSystem&, const fs::path& d) {
         std::ofstream(d / "A/B/C/other.txt") << "other";
         fs::create_directory(d / "A/B/C/Other");
         fs::remove(d / "A/B/C/E");
       }},
  };
  for (const Case& c : cases) {
    test::PosixDrive drive;
    drive.file("A/B/C/file.txt", "file");
    drive.file("A/B/C/D/deep.txt", "deep down");
    drive.folder("A/B/C/E");
    FileSystem& files = drive.fs();
    for (const std::string& folder : {std::string("E:\\A\\B\\C"), std::string("E:\\A\\B")}) {
      (void)listings(files, folder);
      (void)listings(files, folder);
    }
    c.change(files, drive.host());
    const std::unique_ptr<HostPlatform> fresh = secondProgram(drive);
    ASSERT_TRUE(fresh);
    for (const std::string& folder : {std::string("E:\\A\\B\\C"), std::string("E:\\A\\B")}) {
      EXPECT_EQ(listings(fresh->platform().fs, folder), listings(files, folder)) << c.what << " in " << folder;
    }
  }
}

// Many of the program's own changes in a row, drawn at random among names
// that differ only in case or sort around each other, in three folders:
// after some of them, every folder lists as a first listing does.
TEST_F(PathsInARowTest, RandomChangesOfItsOwnAreListedAsAFirstListingDoes) {
  const std::vector<std::string> folders = {"E:\\A\\B\\C", "E:\\A", "E:\\A\\B"};
  const std::vector<std::string> names = {"a.txt", "A.TXT", "b", "B", "Z.dat", "_x", "a.txt2", "a", "~"};
  std::mt19937 random(20261214);
  const auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  for (const std::string& folder : folders) (void)listings(files(), folder);
  std::string changes;  // since the last comparison
  for (int step = 0; step < 300; ++step) {
    const std::string folder = pick(folders);
    const std::string path = folder + "\\" + pick(names);
    std::string what;
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
      case 0: what = "write " + path; (void)files().writeFile(path, "x"); break;
      case 1: what = "append " + path; (void)files().appendFile(path, "y"); break;
      case 2: what = "delete " + path; (void)files().deleteFile(path); break;
      case 3: what = "make folder " + path; (void)files().createFolder(path); break;
      case 4: what = "remove folder " + path; (void)files().removeFolder(path); break;
      default: {
        const std::string to = pick(folders) + "\\" + pick(names);
        what = "move " + path + " to " + to;
        (void)files().moveEntry(path, to);
        break;
      }
    }
    changes += "; " + what;
    // Not after every change: a removed name's mark then meets the changes
    // that follow it.
    if (std::uniform_int_distribution<int>(0, 2)(random) != 0) continue;
    for (const std::string& each : folders) {
      FileSystem& fresh = m_fresh->platform().fs;
      fresh.release();
      ASSERT_EQ(listings(fresh, each), listings(files(), each)) << "step " << step << changes << ", in " << each;
    }
    changes.clear();
  }
}

// Another program changes the drive between two questions about it.
TEST_F(PathsInARowTest, WhatAnotherProgramChangedInBetweenIsSeen) {
  m_drive.temp().write("outside/C/file.txt", "outside");
  m_drive.temp().write("outside/file.txt", "outside");
  const fs::path outside = m_drive.temp().path() / "outside";
  struct Case {
    std::string what;
    std::string first;                              // asked (or listed, "*.*") before the change
    std::function<void(const fs::path&)> change;    // on the drive's host folder
    std::string second;                             // asked after it
    std::string want;
  };
  const std::vector<Case> cases = {
      {"the folder reached is renamed and another takes its name", "E:\\A\\B\\C\\file.txt",
       [](const fs::path& d) {
         fs::rename(d / "A/B/C", d / "A/B/C.old");
         fs::create_directory(d / "A/B/C");
         std::ofstream(d / "A/B/C/file.txt") << "new one";
       },
       "E:\\A\\B\\C\\file.txt", "attributes 0, length 7, found \"file.txt\""},
      {"the folder reached is replaced by a link out of the drive", "E:\\A\\B\\C\\file.txt",
       [&](const fs::path& d) {
         fs::rename(d / "A/B/C", d / "A/B/C.old");
         fs::create_directory_symlink(outside, d / "A/B/C");
       },
       "E:\\A\\B\\C\\file.txt", "attributes error 76, length error 76, found \"\""},
      {"a folder below the one reached is replaced by a link out of the drive", "E:\\A\\B\\y.txt",
       [&](const fs::path& d) {
         fs::rename(d / "A/B/C", d / "A/B/C.old");
         fs::create_directory_symlink(outside / "C", d / "A/B/C");
       },
       "E:\\A\\B\\C\\file.txt", "attributes error 76, length error 76, found \"\""},
      {"the entry is removed", "E:\\A\\B\\C\\file.txt", [](const fs::path& d) { fs::remove(d / "A/B/C/file.txt"); },
       "E:\\A\\B\\C\\file.txt", "attributes error 53, length error 53, found \"\""},
      {"another file is renamed over the entry", "E:\\A\\B\\C\\file.txt",
       [](const fs::path& d) {
         std::ofstream(d / "A/B/C/new.tmp") << "replaced";
         fs::rename(d / "A/B/C/new.tmp", d / "A/B/C/file.txt");
       },
       "E:\\A\\B\\C\\file.txt", "attributes 0, length 8, found \"file.txt\""},
      {"the entry found in another case is replaced by another spelling", "E:\\A\\B\\C\\FILE.TXT",
       [](const fs::path& d) {
         fs::remove(d / "A/B/C/file.txt");
         std::ofstream(d / "A/B/C/File.Txt") << "new";
       },
       "E:\\A\\B\\C\\FILE.TXT", "attributes 0, length 3, found \"File.Txt\""},
      // A listing holds the folder it listed for the questions that follow.
      {"the folder just listed is renamed and another takes its name", "E:\\A\\B\\C\\*.*",
       [](const fs::path& d) {
         fs::rename(d / "A/B/C", d / "A/B/C.old");
         fs::create_directory(d / "A/B/C");
         std::ofstream(d / "A/B/C/file.txt") << "newer";
       },
       "E:\\A\\B\\C\\file.txt", "attributes 0, length 5, found \"file.txt\""},
      {"the folder just listed is replaced by a link out of the drive", "E:\\A\\B\\C\\*.*",
       [&](const fs::path& d) {
         fs::rename(d / "A/B/C", d / "A/B/C.old");
         fs::create_directory_symlink(outside, d / "A/B/C");
       },
       "E:\\A\\B\\C\\file.txt", "attributes error 76, length error 76, found \"\""},
      {"an entry of the folder just listed is removed", "E:\\A\\B\\C\\*.*",
       [](const fs::path& d) { fs::remove(d / "A/B/C/file.txt"); }, "E:\\A\\B\\C\\file.txt",
       "attributes error 53, length error 53, found \"\""},
  };
  for (const Case& c : cases) {
    test::PosixDrive drive;
    drive.file("A/B/C/file.txt", "file");
    drive.file("A/B/C/D/deep.txt", "deep down");
    drive.file("A/B/y.txt", "y");
    ASSERT_TRUE(drive.fs().setAttributes("E:\\A\\B\\C\\file.txt", attr::Hidden));
    ASSERT_TRUE(drive.fs().setAttributes("E:\\A\\B\\y.txt", attr::System));
    if (c.first.back() == '*') {
      ASSERT_EQ(".", drive.fs().findFirst(c.first, lookup::All)) << c.what;
    } else {
      (void)answers(drive.fs(), c.first);
    }
    c.change(drive.host());
    EXPECT_EQ(c.want, answers(drive.fs(), c.second)) << c.what;
    // Nor does a change reach anything outside through a link on the way.
    (void)drive.fs().deleteFile(c.second);
    (void)drive.fs().setAttributes(c.second, attr::ReadOnly);
    for (const char* name : {"file.txt", "C/file.txt"}) {
      EXPECT_TRUE(fs::exists(outside / name)) << c.what;
      EXPECT_FALSE(test::dosAttribValue(outside / name)) << c.what;
    }
  }
}

// Within a scan's tick the folder listed at its start answers for its
// files. Another program's change between two questions may then go
// unseen until the tick ends (the program acts on the folder it listed,
// wherever that went, and may give a file's attributes to what took its
// name there), but it never leads to another folder or outside the drive,
// and at the next tick every answer is that of a first walk. The program's
// own changes show at once.
TEST(PathsInATickTest, AnotherProgramsChangeNeverLeadsElsewhereAndShowsAtTheNextTick) {
  struct Case {
    std::string what;
    std::function<void(const fs::path&, const fs::path&)> change;  // the drive's host folder, a folder outside
    // The answers for E:\A\f.txt later in the same tick, after the program
    // made it read-only; "" for those of a first walk.
    std::string within;
  };
  const std::vector<Case> cases = {
      {"nothing", nullptr, "attributes 1, length 4, found \"f.txt\""},
      {"the file removed", [](const fs::path& d, const fs::path&) { fs::remove(d / "A/f.txt"); },
       "attributes error 53, length error 53, found \"\""},
      {"a folder in the file's place",
       [](const fs::path& d, const fs::path&) {
         fs::remove(d / "A/f.txt");
         fs::create_directory(d / "A/f.txt");
       },
       "attributes 1, length error 53, found \"f.txt\""},
      {"a link out of the drive in the file's place",
       [](const fs::path& d, const fs::path& out) {
         fs::remove(d / "A/f.txt");
         fs::create_symlink(out / "f.txt", d / "A/f.txt");
       },
       ""},
      {"the folder renamed and another in its place",
       [](const fs::path& d, const fs::path&) {
         fs::rename(d / "A", d / "A.old");
         fs::create_directory(d / "A");
         std::ofstream(d / "A/f.txt") << "new one";
       },
       "attributes 1, length 4, found \"f.txt\""},
      {"the folder replaced by a link out of the drive",
       [](const fs::path& d, const fs::path& out) {
         fs::rename(d / "A", d / "A.old");
         fs::create_directory_symlink(out, d / "A");
       },
       "attributes 1, length 4, found \"f.txt\""},
  };
  for (const Case& c : cases) {
    test::PosixDrive drive;
    test::TempDir outside;
    outside.write("f.txt", "outside");
    drive.file("A/f.txt", "file");
    drive.file("A/g.txt", "gone");
    FileSystem& files = drive.fs();
    const std::unique_ptr<HostPlatform> fresh = secondProgram(drive);
    ASSERT_TRUE(fresh);
    {
      const TickScope tick(files);
      ASSERT_EQ(".", files.findFirst("E:\\A\\*.*", lookup::All)) << c.what;
      ASSERT_TRUE(files.setAttributes("E:\\A\\g.txt", attr::Hidden)) << c.what;
      if (c.change) c.change(drive.host(), outside.path());
      (void)files.setAttributes("E:\\A\\f.txt", attr::ReadOnly);
      ASSERT_TRUE(files.deleteFile("E:\\A\\g.txt")) << c.what;
      EXPECT_EQ("attributes error 53, length error 53, found \"\"", answers(files, "E:\\A\\g.txt")) << c.what;
      const std::string firstWalk = answers(fresh->platform().fs, "E:\\A\\f.txt");
      EXPECT_EQ(c.within.empty() ? firstWalk : c.within, answers(files, "E:\\A\\f.txt")) << c.what;
      // A read-only file is not deleted, whatever took its name.
      (void)files.deleteFile("E:\\A\\f.txt");
    }
    {
      const TickScope tick(files);
      fresh->platform().fs.release();
      EXPECT_EQ(answers(fresh->platform().fs, "E:\\A\\f.txt"), answers(files, "E:\\A\\f.txt")) << c.what;
      EXPECT_EQ(listings(fresh->platform().fs, "E:\\A"), listings(files, "E:\\A")) << c.what;
    }
    // Nothing outside was changed, through any name.
    std::ifstream kept(outside.path() / "f.txt");
    EXPECT_EQ("outside", std::string(std::istreambuf_iterator<char>(kept), {})) << c.what;
    EXPECT_FALSE(test::dosAttribValue(outside.path() / "f.txt")) << c.what;
  }
}

// A deletion the listing of the tick sent the wrong way fails as it does
// after a first look.
TEST(PathsInATickTest, ADeletionOfWhatNoLongerIsAFileFailsAsAfterAFirstLook) {
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
      {"the file removed", [](const fs::path& d) { fs::remove(d / "A/f.txt"); }},
      {"a folder in the file's place",
       [](const fs::path& d) {
         fs::remove(d / "A/f.txt");
         fs::create_directory(d / "A/f.txt");
       }},
  };
  for (const auto& [what, change] : cases) {
    test::PosixDrive drive;
    drive.file("A/f.txt", "file");
    FileSystem& files = drive.fs();
    const std::unique_ptr<HostPlatform> fresh = secondProgram(drive);
    ASSERT_TRUE(fresh);
    const TickScope tick(files);
    ASSERT_EQ(".", files.findFirst("E:\\A\\*.*", lookup::All)) << what;
    change(drive.host());
    const Status firstLook = fresh->platform().fs.deleteFile("E:\\A\\f.txt");
    EXPECT_FALSE(firstLook.isOk()) << what;
    EXPECT_EQ(firstLook.code(), files.deleteFile("E:\\A\\f.txt").code()) << what;
  }
}

// The rules ask for one name twice in a row, and may change the entry in
// between: the second answer is what a first walk gives after the change,
// and the same as the first when nothing changed.
TEST(PathsInATickTest, ANameAskedAgainIsAnsweredAsTheProgramLeftIt) {
  struct Case {
    std::string what;
    std::function<void(FileSystem&)> change;  // the program's own, between the two
    std::string again;                        // the second answer
  };
  const std::vector<Case> cases = {
      {"nothing", nullptr, "f.txt"},
      {"the file deleted", [](FileSystem& f) { ASSERT_TRUE(f.deleteFile("E:\\A\\f.txt")); }, ""},
      {"the file made hidden", [](FileSystem& f) { ASSERT_TRUE(f.setAttributes("E:\\A\\f.txt", attr::Hidden)); },
       ""},
      {"another file made hidden",
       [](FileSystem& f) { ASSERT_TRUE(f.setAttributes("E:\\A\\g.txt", attr::Hidden)); }, "f.txt"},
      {"the file rewritten", [](FileSystem& f) { ASSERT_TRUE(f.writeFile("E:\\A\\f.txt", "new")); }, "f.txt"},
  };
  for (const Case& c : cases) {
    test::PosixDrive drive;
    drive.file("A/f.txt", "file");
    drive.file("A/g.txt", "g");
    FileSystem& files = drive.fs();
    const TickScope tick(files);
    ASSERT_EQ(".", files.findFirst("E:\\A\\*.*", lookup::All)) << c.what;
    ASSERT_EQ("f.txt", files.findFirst("E:\\A\\f.txt", lookup::Normal)) << c.what;
    if (c.change) c.change(files);
    EXPECT_EQ(c.again, files.findFirst("E:\\A\\f.txt", lookup::Normal)) << c.what;
    EXPECT_EQ("", files.findNext()) << c.what;
    const std::unique_ptr<HostPlatform> fresh = secondProgram(drive);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(c.again, fresh->platform().fs.findFirst("E:\\A\\f.txt", lookup::Normal)) << c.what;
  }
  // A name that was not there, then made by the program.
  test::PosixDrive drive;
  drive.folder("A");
  FileSystem& files = drive.fs();
  const TickScope tick(files);
  ASSERT_EQ("", files.findFirst("E:\\A\\new.txt", lookup::Normal));
  ASSERT_TRUE(files.writeFile("E:\\A\\new.txt", "made"));
  EXPECT_EQ("new.txt", files.findFirst("E:\\A\\new.txt", lookup::Normal));
  // Another program's deletion shows at the next tick at the latest.
  fs::remove(drive.host() / "A/new.txt");
  files.endTick();
  files.beginTick();
  EXPECT_EQ("", files.findFirst("E:\\A\\new.txt", lookup::Normal));
}

// Every name a lookup of the pattern finds, in order.
std::string allFound(FileSystem& files, const std::string& pattern) {
  std::string names;
  for (std::string name = files.findFirst(pattern, lookup::All); !name.empty(); name = files.findNext())
    names += name + " ";
  return names;
}

// A scan reads its next folder's listing ahead while it works on the one
// before. Whatever changed in between, by the program or by another one,
// the listing in the folder's own tick is the one a first walk gives.
TEST(PathsInATickTest, AListingReadAheadAnswersOnlyForTheFolderAsItStands) {
  struct Case {
    std::string what;
    std::function<void(FileSystem&, const fs::path&, const fs::path&)> change;  // the program's, the drive, outside
  };
  const std::vector<Case> cases = {
      {"nothing", nullptr},
      {"another program adds a file", [](FileSystem&, const fs::path& d, const fs::path&) {
         std::ofstream(d / "B/c.txt") << "c";
       }},
      {"another program removes a file", [](FileSystem&, const fs::path& d, const fs::path&) {
         fs::remove(d / "B/b.txt");
       }},
      {"another program puts another folder in its place",
       [](FileSystem&, const fs::path& d, const fs::path&) {
         fs::rename(d / "B", d / "B.old");
         fs::create_directory(d / "B");
         std::ofstream(d / "B/x.txt") << "x";
       }},
      {"a link out of the drive in its place",
       [](FileSystem&, const fs::path& d, const fs::path& out) {
         fs::rename(d / "B", d / "B.old");
         fs::create_directory_symlink(out, d / "B");
       }},
      {"the program deletes a file", [](FileSystem& f, const fs::path&, const fs::path&) {
         ASSERT_TRUE(f.deleteFile("E:\\B\\b.txt"));
       }},
      {"the program writes a file", [](FileSystem& f, const fs::path&, const fs::path&) {
         ASSERT_TRUE(f.writeFile("E:\\B\\new.txt", "new"));
       }},
      {"the program sets the folder's attributes", [](FileSystem& f, const fs::path&, const fs::path&) {
         ASSERT_TRUE(f.setAttributes("E:\\B", attr::Hidden | attr::System));
       }},
      {"the program sets them, then another program adds a file",
       [](FileSystem& f, const fs::path& d, const fs::path&) {
         ASSERT_TRUE(f.setAttributes("E:\\B", attr::Hidden));
         std::ofstream(d / "B/c.txt") << "c";
       }},
  };
  for (const Case& c : cases) {
    test::PosixDrive drive;
    test::TempDir outside;
    outside.write("o.txt", "outside");
    drive.file("A/f.txt", "f");
    drive.file("B/a.txt", "a");
    drive.file("B/b.txt", "b");
    FileSystem& files = drive.fs();
    {
      const TickScope tick(files);
      ASSERT_EQ(". .. f.txt ", allFound(files, "E:\\A\\*.*")) << c.what;
      files.listAhead("E:\\B");
      // Most often the change then comes after the listing was read.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (c.change) c.change(files, drive.host(), outside.path());
    }
    const std::unique_ptr<HostPlatform> fresh = secondProgram(drive);
    ASSERT_TRUE(fresh);
    const std::string firstWalk = allFound(fresh->platform().fs, "E:\\B\\*.*");
    const TickScope tick(files);
    EXPECT_EQ(firstWalk, allFound(files, "E:\\B\\*.*")) << c.what;
  }
}

// A tick's listing of a folder's files starts reading their attributes
// ahead. Whatever the program did to a file since, its read gives what the
// file has; what another program did shows by the next tick at the latest;
// and what was read in one folder never answers for a file of another.
TEST(PathsInATickTest, AttributesReadAheadAnswerForTheFileAsTheProgramLeftIt) {
  struct Case {
    std::string what;
    std::function<void(FileSystem&, const fs::path&)> change;  // the program's, the drive
    std::string asked;
    bool byTheNextTick = false;
  };
  const std::string hidden("0x6", 4);
  const std::vector<Case> cases = {
      {"nothing", nullptr, "E:\\B\\a.txt"},
      {"the program shows the file",
       [](FileSystem& f, const fs::path&) { ASSERT_TRUE(f.setAttributes("E:\\B\\a.txt", attr::Archive)); },
       "E:\\B\\a.txt"},
      {"the program shows it, then hides it again",
       [](FileSystem& f, const fs::path&) {
         ASSERT_TRUE(f.setAttributes("E:\\B\\a.txt", attr::Archive));
         ASSERT_TRUE(f.setAttributes("E:\\B\\a.txt", attr::Hidden | attr::ReadOnly));
       },
       "E:\\B\\a.txt"},
      {"the program puts another file in its place",
       [](FileSystem& f, const fs::path&) {
         ASSERT_TRUE(f.deleteFile("E:\\B\\a.txt"));
         ASSERT_TRUE(f.writeFile("E:\\B\\a.txt", "new"));
       },
       "E:\\B\\a.txt"},
      {"a file of that name in another folder", nullptr, "E:\\C\\a.txt"},
      {"another program shows it",
       [](FileSystem&, const fs::path& d) { ASSERT_TRUE(test::setDosAttribValue(d / "B/a.txt", std::string("0x20", 5))); },
       "E:\\B\\a.txt", true},
  };
  for (const Case& c : cases) {
    test::PosixDrive drive;
    if (!test::userXattrsWork(drive.host())) GTEST_SKIP() << "no user extended attributes here";
    for (const char* name : {"B/a.txt", "B/b.txt", "C/a.txt"}) drive.file(name, name);
    ASSERT_TRUE(test::setDosAttribValue(drive.host("B/a.txt"), hidden));
    ASSERT_TRUE(test::setDosAttribValue(drive.host("B/b.txt"), hidden));
    FileSystem& files = drive.fs();
    const auto shown = [](const Result<std::uint32_t>& read) {
      return read ? std::to_string(*read) : "error " + std::to_string(static_cast<int>(read.code()));
    };
    const auto firstRead = [&] {
      const std::unique_ptr<HostPlatform> fresh = secondProgram(drive);
      return fresh ? shown(fresh->platform().fs.getAttributes(c.asked)) : std::string("no program");
    };
    {
      const TickScope tick(files);
      ASSERT_EQ(". .. a.txt b.txt ", allFound(files, "E:\\B\\*.*")) << c.what;
      // Most often the change then comes after the values were read.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (c.change) c.change(files, drive.host());
      if (!c.byTheNextTick) {
        EXPECT_EQ(firstRead(), shown(files.getAttributes(c.asked))) << c.what;
        // And asked once more, as a scan does.
        EXPECT_EQ(firstRead(), shown(files.getAttributes(c.asked))) << c.what;
      }
    }
    const TickScope next(files);
    EXPECT_EQ(firstRead(), shown(files.getAttributes(c.asked))) << c.what;
  }
}

}  // namespace
}  // namespace drivemend
