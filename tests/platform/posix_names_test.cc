// Names the code page cannot show, names that hold characters no path may
// hold, and names in another letter case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "posix_drive.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> listAll(FileSystem& files, const std::string& pattern, int filter) {
  std::vector<std::string> names;
  for (std::string name = files.findFirst(pattern, filter); !name.empty(); name = files.findNext()) {
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PosixNamesTest, NamesOutsideTheCodePageShowWithQuestionMarksAndCannotBeReached) {
  test::PosixDrive drive;  // windows-1256: Arabic and Latin, no Cyrillic or Chinese
  FileSystem& files = drive.fs();
  drive.file("U/Привет.txt", "cyrillic");
  drive.folder("U/中文");
  drive.file("U/سلام.txt", "arabic");
  drive.file("U/café.txt", "latin");

  EXPECT_EQ((std::vector<std::string>{".", "..", "??", "??????.txt", "café.txt", "سلام.txt"}),
            listAll(files, "E:\\U\\*.*", lookup::All));
  EXPECT_EQ((std::vector<std::string>{"??????.txt", "café.txt", "سلام.txt"}),
            listAll(files, "E:\\U\\*.*", lookup::Normal));

  // Neither the real name nor the shown one reaches the file.
  for (const std::string path : {"E:\\U\\Привет.txt", "E:\\U\\??????.txt"}) {
    EXPECT_FALSE(files.getAttributes(path)) << path;
    EXPECT_FALSE(files.setAttributes(path, attr::Hidden)) << path;
    EXPECT_FALSE(files.deleteFile(path)) << path;
    EXPECT_FALSE(files.fileLength(path)) << path;
  }
  EXPECT_EQ("", files.findFirst("E:\\U\\Привет.txt", lookup::All));
  EXPECT_EQ(ErrorCode::BadFileName, files.getAttributes("E:\\U\\中文").code());
  EXPECT_FALSE(files.removeFolder("E:\\U\\中文"));
  EXPECT_EQ("", files.findFirst("E:\\U\\中文\\*.*", lookup::All));
  EXPECT_TRUE(fs::exists(drive.host("U/Привет.txt")));
  EXPECT_FALSE(test::dosAttribValue(drive.host("U/Привет.txt")));
  EXPECT_TRUE(fs::exists(drive.host("U/中文")));

  // What the code page holds works as any name does.
  EXPECT_EQ(6, files.fileLength("E:\\U\\سلام.txt").valueOr(-1));
  EXPECT_TRUE(files.setAttributes("E:\\U\\café.txt", attr::Hidden));
  EXPECT_EQ(attr::Hidden, files.getAttributes("E:\\U\\CAFé.TXT").valueOr(0));
}

TEST(PosixNamesTest, TheUnicodeOperationsReachWhatTheCodePageCannot) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  drive.file("中文/inside.txt", "x");

  Result<std::vector<std::string>> folders = files.subFolders("E:\\");
  ASSERT_TRUE(folders);
  EXPECT_EQ(std::vector<std::string>{"E:\\中文"}, *folders);
  ASSERT_TRUE(files.moveFolder("E:\\中文", "E:\\__ Dador 42"));
  EXPECT_TRUE(fs::exists(drive.host("__ Dador 42/inside.txt")));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\__ Dador 42").valueOr(0));
}

// Every path subFolders gives names the folder it was listed for: a name
// shown with "?" for what it holds would reach a neighbour instead.
TEST(PosixNamesTest, SubFoldersLeavesOutNamesNoPathCanHold) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  drive.file("a\\b/inside.txt", "backslash");
  drive.file("A?B/inside.txt", "question mark");
  drive.file("c\xff" "d/inside.txt", "not UTF-8");
  drive.file("C?D/inside.txt", "question mark");

  Result<std::vector<std::string>> folders = files.subFolders("E:\\");
  ASSERT_TRUE(folders);
  EXPECT_EQ((std::vector<std::string>{"E:\\A?B", "E:\\C?D"}), *folders);
  // Each listed path moves the very folder it was listed for.
  for (std::size_t i = 0; i < folders->size(); ++i) {
    const std::string moved = "moved" + std::to_string(i);
    EXPECT_TRUE(files.moveFolder((*folders)[i], "E:\\" + moved)) << (*folders)[i];
    EXPECT_EQ("question mark", files.readFile("E:\\" + moved + "\\inside.txt").valueOr("")) << (*folders)[i];
  }
  EXPECT_TRUE(fs::exists(drive.host("a\\b/inside.txt")));
  EXPECT_TRUE(fs::exists(drive.host("c\xff" "d/inside.txt")));
  EXPECT_EQ(ErrorCode::PathNotFound, files.moveFolder("E:\\a?b", "E:\\x").code());
}

