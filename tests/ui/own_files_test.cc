// The window and the program's own files: the scan report it writes, the
// virus list it saves on "X" while other programs may edit the same file.

#include <filesystem>
#include <fstream>
#include <string>

#include "drivemend/core/virus_list.h"
#include "window_fixture.h"

namespace drivemend::test {
namespace {

using ui::frmMain;

std::string readHostFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeHostFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// "ж" has no place in windows-1256: the file list shows the name as "?.txt",
// and the "?" must not find the file again as a wildcard would (recorded
// with whatever size the size label showed before).
TEST(ReportFileTest, AFileWhoseNameTheCodePageCannotShowGetsNoRecord) {
  Window w;
  w.machine.file('E', "a.txt", std::string(1500, 'x'));
  w.machine.file('E', "\xD0\xB6.txt", "xx");
  frmMain& f = w.load();
  w.scan();
  EXPECT_EQ("File Name: a.txt\r\nFile Size: 1.5\r\n", readHostFile(w.machine.home() / "File.txt"));
  EXPECT_TRUE(f.reportStatus());
}

TEST(ReportFileTest, AReportThatCannotBeWrittenIsNotedUntilTheNextScan) {
  Window w;
  w.machine.file('E', "a.txt", "x");
  frmMain& f = w.load();
  // A folder where the report belongs: no append can succeed, even for root.
  std::filesystem::create_directory(w.machine.home() / "File.txt");
  w.scan();
  EXPECT_FALSE(f.reportStatus());
  EXPECT_EQ(1u, w.host.messages.size()) << "the scan itself ran to its end";

  std::filesystem::remove(w.machine.home() / "File.txt");
  w.scan();
  EXPECT_TRUE(f.reportStatus());
  EXPECT_EQ("File Name: a.txt\r\nFile Size: 0.001\r\n", readHostFile(w.machine.home() / "File.txt"));

  // An old report that cannot be deleted would stay, wrong, under the new
  // scan's records.
  ASSERT_TRUE(w.machine.fs().setAttributes(w.machine.home().string() + "\\File.txt", attr::ReadOnly));
  w.scan();
  EXPECT_EQ(ErrorCode::PermissionDenied, f.reportStatus().code());
}

std::filesystem::path listFile(const Window& w) { return w.machine.home() / "VS" / "VS.exe"; }

// The command line added an entry while the window was open: closing the
// window keeps it, along with the window's own changes.
TEST(CloseLabelSaveTest, KeepsWhatAnotherProgramChangedMeanwhile) {
  Window w;
  writeHostFile(listFile(w), "File Name: a.exe\r\nFile Size: 1\r\nFile Name: b.exe\r\nFile Size: 2\r\n");
  frmMain& f = w.load();
  f.List4.addItem("mine.exe");
  f.List5.addItem("3");
  ASSERT_TRUE(f.List4.removeItem(0));
  ASSERT_TRUE(f.List5.removeItem(0));

  Platform other = w.machine.platform();
  ASSERT_TRUE(editVirusListFile(other.fs, other.env, [](VirusList& list) { return list.append("theirs.exe", "4"); }));
  f.Label2_Click();
  EXPECT_EQ("File Name: b.exe\r\nFile Size: 2\r\nFile Name: mine.exe\r\nFile Size: 3\r\n"
            "File Name: theirs.exe\r\nFile Size: 4\r\n",
            readHostFile(listFile(w)));
}

TEST(CloseLabelSaveTest, KeepsTheEntriesTheWindowCouldNotLoad) {
  Window w;
  std::string bytes;
  for (int i = 0; i < VirusList::kMaxEntries + 2; ++i) {
    bytes += "File Name: v" + std::to_string(i) + "\r\nFile Size: 1\r\n";
  }
  writeHostFile(listFile(w), bytes);
  frmMain& f = w.load();
  ASSERT_EQ(VirusList::kMaxEntries, f.List4.listCount());
  f.Label2_Click();
  EXPECT_EQ(bytes, readHostFile(listFile(w)));
}

// A list file there but unreadable (a folder in its place) loads as one
// empty entry; saving that over it would lose whatever it held.
TEST(CloseLabelSaveTest, AFileThatCouldNotBeReadIsNotOverwritten) {
  Window w;
  std::filesystem::create_directories(listFile(w) / "inside");
  frmMain& f = w.load();
  ASSERT_EQ(1, f.List4.listCount());
  f.Label2_Click();
  EXPECT_TRUE(f.ended());
  EXPECT_TRUE(std::filesystem::is_directory(listFile(w) / "inside"));
}

}  // namespace
}  // namespace drivemend::test
