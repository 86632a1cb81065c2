// The calls into Windows that a scan makes, per file of the drive, counted
// by the backend itself (win32_calls.h) while the window scans a drive made
// to look infected: every file hidden, folders hidden, shortcuts in the
// root. The listing of a folder tells each entry's attributes, size and
// times; a scan that asks Windows again about every file it has just
// listed makes ten and more calls per file.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "win32_calls.h"
#include "window_fixture.h"

namespace drivemend::test {
namespace {

namespace stdfs = std::filesystem;

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;
constexpr int kShortcuts = 4;
constexpr int kFiles = kFolders * kFilesPerFolder + kShortcuts;
static_assert(kShortcuts <= kFolders, "a shortcut stands for a folder");
constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

class ScanCallsTest : public ::testing::Test {
 protected:
  // The drive is made behind the program's back, so that nothing of it is
  // known to the program before it scans.
  void SetUp() override {
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = "Folder" + std::to_string(f);
      stdfs::create_directories(host(folder));
      hide(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        const std::string file = folder + "/file" + std::to_string(i) + ".doc";
        std::ofstream(host(file), std::ios::binary) << std::string(static_cast<std::size_t>(100 + i), 'd');
        hide(file);
      }
      if (f < kShortcuts) std::ofstream(host(folder + ".lnk"), std::ios::binary) << "shortcut";
    }
  }

  stdfs::path host(const std::string& relative) const { return w.machine.folder('E') / relative; }
  void hide(const std::string& relative) const {
    ASSERT_TRUE(::SetFileAttributesW(host(relative).c_str(), kHiddenSystem)) << relative;
  }
  DWORD attributesOf(const std::string& relative) const { return ::GetFileAttributesW(host(relative).c_str()); }

  // The calls of one scan per file of the drive. The window's drive poll
  // lets go of what the file system holds every second; a scan started by
  // hand comes after one.
  double callsPerFile(int files) {
    w.machine.fs().release();
    const std::uint64_t before = win32::win32CallCount();
    w.scan();
    const std::uint64_t calls = win32::win32CallCount() - before;
    return static_cast<double>(calls) / files;
  }

  Window w;
};

TEST_F(ScanCallsTest, AScanAsksWindowsOnlyWhatItsWorkNeeds) {
  w.load();

  const double hidden = callsPerFile(kFiles);
  // What the scan was to do, done: every file shown, the shortcuts gone.
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = "Folder" + std::to_string(f);
    EXPECT_EQ(0u, attributesOf(folder) & kHiddenSystem) << folder;
    if (f < kShortcuts) {
      EXPECT_FALSE(stdfs::exists(host(folder + ".lnk"))) << folder;
    }
    for (int i = 0; i < kFilesPerFolder; ++i) {
      const std::string file = folder + "/file" + std::to_string(i) + ".doc";
      ASSERT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, attributesOf(file)) << file;
    }
  }
  const int shown = kFolders * kFilesPerFolder;
  // The same drive again: nothing is left to change.
  const double clean = callsPerFile(shown);
  EXPECT_EQ(DWORD{FILE_ATTRIBUTE_ARCHIVE}, attributesOf("Folder3/file7.doc"));
  std::printf("Win32 calls per file: %.2f on the hidden drive, %.2f on the clean one\n", hidden, clean);
  RecordProperty("calls_per_hidden_file", std::to_string(hidden));
  RecordProperty("calls_per_clean_file", std::to_string(clean));

  // A file whose attributes change: the write, and its share of the
  // listing. A file that needs nothing: its share of the listing.
  EXPECT_LE(hidden, 2.0);
  EXPECT_LE(clean, 1.0);
}

}  // namespace
}  // namespace drivemend::test
