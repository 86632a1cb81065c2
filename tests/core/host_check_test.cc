// The host check's rules on the layouts the worms leave on a PC, and on
// what a clean PC starts by itself, which must stay unflagged.

#include "drivemend/core/host_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace drivemend {
namespace {

HostFolders anasPc() {
  HostFolders f;
  f.appData = "C:\\Users\\ana\\AppData\\Roaming";
  f.localAppData = "C:\\Users\\ana\\AppData\\Local";
  f.temp = "C:\\Users\\ana\\AppData\\Local\\Temp";
  f.userProfile = "C:\\Users\\ana";
  f.publicFolder = "C:\\Users\\Public";
  f.programData = "C:\\ProgramData";
  f.windows = "C:\\Windows";
  f.programFiles = {"C:\\Program Files", "C:\\Program Files (x86)"};
  f.systemDrive = "C:";
  return f;
}

AutostartEntry entryOf(AutostartKind kind, const std::string& command, const std::string& workingDir = "") {
  AutostartEntry e;
  e.kind = kind;
  e.command = command;
  e.workingDir = workingDir;
  resolveEntry(e, anasPc());
  return e;
}

// A shortcut or a task action: program and arguments apart.
AutostartEntry actionOf(AutostartKind kind, const std::string& program, const std::string& arguments,
                        const std::string& workingDir = "") {
  AutostartEntry e;
  e.kind = kind;
  e.program = program;
  e.arguments = arguments;
  e.workingDir = workingDir;
  resolveEntry(e, anasPc());
  return e;
}

TEST(HostAutostart, SplitsCommandsAsCreateProcessReadsThem) {
  const struct {
    const char* command;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"wscript.exe //B \"C:\\a b\\x.vbs\"", "wscript.exe", "//B \"C:\\a b\\x.vbs\""},
      {"\"C:\\Program Files\\App\\app.exe\" /tray", "C:\\Program Files\\App\\app.exe", "/tray"},
      {"C:\\Program Files\\App\\app.exe /tray", "C:\\Program Files\\App\\app.exe", "/tray"},
      {"C:\\Program Files\\App\\app.exe", "C:\\Program Files\\App\\app.exe", ""},
      {"  rundll32 x.dll,Start  ", "rundll32", "x.dll,Start"},
      {"\"C:\\unclosed\\x.exe", "C:\\unclosed\\x.exe", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const SplitCommand s = splitCommand(c.command);
    EXPECT_EQ(c.program, s.program) << c.command;
    EXPECT_EQ(c.arguments, s.arguments) << c.command;
  }
}

TEST(HostAutostart, ExpandsTheFoldersVariablesInAnyCase) {
  const std::map<std::string, std::string> vars = anasPc().variables();
  EXPECT_EQ("C:\\Users\\ana\\AppData\\Roaming\\x.vbs", expandVariables("%appdata%\\x.vbs", vars));
  EXPECT_EQ("C:\\Windows\\System32\\wscript.exe", expandVariables("%SystemRoot%\\System32\\wscript.exe", vars));
  EXPECT_EQ("100%\\C:\\Users\\ana\\AppData\\Local\\Temp", expandVariables("100%\\%TEMP%", vars));
  EXPECT_EQ("%NOSUCH%\\x", expandVariables("%NOSUCH%\\x", vars));
  EXPECT_EQ("50% off", expandVariables("50% off", vars));
}

TEST(HostAutostart, ResolvesWhatAnEntryWouldExecute) {
  const struct {
    const char* what;
    AutostartEntry entry;
    const char* program;
    bool launcher;
    std::vector<std::string> files;
  } cases[] = {
      {"a bare script host, its script in %APPDATA%",
       entryOf(AutostartKind::RunValue, "wscript.exe //B \"%APPDATA%\\x.vbs\""), "C:\\Windows\\System32\\wscript.exe",
       true, {"C:\\Users\\ana\\AppData\\Roaming\\x.vbs"}},
      {"rundll32 without its extension, the DLL before the comma",
       entryOf(AutostartKind::RunValue, "rundll32 \"%TEMP%\\a.dll\",DllMain"), "C:\\Windows\\System32\\rundll32.exe",
       true, {"C:\\Users\\ana\\AppData\\Local\\Temp\\a.dll"}},
      {"regsvr32 and its DLL", entryOf(AutostartKind::RunValue, "regsvr32 /s \"C:\\ProgramData\\r.dll\""),
       "C:\\Windows\\System32\\regsvr32.exe", true, {"C:\\ProgramData\\r.dll"}},
      {"cmd /c start through to the script",
       entryOf(AutostartKind::RunValue, "cmd /c start \"\" wscript \"%USERPROFILE%\\ntuser.vbe\""),
       "C:\\Windows\\System32\\cmd.exe", true, {"C:\\Users\\ana\\ntuser.vbe"}},
      {"a script named bare, against the shortcut's working folder",
       actionOf(AutostartKind::StartupItem, "C:\\Windows\\System32\\wscript.exe", "helper.vbs",
                "C:\\Users\\ana\\AppData\\Roaming\\WindowsServices"),
       "C:\\Windows\\System32\\wscript.exe", true, {"C:\\Users\\ana\\AppData\\Roaming\\WindowsServices\\helper.vbs"}},
      {"a program itself, with \\??\\ and .. folded",
       entryOf(AutostartKind::RunValue, "\\??\\C:\\Users\\ana\\x\\..\\M-5050\\winmgr.exe -s"),
       "C:\\Users\\ana\\M-5050\\winmgr.exe", false, {"C:\\Users\\ana\\M-5050\\winmgr.exe"}},
      {"powershell -File", entryOf(AutostartKind::ScheduledTask, "powershell -w hidden -File %LOCALAPPDATA%\\p.ps1"),
       "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe", true,
       {"C:\\Users\\ana\\AppData\\Local\\p.ps1"}},
      {"a program no system folder holds, named bare", entryOf(AutostartKind::RunValue, "updater.exe /q"),
       "updater.exe", false, {"updater.exe"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.program, c.entry.program);
    EXPECT_EQ(c.launcher, c.entry.launcher);
    EXPECT_EQ(c.files, c.entry.files);
  }
}

TEST(HostCheck, TellsMadeUpFolderNamesFromAPersonsOnes) {
  const struct {
    const char* name;
    bool generated;
  } cases[] = {
      {"5050572947", true},      {"M-5050572947025827857", true}, {"Microsoft-Driver-51234", true},
      {"a8f3k2q9z1", true},      {"3f9a0c7e12b4d5a6", true},      {"{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}", true},
      {"Photos", false},         {"Win10Pro2", false},            {"x86", false},
      {"Office 2016", false},    {"42", false},                   {"node_modules", false},
      {"Microsoft", false},      {"WindowsServices", false},      {"backup-v2", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.generated, looksGenerated(c.name)) << c.name;
}

TEST(HostCheck, PlacesPathsInTheFoldersTheRulesName) {
  using K = PathPlace::Kind;
  const struct {
    const char* path;
    K kind;
    const char* name;
  } cases[] = {
      {"C:\\Users\\ana\\AppData\\Roaming\\x.vbs", K::UserWritable, "%APPDATA%"},
      {"c:\\users\\ANA\\appdata\\roaming\\sub\\x.vbs", K::UserWritable, "%APPDATA%"},
      {"C:\\Users\\ana\\AppData\\Local\\Temp\\a.dll", K::UserWritable, "%TEMP%"},
      {"C:\\Users\\ana\\AppData\\Local\\Programs\\app.exe", K::UserWritable, "%LOCALAPPDATA%"},
      {"C:\\Users\\ana\\ntuser.vbe", K::UserWritable, "%USERPROFILE%"},
      {"C:\\Users\\Public\\svc.exe", K::UserWritable, "%PUBLIC%"},
      {"C:\\ProgramData\\svc.exe", K::UserWritable, "%ProgramData%"},
      {"C:\\Temp\\x.exe", K::UserWritable, "C:\\Temp"},
      {"C:\\Users\\ana\\M-5050572947\\winmgr.exe", K::GeneratedName, "M-5050572947"},
      {"D:\\a8f3k2q9z1\\svc.exe", K::GeneratedName, "a8f3k2q9z1"},
      {"C:\\Users\\ana\\AppData\\Roaming\\Microsoft-Driver-51234\\d.exe", K::UserWritable,
       "a folder with a made-up name (Microsoft-Driver-51234) in %APPDATA%"},
      {"C:\\Users\\ana\\Documents\\tool.exe", K::Elsewhere, ""},
      {"C:\\Users\\ana2024\\Documents\\tool.exe", K::Elsewhere, ""},
      {"C:\\Windows\\System32\\notepad.exe", K::System, ""},
      {"C:\\Windows\\WinSxS\\amd64_3f9a0c7e12b4d5a6\\x.exe", K::System, ""},
      {"C:\\Program Files (x86)\\App\\app.exe", K::System, ""},
      {"C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.2205.7-0\\MpCmdRun.exe", K::System, ""},
      {"C:\\Program Files Evil\\x.exe", K::Elsewhere, ""},
      {"C:\\WindowsApps\\x.exe", K::Elsewhere, ""},
  };
  for (const auto& c : cases) {
    const PathPlace p = placeOf(c.path, anasPc());
    EXPECT_EQ(c.kind, p.kind) << c.path;
    EXPECT_EQ(c.name, p.name) << c.path;
  }
}

struct ClassCase {
  const char* what;
  AutostartEntry entry;
  HostClass cls;
  std::vector<std::string> files;
  const char* why;  // a part of the reason
};

TEST(HostCheck, FlagsWhatTheWormsLeaveAndNothingOfAPlainPc) {
  using A = AutostartKind;
  const ClassCase cases[] = {
      {"a Run value: wscript on a .vbs in %APPDATA%",
       entryOf(A::RunValue, "wscript.exe //B \"C:\\Users\\ana\\AppData\\Roaming\\x.vbs\""), HostClass::Suspicious,
       {"C:\\Users\\ana\\AppData\\Roaming\\x.vbs"}, "wscript.exe runs C:\\Users\\ana\\AppData\\Roaming\\x.vbs from %APPDATA%"},
      {"a Policies Run value: rundll32 on a DLL in %TEMP%",
       entryOf(A::RunValue, "rundll32.exe C:\\Users\\ana\\AppData\\Local\\Temp\\a.dll,Start"), HostClass::Suspicious,
       {"C:\\Users\\ana\\AppData\\Local\\Temp\\a.dll"}, "from %TEMP%"},
      {"the copy in the profile's root", entryOf(A::RunValue, "wscript //B %USERPROFILE%\\ntuser.vbe"),
       HostClass::Suspicious, {"C:\\Users\\ana\\ntuser.vbe"}, "from %USERPROFILE%"},
      {"a digit-named folder's program under Run", entryOf(A::RunValue, "C:\\Users\\ana\\M-5050572947\\winmgr.exe"),
       HostClass::Suspicious, {"C:\\Users\\ana\\M-5050572947\\winmgr.exe"}, "made-up name (M-5050572947)"},
      {"a program in C:\\Temp", entryOf(A::RunValue, "C:\\Temp\\svc.exe"), HostClass::Suspicious,
       {"C:\\Temp\\svc.exe"}, "from C:\\Temp"},
      {"a Startup shortcut to a .js elsewhere",
       actionOf(A::StartupItem, "D:\\tools\\helper.js", ""), HostClass::Suspicious, {"D:\\tools\\helper.js"},
       "Startup item that starts the script D:\\tools\\helper.js"},
      {"the miner's Startup shortcut to its helper .vbs",
       actionOf(A::StartupItem, "C:\\Windows\\System32\\wscript.exe", "\"helper.vbs\"",
                "C:\\Users\\ana\\AppData\\Roaming\\WindowsServices"),
       HostClass::Suspicious, {"C:\\Users\\ana\\AppData\\Roaming\\WindowsServices\\helper.vbs"}, "from %APPDATA%"},
      {"a task running a script host at logon",
       actionOf(A::ScheduledTask, "%windir%\\system32\\cscript.exe", "//nologo C:\\Users\\Public\\u.js"),
       HostClass::Suspicious, {"C:\\Users\\Public\\u.js"}, "from %PUBLIC%"},
      {"a running wscript with its script", entryOf(A::Process, "\"C:\\Windows\\System32\\wscript.exe\" //B C:\\Users\\ana\\AppData\\Roaming\\s.vbs"),
       HostClass::Suspicious, {"C:\\Users\\ana\\AppData\\Roaming\\s.vbs"}, "from %APPDATA%"},
      {"mshta with script in its command line", entryOf(A::RunValue, "mshta vbscript:Execute(\"CreateObject(1)\")"),
       HostClass::Suspicious, {}, "script written into its command line"},
      {"a Program Files program", entryOf(A::RunValue, "\"C:\\Program Files\\Vendor\\tray.exe\" /background"),
       HostClass::NotFlagged, {}, ""},
      {"a Program Files program naming a user's file", entryOf(A::RunValue, "C:\\Program Files\\Vendor\\app.exe --load %APPDATA%\\a.js"),
       HostClass::NotFlagged, {}, ""},
      {"a script host on a script of Windows' own",
       entryOf(A::RunValue, "cscript C:\\Windows\\System32\\Printing_Admin_Scripts\\en-US\\prnmngr.vbs"),
       HostClass::NotFlagged, {}, ""},
      {"a Startup shortcut to notepad", actionOf(A::StartupItem, "C:\\Windows\\notepad.exe", "C:\\Users\\ana\\todo.txt"),
       HostClass::NotFlagged, {}, ""},
      {"a task of Windows' own", actionOf(A::ScheduledTask, "%windir%\\system32\\defrag.exe", "-c -h -o"),
       HostClass::NotFlagged, {}, ""},
      {"a program the user keeps in Documents", entryOf(A::RunValue, "C:\\Users\\ana\\Documents\\tools\\sync.exe"),
       HostClass::NotFlagged, {}, ""},
      {"a running program of one user's installation", entryOf(A::Process, "C:\\Users\\ana\\AppData\\Local\\Programs\\app\\app.exe"),
       HostClass::NotFlagged, {}, ""},
      {"a running rundll32 of Windows' own", entryOf(A::Process, "rundll32.exe C:\\Windows\\System32\\shell32.dll,Control_RunDLL"),
       HostClass::NotFlagged, {}, ""},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.what);
    const HostFinding f = classifyEntry(c.entry, anasPc(), {}, nullptr);
    EXPECT_EQ(c.cls, f.cls) << f.why;
    EXPECT_EQ(c.files, f.files);
    EXPECT_NE(std::string::npos, f.why.find(c.why)) << f.why;
  }
}

TEST(HostCheck, ASticksPayloadIsKnownByNameSizeAndHashTogether) {
  const std::string planted = "C:\\Users\\ana\\AppData\\Roaming\\x.js";
  const std::vector<KnownPayload> known = {{"X.JS", 120, "ab12", "E:\\sys\\x.js (run 20261214-031500-E)"}};
  const struct {
    const char* what;
    std::string command;
    std::optional<FileFacts> now;
    HostClass cls;
  } cases[] = {
      {"all three alike", "wscript //B " + planted, FileFacts{120, "ab12"}, HostClass::ReinfectsSticks},
      {"another hash", "wscript //B " + planted, FileFacts{120, "ab13"}, HostClass::Suspicious},
      {"another size", "wscript //B " + planted, FileFacts{121, "ab12"}, HostClass::Suspicious},
      {"another name", "wscript //B C:\\Users\\ana\\AppData\\Roaming\\y.js", FileFacts{120, "ab12"},
       HostClass::Suspicious},
      {"no file there any more", "wscript //B " + planted, std::nullopt, HostClass::Suspicious},
      {"in Documents, where nothing else would flag it", "wscript //B C:\\Users\\ana\\Documents\\x.js",
       FileFacts{120, "ab12"}, HostClass::ReinfectsSticks},
      {"never a file of Windows' own", "C:\\Windows\\x.js", FileFacts{120, "ab12"}, HostClass::NotFlagged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> asked;
    const FileFactsOf facts = [&](const std::string& path) {
      asked.push_back(path);
      return c.now;
    };
    const HostFinding f = classifyEntry(entryOf(AutostartKind::RunValue, c.command), anasPc(), known, facts);
    EXPECT_EQ(c.cls, f.cls) << f.why;
    if (c.cls == HostClass::ReinfectsSticks) {
      EXPECT_NE(std::string::npos, f.why.find("E:\\sys\\x.js (run 20261214-031500-E)")) << f.why;
    }
    // Only the files the entry runs are looked at, the script host never.
    for (const std::string& path : asked) EXPECT_EQ(std::string::npos, path.find("wscript")) << path;
  }
}

ExplorerSetting setting(const char* hive, const std::string& name, std::optional<std::uint32_t> value,
                        bool otherType = false) {
  for (ExplorerSetting s : explorerSettingsToRead()) {
    if (s.hive == hive && s.name == name) {
      s.value = value;
      s.otherType = otherType;
      return s;
    }
  }
  ADD_FAILURE() << "no setting " << name;
  return {};
}

TEST(HostCheck, ExplorerSettingsAreFlaggedOnlyWhereAWormChangedThem) {
  const struct {
    const char* what;
    std::vector<ExplorerSetting> settings;
    std::vector<HostClass> classes;        // per finding: HKCU's, then HKLM's
    std::vector<size_t> changes;           // how many changes each
  } cases[] = {
      {"everything shown", {setting("HKCU", "Hidden", 1u), setting("HKCU", "ShowSuperHidden", 1u),
                            setting("HKCU", "HideFileExt", 0u)}, {}, {}},
      {"Windows' defaults, written or not", {setting("HKCU", "Hidden", 2u), setting("HKCU", "ShowSuperHidden", std::nullopt),
                                              setting("HKCU", "HideFileExt", std::nullopt)},
       {HostClass::NotFlagged}, {3}},
      {"the Folder Options taken away", {setting("HKCU", "Hidden", 2u), setting("HKCU", "ShowSuperHidden", 0u),
                                          setting("HKCU", "HideFileExt", 1u), setting("HKCU", "NoFolderOptions", 1u)},
       {HostClass::HidesFiles}, {4}},
      {"the choice to show hidden files disabled, for the machine",
       {setting("HKCU", "Hidden", 2u), setting("HKLM", "CheckedValue", 0u), setting("HKLM", "NoFolderOptions", 0u)},
       {HostClass::HidesFiles, HostClass::HidesFiles}, {1, 1}},
      {"a Hidden value no choice of Explorer's writes", {setting("HKCU", "Hidden", 0u)}, {HostClass::HidesFiles}, {1}},
      {"a value of another type", {setting("HKCU", "HideFileExt", std::nullopt, true)}, {HostClass::HidesFiles}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ExplorerFinding> found = classifyExplorer(c.settings);
    ASSERT_EQ(c.classes.size(), found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(c.classes[i], found[i].finding.cls) << found[i].finding.why;
      EXPECT_EQ(c.changes[i], found[i].changes.size());
      EXPECT_EQ(found[i].finding.entry.hive == "HKLM", found[i].finding.entry.machineWide);
    }
  }
}

TEST(HostCheck, ExplorerIsSetBackToShowEverything) {
  const std::vector<ExplorerFinding> found =
      classifyExplorer({setting("HKCU", "Hidden", 2u), setting("HKCU", "ShowSuperHidden", 0u),
                        setting("HKCU", "HideFileExt", 1u), setting("HKCU", "NoFolderOptions", 1u)});
  ASSERT_EQ(1u, found.size());
  std::map<std::string, std::optional<std::uint32_t>> shown;
  for (const ExplorerChange& c : found[0].changes) shown[c.setting.name] = c.shown;
  const std::map<std::string, std::optional<std::uint32_t>> expected = {
      {"Hidden", 1u}, {"ShowSuperHidden", 1u}, {"HideFileExt", 0u}, {"NoFolderOptions", std::nullopt}};
  EXPECT_EQ(expected, shown);
}

}  // namespace
}  // namespace drivemend
