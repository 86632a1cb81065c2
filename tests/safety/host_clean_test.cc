// The host check's removal and its undo over a PC held in memory whose
// files lie on drive C: of a test machine: what is taken and what is left,
// every step in the journal, and everything back byte for byte.

#include <gtest/gtest.h>

#include "drivemend/safety/host_clean.h"
#include "drivemend/safety/host_undo.h"
#include "drivemend/safety/quarantine_pack.h"
#include "memory_pc.h"
#include "safety_fixture.h"
#include "shell_link_writer.h"

namespace drivemend::test {
namespace {

const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kAdvanced = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
const std::string kPolicy = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const std::string kStartup = "C:\\Users\\ana\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
const std::string kScript = "C:\\Users\\ana\\AppData\\Roaming\\x.vbs";
const std::string kWorm = "Set s = CreateObject(\"WScript.Shell\") ' copies itself to every stick";

// A PC with a worm that re-infects sticks (its script a stick's payload),
// a miner's Startup shortcut and a task (suspicious), Explorer set to hide
// files, and entries of the PC's own.
struct InfectedPc {
  TestMachine m{{DriveSpec('C', "fixed")}};
  MemoryPc pc;
  std::vector<KnownPayload> known;

  InfectedPc() {
    m.file('C', "Users/ana/AppData/Roaming/x.vbs", kWorm, attr::Hidden | attr::ReadOnly);
    pc.set({"HKCU", 0, kRun}, "Updater", regText("wscript.exe //B \"%APPDATA%\\x.vbs\"", registry_type::ExpandString));
    pc.processes.push_back({41, "C:\\Windows\\System32\\wscript.exe", "wscript.exe //B " + kScript, 7});
    known.push_back({"x.vbs", static_cast<std::int64_t>(kWorm.size()), safety::fileHash(m.fs(), kScript).valueOr(""),
                     "E:\\x.vbs (run 1)"});
    ShellLinkSpec s;
    s.localBasePath = "C:\\Windows\\System32\\wscript.exe";
    s.arguments = "helper.vbs";
    s.workingDir = "C:\\Users\\ana\\AppData\\Roaming\\WindowsServices";
    m.file('C', "Users/ana/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Startup/helper.lnk",
           writeShellLink(s, m.platform().env.codePage()));
    m.file('C', "Users/ana/AppData/Roaming/WindowsServices/helper.vbs", "mine");
    pc.startupItems.push_back({kStartup + "\\helper.lnk", false});
    pc.tasks["\\Update"] = "<Task><Triggers><LogonTrigger/></Triggers><Actions><Exec><Command>cscript.exe</Command>"
                           "<Arguments>C:\\Users\\Public\\u.js</Arguments></Exec></Actions></Task>";
    m.file('C', "Users/Public/u.js", "var u;");
    pc.set({"HKCU", 0, kAdvanced}, "Hidden", regDword(2));
    pc.set({"HKCU", 0, kAdvanced}, "ShowSuperHidden", regDword(0));
    pc.set({"HKCU", 0, kPolicy}, "NoFolderOptions", regDword(1));
    // The PC's own.
    pc.set({"HKLM", 64, kRun}, "Tray", regText("\"C:\\Program Files\\Vendor\\tray.exe\""));
    pc.processes.push_back({12, "C:\\Windows\\explorer.exe", "C:\\Windows\\explorer.exe", 3});
  }

