// A reader that seeks past what it does not need, and the program's own
// file held open for appending (the journal).

#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using Win32StreamsTest = Win32DriveTest;

// A handle of the test's own, closed at the end of its scope.
struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  HANDLE get() const { return h; }
};

std::string readRest(FileReader& reader) {
  std::string bytes;
  char buffer[4];
  for (;;) {
    Result<std::size_t> got = reader.read(buffer, sizeof buffer);
    if (!got || *got == 0) break;
    bytes.append(buffer, *got);
  }
  return bytes;
}

TEST_F(Win32StreamsTest, AReaderSkipsFromWhereItIs) {
  makeFile("pack.bin", "0123456789");
  const struct {
    const char* what;
    std::size_t readFirst;
    std::uint64_t skip;
    bool ok;
    std::string rest;
  } cases[] = {
      {"from the start", 0, 3, true, "3456789"},
      {"after a read", 2, 3, true, "56789"},
      {"nothing", 4, 0, true, "456789"},
      {"to the very end", 0, 10, true, ""},
      {"past the end", 0, 11, false, {}},
      {"past the end after a read", 6, 5, false, {}},
      {"longer than any file", 1, ~std::uint64_t{0}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::unique_ptr<FileReader>> reader = fs().openFile("E:\\pack.bin");
    ASSERT_TRUE(reader);
    std::string first(c.readFirst, '\0');
    if (c.readFirst) {
      ASSERT_EQ(c.readFirst, *(*reader)->read(first.data(), first.size()));
    }
    const Status skipped = (*reader)->skip(c.skip);
    if (!c.ok) {
      EXPECT_EQ(ErrorCode::FileNotFound, skipped.code());
      continue;
    }
    EXPECT_TRUE(skipped);
    EXPECT_EQ(c.rest, readRest(**reader));
  }
}

TEST_F(Win32StreamsTest, ASkipSeeksOverBytesItCouldNotRead) {
  // Another program holds the first bytes locked: reading them fails, so
  // only a seek gets past them to the part that is wanted.
  makeFile("pack.bin", "locked|wanted");
  Handle other{::CreateFileW(hostPath("pack.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr)};
  ASSERT_NE(INVALID_HANDLE_VALUE, other.get());
  OVERLAPPED start{};
  ASSERT_TRUE(::LockFileEx(other.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 7, 0, &start));
  Result<std::unique_ptr<FileReader>> reader = fs().openFile("E:\\pack.bin");
  ASSERT_TRUE(reader);
  ASSERT_TRUE((*reader)->skip(7));
  EXPECT_EQ("wanted", readRest(**reader));
  // See wine_differences.md, "Byte-range locks keep no reader out": there
  // reading the locked bytes works too, and this tells nothing.
  if (!underWine()) {
    Result<std::unique_ptr<FileReader>> reading = fs().openFile("E:\\pack.bin");
    ASSERT_TRUE(reading);
    char byte = 0;
    EXPECT_FALSE((*reading)->read(&byte, 1));
  }
}

TEST_F(Win32StreamsTest, TheJournalIsMadeAndEachAppendLandsAtItsEnd) {
  const std::string journal = env().programFolder() + "\\journal.txt";
  {
    Result<std::unique_ptr<FileAppender>> appender = fs().openAppender(journal);
    ASSERT_TRUE(appender);
    // Made at once, before anything is appended.
    ASSERT_TRUE(fs().readFile(journal));
    EXPECT_EQ("", *fs().readFile(journal));
    ASSERT_TRUE((*appender)->append("one\n"));
    ASSERT_TRUE((*appender)->append(""));
    ASSERT_TRUE((*appender)->append("two\n"));
    ASSERT_TRUE((*appender)->sync());
    // Read while it is held, as the undo reads a journal being written.
    EXPECT_EQ("one\ntwo\n", *fs().readFile(journal));
  }
  // Held again later: after what is there, never over it.
  {
    Result<std::unique_ptr<FileAppender>> appender = fs().openAppender(journal);
    ASSERT_TRUE(appender);
    ASSERT_TRUE((*appender)->append("three\n"));
  }
  EXPECT_EQ("one\ntwo\nthree\n", *fs().readFile(journal));
}

TEST_F(Win32StreamsTest, OnlyTheProgramsOwnFilesAreHeldForAppending) {
  const std::string folder = env().programFolder();
  makeFile("journal.txt", "the drive's own");
  ASSERT_TRUE(fs().createFolder(folder + "\\quarantine"));
  const struct {
    const char* what;
    std::string path;
    ErrorCode code;
  } cases[] = {
      {"a file of a drive", "E:\\journal.txt", ErrorCode::PermissionDenied},
      {"a new file of a drive", "E:\\new.txt", ErrorCode::PermissionDenied},
      {"a drive's root", "E:\\", ErrorCode::PermissionDenied},
      {"a name in the working directory", "journal.txt", ErrorCode::PermissionDenied},
      {"the program folder itself", folder, ErrorCode::PermissionDenied},
      {"a folder of its own", folder + "\\quarantine", ErrorCode::PathFileAccessError},
      {"in a folder that is not there", folder + "\\none\\journal.txt", ErrorCode::PathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code, fs().openAppender(c.path).code());
  }
  EXPECT_EQ("the drive's own", *fs().readFile("E:\\journal.txt"));
  EXPECT_FALSE(exists("new.txt"));
}

}  // namespace
}  // namespace drivemend::test
