// The host check over a PC held in memory whose files lie on drive C: of
// a test machine: every kind of entry resolved as Windows would run it,
// and a stick's payload recognised on the PC.

#include <gtest/gtest.h>

#include <map>

#include "drivemend/safety/host_check_run.h"
#include "drivemend/safety/journaled_session.h"
#include "drivemend/safety/payload.h"
#include "memory_pc.h"
#include "safety_fixture.h"
#include "shell_link_writer.h"

namespace drivemend::test {
namespace {

const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kPolicyRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";
const std::string kStartup = "C:\\Users\\ana\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";

std::vector<DriveSpec> stickAndPc() { return {DriveSpec('E'), DriveSpec('C', "fixed")}; }

// "C:\Users\ana\x" as the machine's relative path of drive C:.
std::string onC(const std::string& path) { return path.substr(3); }

std::string shortcut(TestMachine& m, const std::string& target, const std::string& arguments,
                     const std::string& workingDir = "") {
  ShellLinkSpec s;
  s.localBasePath = target;
  if (!arguments.empty()) s.arguments = arguments;
  if (!workingDir.empty()) s.workingDir = workingDir;
  return writeShellLink(s, m.platform().env.codePage());
}

std::string taskXml(const std::string& command, const std::string& arguments) {
  return "<Task><Triggers><LogonTrigger/></Triggers><Actions><Exec><Command>" + command + "</Command><Arguments>" +
         arguments + "</Arguments></Exec></Actions></Task>";
}

// The Scan button on the stick E:, the PC's C: listed first.
void scanStick(TestMachine& m, FileSystem& fs) {
  Platform base = m.platform();
  Platform services{fs, base.volumes, base.shell, base.env};
  ScriptedHost host;
  TempDir work;
  std::unique_ptr<ui::frmMain> form;
  {
    WorkingDirectory cwd(work.path());
    form = std::make_unique<ui::frmMain>(services, host);
    form->Form_Load();
  }
  for (int i = 0; i < form->Drive1.listCount(); ++i) {
    if (form->Drive1.items()[static_cast<std::size_t>(i)].rfind("e:", 0) == 0) {
      (void)form->List2.setListIndex(-1);
      (void)form->List2.setListIndex(i);
    }
  }
  ASSERT_EQ('E', std::toupper(static_cast<unsigned char>(form->Drive1.drive()[0])));
  ui::TimerClock clock({&form->Timer1, &form->Timer2, &form->Timer10});
  form->Command1.click();
  for (int guard = 0; form->Timer10.interval() != 0 && guard < 100000; ++guard) clock.advance(10);
  ASSERT_EQ(0, form->Timer10.interval()) << "the scan did not end";
}

std::map<std::string, HostClass> flaggedByPlace(const safety::HostCheck& check) {
  std::map<std::string, HostClass> out;
  for (const safety::HostItem& item : check.items) {
    if (check.flagged(item)) out[item.finding.entry.where] = item.finding.cls;
  }
  return out;
}

TEST(HostCheckRun, FindsEachLayoutOfTheWormsAndLeavesThePcsOwnEntries) {
  TestMachine m(stickAndPc());
  MemoryPc pc;
  // The worms'.
  pc.set({"HKCU", 0, kRun}, "Updater", regText("wscript.exe //B \"%APPDATA%\\x.vbs\"", registry_type::ExpandString));
  pc.set({"HKLM", 32, kRun}, "winmgr", regText("C:\\Users\\ana\\M-5050572947\\winmgr.exe"));
  pc.set({"HKCU", 0, kPolicyRun}, "svc", regText("rundll32.exe C:\\Users\\ana\\AppData\\Local\\Temp\\a.dll,Start"));
  m.file('C', onC(kStartup) + "/helper.lnk",
         shortcut(m, "C:\\Windows\\System32\\wscript.exe", "\"helper.vbs\"",
                  "C:\\Users\\ana\\AppData\\Roaming\\WindowsServices"));
  m.file('C', "Users/ana/AppData/Roaming/WindowsServices/helper.vbs", "miner");
  pc.startupItems.push_back({kStartup + "\\helper.lnk", false});
  pc.tasks["\\Update"] = taskXml("%windir%\\system32\\cscript.exe", "//nologo C:\\Users\\Public\\u.js");
  pc.processes.push_back({41, "C:\\Windows\\System32\\wscript.exe",
                          "\"C:\\Windows\\System32\\wscript.exe\" //B C:\\Users\\ana\\AppData\\Roaming\\x.vbs", 7});
  // The PC's own.
  pc.set({"HKLM", 64, kRun}, "Tray", regText("\"C:\\Program Files\\Vendor\\tray.exe\" /background"));
  m.file('C', onC(kStartup) + "/notes.lnk", shortcut(m, "C:\\Windows\\notepad.exe", ""));
  pc.startupItems.push_back({kStartup + "\\notes.lnk", false});
  pc.tasks["\\Microsoft\\Windows\\Defrag\\ScheduledDefrag"] = taskXml("%windir%\\system32\\defrag.exe", "-c -h -o");
  pc.processes.push_back({12, "C:\\Windows\\explorer.exe", "C:\\Windows\\explorer.exe", 3});

  const safety::HostCheck check = safety::checkHost(m.platform(), pc);
  ASSERT_TRUE(check.supported);
  const std::map<std::string, HostClass> expected = {
      {"HKCU\\" + kRun + " [Updater]", HostClass::Suspicious},
      {"HKLM\\" + kRun + " [winmgr] (32-bit)", HostClass::Suspicious},
      {"HKCU\\" + kPolicyRun + " [svc]", HostClass::Suspicious},
      {kStartup + "\\helper.lnk", HostClass::Suspicious},
      {"task \\Update (at logon)", HostClass::Suspicious},
      {"process 41 (wscript.exe)", HostClass::Suspicious},
  };
  EXPECT_EQ(expected, flaggedByPlace(check));
  // The PC's own four, and Explorer's defaults.
  EXPECT_EQ(5, check.count(HostClass::NotFlagged));
  for (const safety::HostItem& item : check.items) {
    if (item.finding.entry.where == kStartup + "\\helper.lnk") {
      EXPECT_EQ(std::vector<std::string>{"C:\\Users\\ana\\AppData\\Roaming\\WindowsServices\\helper.vbs"},
                item.finding.files);
    }
  }
}

// The stick's shortcuts started x.js; the same x.js registered under Run on
// the PC is what re-infects every stick, whether the payload was left on
// the stick (and the stick is plugged in) or went into the quarantine.
TEST(HostCheckRun, ThePayloadOfAScannedStickRegisteredOnThePcReinfectsSticks) {
  const std::string worm = "var fso = new ActiveXObject('Scripting.FileSystemObject'); /* spread */";
  const struct {
    const char* what;
    bool removePayload;
    std::string planted;
    HostClass cls;
    const char* seen;
  } cases[] = {
      {"left on the stick", false, worm, HostClass::ReinfectsSticks, "E:\\sys\\x.js (on the stick, run "},
      {"kept in the quarantine", true, worm, HostClass::ReinfectsSticks, "E:\\sys\\x.js (run "},
      {"another script of that name", false, worm + " ", HostClass::Suspicious, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine m(stickAndPc());
    m.folder('E', "Photos", attr::Hidden | attr::System);
    m.folder('E', "sys", attr::Hidden);
    m.file('E', "sys/x.js", worm, attr::Hidden);
    m.file('E', "Photos.lnk",
           shortcut(m, "C:\\Windows\\System32\\cmd.exe", "/c start wscript //B \"sys\\x.js\" & start explorer Photos"));
    {
      safety::JournaledSession session(m.platform(), nullptr);
      session.startRun("scan");
      scanStick(m, session.platform().fs);
      std::vector<safety::Payload> payloads = safety::findPayloads(session.platform().fs, session.deletedShortcuts());
      ASSERT_EQ(1u, payloads.size());
      if (c.removePayload) safety::removePayloads(session.platform().fs, payloads);
      session.endRun();
    }
    EXPECT_EQ(!c.removePayload, m.exists('E', "sys/x.js"));
    m.file('C', "Users/ana/AppData/Roaming/x.js", c.planted);
    MemoryPc pc;
    pc.set({"HKCU", 0, kRun}, "js", regText("wscript.exe //B \"C:\\Users\\ana\\AppData\\Roaming\\x.js\""));
    const safety::HostCheck check = safety::checkHost(m.platform(), pc);
    const auto found = std::find_if(check.items.begin(), check.items.end(), [](const safety::HostItem& i) {
      return i.finding.entry.kind == AutostartKind::RunValue;
    });
    ASSERT_NE(check.items.end(), found);
    EXPECT_EQ(c.cls, found->finding.cls) << found->finding.why;
    EXPECT_NE(std::string::npos, found->finding.why.find(c.seen)) << found->finding.why;
  }
}

}  // namespace
}  // namespace drivemend::test