  safety::HostCheck check() { return safety::checkHost(m.platform(), pc, known); }
};

TEST(HostCleanTest, TakesWhatItIsAskedToAndUndoPutsEveryStepBackByteForByte) {
  const struct {
    const char* what;
    bool includeSuspicious;
    std::vector<std::string> gone;  // files of C: that go
    bool taskGoes;
  } cases[] = {
      {"what re-infects sticks and Explorer's settings", false, {kScript}, false},
      {"the suspicious too", true,
       {kScript, kStartup + "\\helper.lnk", "C:\\Users\\ana\\AppData\\Roaming\\WindowsServices\\helper.vbs",
        "C:\\Users\\Public\\u.js"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InfectedPc pc;
    const auto valuesBefore = pc.pc.values;
    const auto tasksBefore = pc.pc.tasks;
    const auto filesBefore = driveSnapshot(pc.m.fs(), "C:\\");
    const safety::HostCleanReport report = safety::cleanHost(pc.m.platform(), pc.pc, pc.check(), c.includeSuspicious);
    EXPECT_TRUE(report.failed.empty()) << report.failed.front();
    EXPECT_TRUE(report.administrator.empty());
    ASSERT_FALSE(report.run.empty());

    EXPECT_FALSE(pc.pc.get({"HKCU", 0, kRun}, "Updater"));
    EXPECT_EQ(std::vector<std::uint32_t>{41}, pc.pc.ended);
    EXPECT_TRUE(pc.pc.get({"HKLM", 64, kRun}, "Tray"));
    EXPECT_EQ(1u, pc.pc.processes.size());
    for (const std::string& path : c.gone) EXPECT_FALSE(pc.m.fs().entryInfo(path)) << path;
    EXPECT_EQ(c.taskGoes, pc.pc.tasks.empty());
    // Explorer shows everything again.
    EXPECT_TRUE(pc.pc.get({"HKCU", 0, kAdvanced}, "Hidden") == regDword(1));
    EXPECT_TRUE(pc.pc.get({"HKCU", 0, kAdvanced}, "ShowSuperHidden") == regDword(1));
    EXPECT_TRUE(pc.pc.get({"HKCU", 0, kAdvanced}, "HideFileExt") == regDword(0));
    EXPECT_FALSE(pc.pc.get({"HKCU", 0, kPolicy}, "NoFolderOptions"));
    // A check now finds nothing that re-infects or hides.
    const safety::HostCheck after = pc.check();
    EXPECT_EQ(0, after.count(HostClass::ReinfectsSticks));
    EXPECT_EQ(0, after.count(HostClass::HidesFiles));
    EXPECT_EQ(c.includeSuspicious ? 0 : 2, after.count(HostClass::Suspicious));

    const std::vector<safety::RunRecord> runs = safety::readHistory(pc.m.fs(), pc.m.platform().env.programFolder());
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ("host", runs[0].header.kind);
    EXPECT_EQ("C:", runs[0].header.drive);
    const safety::HostUndoReport dry = safety::undoHostRun(pc.m.platform(), pc.pc, runs[0], true);
    EXPECT_FALSE(pc.pc.get({"HKCU", 0, kRun}, "Updater"));
    const safety::HostUndoReport undone = safety::undoHostRun(pc.m.platform(), pc.pc, runs[0], false);
    EXPECT_TRUE(undone.skipped.empty()) << undone.skipped.front();
    EXPECT_EQ(dry.done, undone.done);
    EXPECT_TRUE(valuesBefore == pc.pc.values);
    EXPECT_EQ(tasksBefore, pc.pc.tasks);
    EXPECT_EQ(filesBefore, driveSnapshot(pc.m.fs(), "C:\\"));
    ASSERT_EQ(1u, undone.notes.size());
    EXPECT_NE(std::string::npos, undone.notes[0].find("process 41")) << undone.notes[0];
    EXPECT_EQ(1u, pc.pc.processes.size()) << "an ended process is never started again";
  }
}

TEST(HostCleanTest, WhatOnlyAnAdministratorMayChangeIsLeftWhole) {
  InfectedPc pc;
  // The worm registered for the whole machine too, its copy in a made-up
  // folder, running; and a user's value whose file only an administrator
  // may delete.
  const std::string winmgr = "C:\\Users\\ana\\M-5050572947\\winmgr.exe";
  pc.m.file('C', "Users/ana/M-5050572947/winmgr.exe", "MZ winmgr");
  pc.pc.set({"HKLM", 32, kRun}, "winmgr", regText(winmgr));
  pc.pc.processes.push_back({77, winmgr, winmgr, 9});
  pc.known.push_back({"winmgr.exe", 9, safety::fileHash(pc.m.fs(), winmgr).valueOr(""), "E:\\winmgr.exe (run 1)"});
  pc.pc.adminKeys.insert("HKLM\\" + kRun);
  pc.pc.adminFiles.insert(kScript);
  const auto filesBefore = driveSnapshot(pc.m.fs(), "C:\\");
  const safety::HostCleanReport report = safety::cleanHost(pc.m.platform(), pc.pc, pc.check(), false);
  // The values, and the running copies of their files.
  ASSERT_EQ(4u, report.administrator.size());
  for (const char* part : {"[Updater]", "[winmgr] (32-bit)", "process 41", "process 77"}) {
    EXPECT_TRUE(std::any_of(report.administrator.begin(), report.administrator.end(),
                            [&](const std::string& a) { return a.find(part) != std::string::npos; }))
        << part;
  }
  // Neither is half-removed: each value, file and process stays.
  EXPECT_TRUE(pc.pc.get({"HKCU", 0, kRun}, "Updater"));
  EXPECT_TRUE(pc.pc.get({"HKLM", 32, kRun}, "winmgr"));
  EXPECT_TRUE(pc.pc.ended.empty());
  EXPECT_EQ(filesBefore, driveSnapshot(pc.m.fs(), "C:\\"));
  // Explorer's settings are the user's own: they are shown again.
  EXPECT_TRUE(pc.pc.get({"HKCU", 0, kAdvanced}, "Hidden") == regDword(1));
}

TEST(HostCleanTest, NothingToRemoveLeavesNoRun) {
  InfectedPc pc;
  pc.pc = MemoryPc();
  const safety::HostCleanReport report = safety::cleanHost(pc.m.platform(), pc.pc, pc.check(), true);
  EXPECT_TRUE(report.run.empty());
  EXPECT_TRUE(report.done.empty());
  EXPECT_TRUE(safety::readHistory(pc.m.fs(), pc.m.platform().env.programFolder()).empty());
}

TEST(HostUndoTest, WhatChangedSinceTheCleanIsLeftAsItIs) {
  InfectedPc pc;
  ASSERT_FALSE(safety::cleanHost(pc.m.platform(), pc.pc, pc.check(), true).run.empty());
  // The user (or the worm) set things again meanwhile.
  pc.pc.set({"HKCU", 0, kRun}, "Updater", regText("C:\\Program Files\\Other\\other.exe"));
  pc.pc.set({"HKCU", 0, kAdvanced}, "HideFileExt", regDword(1));
  pc.m.file('C', "Users/ana/AppData/Roaming/x.vbs", "the user's own x.vbs");
  pc.pc.tasks["\\Update"] = "<Task/>";
  const std::vector<safety::RunRecord> runs = safety::readHistory(pc.m.fs(), pc.m.platform().env.programFolder());
  ASSERT_EQ(1u, runs.size());
  const safety::HostUndoReport undone = safety::undoHostRun(pc.m.platform(), pc.pc, runs[0], false);
  const std::vector<std::string>& skipped = undone.skipped;
  EXPECT_EQ(4u, skipped.size());
  for (const char* part : {"[HideFileExt]: changed since", "[Updater]: changed since", "x.vbs: exists again",
                           "task \\Update: exists again"}) {
    EXPECT_TRUE(std::any_of(skipped.begin(), skipped.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; }))
        << part;
  }
  EXPECT_TRUE(pc.pc.get({"HKCU", 0, kRun}, "Updater") == regText("C:\\Program Files\\Other\\other.exe"));
  EXPECT_EQ("the user's own x.vbs", pc.m.read('C', "Users/ana/AppData/Roaming/x.vbs"));
  EXPECT_EQ("<Task/>", pc.pc.tasks["\\Update"]);
  // What did not change since is back.
  EXPECT_TRUE(pc.pc.get({"HKCU", 0, kPolicy}, "NoFolderOptions") == regDword(1));
  EXPECT_TRUE(pc.pc.get({"HKCU", 0, kAdvanced}, "Hidden") == regDword(2));
  EXPECT_TRUE(pc.m.exists('C', "Users/ana/AppData/Roaming/WindowsServices/helper.vbs"));
}

}  // namespace
}  // namespace drivemend::test