TEST(PosixNamesTest, NamesHoldingPathCharactersAreNeverPaths) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  // Names the host allows and the other platform never does.
  for (const std::string& name : std::vector<std::string>{"a?b", "c*d", "e:f", "g\\h", "bad\xff" "name", "a1b"}) {
    std::ofstream(drive.folder("W") / name) << name;
  }
  EXPECT_EQ((std::vector<std::string>{"a1b", "a?b", "bad?name", "c?d", "e?f", "g?h"}),
            listAll(files, "E:\\W\\*", lookup::Normal));

  // "a?b" is neither the file of that name nor a pattern reaching "a1b".
  for (const std::string path : {"E:\\W\\a?b", "E:\\W\\c?d", "E:\\W\\c*d", "E:\\W\\e:f", "E:\\W\\bad?name"}) {
    EXPECT_FALSE(files.deleteFile(path)) << path;
    EXPECT_FALSE(files.setAttributes(path, attr::ReadOnly)) << path;
    EXPECT_FALSE(files.getAttributes(path)) << path;
  }
  // "g\h" read as a path is the file h in a folder g, which is not there.
  EXPECT_EQ(ErrorCode::PathNotFound, files.deleteFile("E:\\W\\g\\h").code());
  EXPECT_EQ(6u, std::distance(fs::directory_iterator(drive.host("W")), fs::directory_iterator()));
  EXPECT_FALSE(test::dosAttribValue(drive.host("W/a1b")));
}

TEST(PosixNamesTest, MixedCaseFindsTheStoredNameAndCreatingItAgainFails) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  drive.folder("AUTORUN.INF");

  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\AutoRun.Inf").valueOr(0));
  EXPECT_EQ("AUTORUN.INF", files.findFirst("E:\\autorun.inf", lookup::All));
  for (const std::string path : {"E:\\AutoRun.Inf", "e:\\autorun.inf", "E:\\AUTORUN.INF"}) {
    EXPECT_EQ(ErrorCode::FileAlreadyExists, files.createFolder(path).code()) << path;
  }
  EXPECT_EQ(1u, std::distance(fs::directory_iterator(drive.host()), fs::directory_iterator()));

  // The exact name comes first when two spellings exist side by side.
  drive.file("abc", "lower");
  drive.file("ABC", "upper");
  ASSERT_TRUE(files.setAttributes("E:\\ABC", attr::Hidden));
  EXPECT_EQ(attr::Hidden, files.getAttributes("E:\\ABC").valueOr(0));
  EXPECT_EQ(0u, files.getAttributes("E:\\abc").valueOr(99));
  EXPECT_TRUE(files.deleteFile("E:\\abc"));
  EXPECT_TRUE(fs::exists(drive.host("ABC")));
}

TEST(PosixNamesTest, CaseIsUnicodeNotJustAscii) {
  test::PosixDrive drive("windows-1251");  // a code page with Cyrillic
  FileSystem& files = drive.fs();
  drive.file("ПАПКА/Файл.txt", "12345");

  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\папка").valueOr(0));
  EXPECT_EQ(5, files.fileLength("E:\\папка\\ФАЙЛ.TXT").valueOr(-1));
  EXPECT_EQ("Файл.txt", files.findFirst("E:\\Папка\\ф*", lookup::Normal));
  EXPECT_EQ(ErrorCode::FileAlreadyExists, files.createFolder("E:\\Папка").code());
}

// A name in other letters must never reach a file: upper case alone joins
// characters a reader tells apart, so both case forms have to agree.
TEST(PosixNamesTest, OnlyTheSameLetterInAnotherCaseFindsAName) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  struct Case {
    std::string stored;
    std::string asked;
    bool found;
  };
  const std::vector<Case> cases = {
      {"secret", "SECRET", true},
      {"école", "ÉCOLE", true},
      {"привет", "ПРИВЕТ", true},
      {"σ", "Σ", true},
      {"ǆ", "Ǆ", true},
      {"secret", "ſecret", false},  // long s
      {"ſecret", "SECRET", false},
      {"idx", "ıdx", false},        // dotless i
      {"idx", "İDX", false},        // capital I with a dot
      {"μ", "µ", false},            // micro sign and mu
      {"µ", "Μ", false},
      {"σ", "ς", false},            // final sigma
      {"ς", "Σ", false},
      {"ǆ", "ǅ", false},            // title-case digraph
      {"ǅ", "Ǆ", false},
      {"k", "K", false},            // Kelvin sign
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string folder = "C" + std::to_string(i);
    drive.file(folder + "/" + c.stored, c.stored);
    const Result<std::string> read = files.readFile("E:\\" + folder + "\\" + c.asked);
    EXPECT_EQ(c.found, read.isOk()) << c.stored << " as " << c.asked;
    if (c.found && read) {
      EXPECT_EQ(c.stored, *read);
    }
  }
}

}  // namespace
}  // namespace drivemend
