#include "worm_layouts.h"

#include <memory>

#include "drivemend/platform/host_platform.h"
#include "shell_link_writer.h"

namespace drivemend::test {

namespace {

std::string exe(const std::string& tag) { return "MZ" + std::string(60, '\0') + tag; }

// A task's file as the scheduler writes one.
std::string taskFile(const std::string& triggers, const std::string& command, const std::string& arguments) {
  return "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
         "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
         "  <Triggers>" + triggers + "</Triggers>\r\n"
         "  <Actions Context=\"Author\"><Exec><Command>" + command + "</Command><Arguments>" + arguments +
         "</Arguments></Exec></Actions>\r\n</Task>\r\n";
}

}  // namespace

std::string pcShortcut(const std::string& target, const std::string& arguments) {
  PlatformOptions options;
  HostPlatformOrError made = HostPlatform::create(options);
  ShellLinkSpec s;
  s.localBasePath = target;
  if (!arguments.empty()) s.arguments = arguments;
  return writeShellLink(s, made.platform->platform().env.codePage());
}

WormLayouts::WormLayouts(PlantedPc& pc) : folders(pcFolders()) {
  const PcFolders& f = folders;
  const std::string run = "HKCU\\" + kRunKey;
  // A script worm: its copy in %APPDATA% under Run.
  const std::string vbs = f.appData + "\\dmt-x.vbs";
  pc.file(vbs, "Set s = CreateObject(\"Scripting.FileSystemObject\")\r\n");
  pc.value({"HKCU", 0, kRunKey}, "dmt-vbs", textData("wscript.exe //B \"" + vbs + "\""));
  flagged[run + " [dmt-vbs]"] = "suspicious";
  wormFiles.push_back(vbs);
  wormValues.push_back({{"HKCU", 0, kRunKey}, "dmt-vbs"});
  // A DLL spreader through the Explorer policy's Run.
  const std::string dll = f.temp + "\\dmt-a.dll";
  pc.file(dll, exe("dll"));
  pc.value({"HKCU", 0, kPolicyRunKey}, "dmt-dll",
           textData("rundll32.exe %TEMP%\\dmt-a.dll,Start", registry_type::ExpandString));
  flagged["HKCU\\" + kPolicyRunKey + " [dmt-dll]"] = "suspicious";
  wormFiles.push_back(dll);
  wormValues.push_back({{"HKCU", 0, kPolicyRunKey}, "dmt-dll"});
  // A Startup shortcut to a .js.
  const std::string js = f.appData + "\\dmt-helper.js";
  const std::string jsLink = f.startup + "\\dmt-helper.lnk";
  pc.file(js, "var w = new ActiveXObject('WScript.Shell');");
  pc.file(jsLink, pcShortcut(js));
  flagged[jsLink] = "suspicious";
  wormFiles.push_back(js);
  wormFiles.push_back(jsLink);
  // A digit-named folder's program under the machine's Run, for 32-bit
  // programs.
  const std::string winmgr = f.profile + "\\M-5050572947\\winmgr.exe";
  pc.file(winmgr, exe("winmgr"));
  pc.value({"HKLM", 32, kRunKey}, "dmt-winmgr", textData(winmgr));
  flagged["HKLM\\" + kRunKey + " [dmt-winmgr] (32-bit)"] = "suspicious";
  wormFiles.push_back(winmgr);
  wormValues.push_back({{"HKLM", 32, kRunKey}, "dmt-winmgr"});
  // A task file of Wine's scheduler, starting a script host at logon.
  const std::string taskJs = f.appData + "\\dmt-task.js";
  pc.file(taskJs, "var t = 1;");
  wormTaskFile = f.windows + "\\System32\\Tasks\\dmt-task";
  pc.file(wormTaskFile, taskFile("<LogonTrigger><Enabled>true</Enabled></LogonTrigger>", "wscript.exe",
                                 "//B &quot;" + taskJs + "&quot;"));
  flagged["task \\dmt-task (at logon)"] = "suspicious";
  wormFiles.push_back(taskJs);
  // Explorer set to keep hidden files hidden, its Folder Options taken away.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::uint32_t>>{
           {"Hidden", 2}, {"ShowSuperHidden", 0}, {"HideFileExt", 1}}) {
    pc.value({"HKCU", 0, kAdvancedKey}, name, dwordData(value));
    explorerValues.push_back({{"HKCU", 0, kAdvancedKey}, name});
  }
  pc.value({"HKCU", 0, kPolicyKey}, "NoFolderOptions", dwordData(1));
  explorerValues.push_back({{"HKCU", 0, kPolicyKey}, "NoFolderOptions"});
  flagged["HKCU\\" + kAdvancedKey] = "hides files";

  // The PC's own: a program of Program Files under Run, a Startup shortcut
  // to notepad, a task that runs a program of Windows.
  pc.value({"HKCU", 0, kRunKey}, "dmt-tray", textData("\"" + f.programFiles + "\\Vendor\\tray.exe\" /background"));
  ownValues.push_back({{"HKCU", 0, kRunKey}, "dmt-tray"});
  const std::string notes = f.startup + "\\dmt-notes.lnk";
  pc.file(notes, pcShortcut(f.windows + "\\notepad.exe"));
  ownFiles.push_back(notes);
  ownTaskFile = f.windows + "\\System32\\Tasks\\dmt-defrag";
  pc.file(ownTaskFile, taskFile("<CalendarTrigger><StartBoundary>2024-01-01T03:00:00</StartBoundary></CalendarTrigger>",
                                "%windir%\\system32\\defrag.exe", "-c -h"));
  ownFiles.push_back(ownTaskFile);

  // A running script host with its script, sleeping.
  const std::string sleeping = f.appData + "\\dmt-sleep.vbs";
  pc.file(sleeping, sleepingScript());
  scriptHost = pc.start("wscript.exe //B \"" + sleeping + "\"");
  flagged["process " + std::to_string(scriptHost) + " (wscript.exe)"] = "suspicious";
  wormFiles.push_back(sleeping);
}

}  // namespace drivemend::test
