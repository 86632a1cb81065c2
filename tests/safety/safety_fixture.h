#pragma once
// Infected drives scanned through the window's own handlers, over whatever
// file system a test puts between the window and the drive: the preview's
// layer, the journal, or both.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivemend/core/virus_list.h"
#include "drivemend/safety/journaling_file_system.h"
#include "drivemend/safety/overlay_file_system.h"
#include "drivemend/safety/run_journal.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/timer_clock.h"
#include "scripted_host.h"
#include "test_machine.h"
#include "tree_snapshot.h"

namespace drivemend::test {

// Collects the changes of a run, for the preview and for comparison.
class CollectedChanges final : public safety::ChangeSink {
 public:
  void record(const safety::Change& change) override { changes.push_back(change); }
  std::vector<safety::Change> changes;
};

// What a preview and a repair must agree on: the steps, without the times
// and quarantine places only a real run has.
inline std::vector<std::string> stepsOf(const std::vector<safety::Change>& changes) {
  std::vector<std::string> lines;
  for (const safety::Change& c : changes) lines.push_back(c.toObject(false).line());
  return lines;
}

// The Scan button on drive E: of the machine, through fs.
inline void scanThrough(TestMachine& m, FileSystem& fs, const std::filesystem::path& workDir) {
  Platform base = m.platform();
  Platform services{fs, base.volumes, base.shell, base.env};
  ScriptedHost host;
  std::unique_ptr<ui::frmMain> form;
  {
    WorkingDirectory cwd(workDir);
    form = std::make_unique<ui::frmMain>(services, host);
    form->Form_Load();
  }
  ui::TimerClock clock({&form->Timer1, &form->Timer2, &form->Timer10});
  form->Command1.click();
  for (int guard = 0; form->Timer10.interval() != 0 && guard < 100000; ++guard) clock.advance(10);
  ASSERT_EQ(0, form->Timer10.interval()) << "the scan did not end";
}

// The virus list file the window loads at start-up.
inline void writeVirusList(TestMachine& m, const std::vector<std::pair<std::string, std::string>>& entries) {
  VirusList list;
  for (const auto& [name, size] : entries) list.append(name, size);
  std::filesystem::create_directories(m.home() / "VS");
  ASSERT_TRUE(m.fs().writeFile(m.home().string() + "/VS/VS.exe", formatVirusList(list, m.platform().env.codePage())));
}

// The header of a run on drive E: of the machine.
inline safety::RunHeader driveHeader(TestMachine& m, const std::string& kind = "scan") {
  Platform p = m.platform();
  safety::RunHeader header;
  header.kind = kind;
  header.drive = "E:";
  header.identity = p.volumes.volumeIdentity("E:").valueOr(VolumeIdentity{});
  header.total = static_cast<std::int64_t>(p.volumes.diskSpace("E:").value().total);
  return header;
}

// A drive with something for every rule of the scan.
inline void infectWithEveryRule(TestMachine& m) {
  constexpr std::uint32_t kHS = attr::Hidden | attr::System;
  m.folder('E', "Photos", kHS);
  m.file('E', "Photos/a.jpg", "jpg", attr::Hidden);
  m.folder('E', "Docs", attr::Hidden);
  m.file('E', "Docs/report.doc", std::string(2500, 'r'), kHS);
  m.file('E', "Docs/inner.lnk", "inner");
  m.file('E', "Docs/inner.tmp", "tmp");
  m.file('E', "Docs/autorun.inf", "[autorun]");
  m.file('E', "Photos.lnk", "shortcut");
  m.file('E', "Docs.LNK", "shortcut", kHS);
  m.file('E', "~x.tmp", "x");
  m.file('E', "Thumbs.db", "thumbs");
  m.file('E', "setup.pif", "pif");
  m.file('E', "autorun.inf", "[autorun]", kHS | attr::ReadOnly);
  m.file('E', "bad.exe", std::string(1500, 'v'), kHS);
  m.file('E', "notes.txt", "n", attr::Hidden);
  m.file('E', "read-only.txt", "r", attr::ReadOnly | attr::Hidden);
  m.file('E', "RECYCLER/S-1-5/virus.exe", "v", kHS | attr::ReadOnly);
  m.file('E', "RECYCLER/S-1-5/deeper/more.dat", "more", attr::Hidden);
  m.file('E', "$RECYCLE.BIN/x.exe", "v");
  m.file('E', "TEMP/y.tmp", "t");
  m.folder('E', "Фото", attr::Hidden);
  m.file('E', "Фото/pic.jpg", "p");
  m.folder('E', "照片", attr::Hidden);
  m.file('E', "照片/photo.jpg", "p2");
  writeVirusList(m, {{"bad.exe", "1.5"}});
}

// Every entry of a host folder as the bytes on disk show it: kind, content,
// DOS attributes and the time it was last written.
inline std::map<std::string, std::string> exactSnapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> entries = treeSnapshot(root);
  for (auto& [relative, what] : entries) {
    struct stat st {};
    if (::lstat((root / relative).c_str(), &st) == 0) {
      what += " written " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
  }
  return entries;
}

// Every entry of a drive as the program sees it: kind, size, content,
// attributes and the time it was last written.
inline std::map<std::string, std::string> driveSnapshot(FileSystem& fs, const std::string& folder = "E:\\") {
  std::map<std::string, std::string> entries;
  Result<std::vector<NamedEntry>> listed = fs.listEntries(folder);
  if (!listed) return entries;
  for (const NamedEntry& entry : *listed) {
    const std::string path = (folder.back() == '\\' ? folder : folder + "\\") + entry.name;
    std::string what = entry.info.kind == EntryInfo::Kind::Folder ? "folder" : "file";
    what += " attributes " + std::to_string(entry.info.attributes) + " written " + std::to_string(entry.info.written);
    if (entry.info.kind == EntryInfo::Kind::File) {
      std::string content;
      if (Result<std::unique_ptr<FileReader>> reader = fs.openFile(path)) {
        char buffer[4096];
        for (Result<std::size_t> got = (*reader)->read(buffer, sizeof buffer); got && *got > 0;
             got = (*reader)->read(buffer, sizeof buffer)) {
          content.append(buffer, *got);
        }
      }
      what += " content " + content;
    }
    entries[path] = what;
    if (entry.info.kind == EntryInfo::Kind::Folder) entries.merge(driveSnapshot(fs, path));
  }
  return entries;
}

}  // namespace drivemend::test
