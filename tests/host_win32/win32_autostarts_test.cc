// The Win32 collection of what starts by itself, on the Wine prefix's PC:
// each kind planted, found as planted, and the few changes the check makes
// taken back byte for byte.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "drivemend/platform/host_autostarts.h"
#include "planted_pc.h"
#include "wine_drive.h"

namespace drivemend::test {
namespace {

const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The process id keeps names of parallel or earlier test runs apart, and from values the PC
// already has.
std::string uniqueName(const char* what) { return std::string("drivemend-") + what + "-" + std::to_string(::GetCurrentProcessId()); }

// Hive, view and name must all match, so a value reported under the wrong view is not found. The
// pointer leads into r and is valid only as long as r is.
const HostRunValue* findRun(const HostRecords& r, const std::string& hive, int view, const std::string& name) {
  for (const HostRunValue& v : r.runValues) {
    if (v.key.hive == hive && v.key.view == view && v.name == name) return &v;
  }
  return nullptr;
}

// The same key path is planted in the 64-bit and the 32-bit view under different names. Looking
// each name up in the other view as well shows that the two are neither merged nor mislabelled.
TEST(Win32Autostarts, FindsRunValuesInTheUsersKeyAndInBothViewsOfTheMachines) {
  PlantedPc pc;
  const std::string user = uniqueName("user");
  const std::string native = uniqueName("native");
  const std::string wow = uniqueName("wow");
  pc.value({"HKCU", 0, kRun}, user, textData("wscript.exe //B \"%APPDATA%\\x.vbs\"", registry_type::ExpandString));
  pc.value({"HKLM", 64, kRun}, native, textData("C:\\Temp\\a.exe"));
  pc.value({"HKLM", 32, kRun}, wow, textData("C:\\Temp\\b.exe"));
  std::unique_ptr<HostAutostarts> host = HostAutostarts::create();
  ASSERT_TRUE(host->supported());
  const HostRecords r = host->collect();
  const HostRunValue* u = findRun(r, "HKCU", 0, user);
  ASSERT_NE(nullptr, u);
  // The variable must come back unexpanded and the closing NUL must not be part of the text.
  EXPECT_EQ("wscript.exe //B \"%APPDATA%\\x.vbs\"", u->text);
  EXPECT_EQ(registry_type::ExpandString, u->data.type);
  ASSERT_NE(nullptr, findRun(r, "HKLM", 64, native));
  EXPECT_EQ(nullptr, findRun(r, "HKLM", 32, native));
  ASSERT_NE(nullptr, findRun(r, "HKLM", 32, wow));
  EXPECT_EQ(nullptr, findRun(r, "HKLM", 64, wow));
  EXPECT_EQ("C:\\Temp\\b.exe", findRun(r, "HKLM", 32, wow)->text);
}

TEST(Win32Autostarts, ValuesGoBackByteForByte) {
  PlantedPc pc;
  const RegistryKey key{"HKCU", 0, kRun};
  const std::string name = uniqueName("bytes");
  // Plants nothing, but records that the value is absent. Whatever the host writes under this name
  // is then deleted at the end, even if an ASSERT leaves the test early.
  pc.value(key, name, std::nullopt);
  std::unique_ptr<HostAutostarts> host = HostAutostarts::create();
  // An odd length and no NUL at its end: kept as stored, not as text.
  const RegistryData odd{registry_type::ExpandString, std::string("a\0b\0c", 5)};
  ASSERT_TRUE(host->writeValue(key, name, odd));
  // Two layers are checked: the Result tells whether the read worked, the optional inside it
  // whether the value exists. A missing value is thus a successful read, while deleting one is an
  // error, FileNotFound.
  Result<std::optional<RegistryData>> read = host->readValue(key, name);
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->has_value());
  EXPECT_TRUE(**read == odd);
  EXPECT_TRUE(host->mayChange(key));
  ASSERT_TRUE(host->deleteValue(key, name));
  read = host->readValue(key, name);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->has_value());
  EXPECT_EQ(ErrorCode::FileNotFound, host->deleteValue(key, name).code());
  // A key that is not there reads as no value, and may be made.
  const RegistryKey missing{"HKCU", 0, "Software\\drivemend-test-" + std::to_string(::GetCurrentProcessId()) + "\\a\\b"};
  read = host->readValue(missing, "x");
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->has_value());
  EXPECT_TRUE(host->mayChange(missing));
}

// The comparisons in this test are exact, letter case included, so the host must spell the folders
// just as pcFolders does.
TEST(Win32Autostarts, ListsTheStartupFoldersItemsHiddenOnesTooButNotTheirLook) {
  PlantedPc pc;
  const PcFolders f = pcFolders();
  const std::string item = f.startup + "\\" + uniqueName("item") + ".vbs";
  const std::string common = f.commonStartup + "\\" + uniqueName("common") + ".lnk";
  const std::string look = f.startup + "\\desktop.ini";
  pc.file(item, "x");
  ::SetFileAttributesW(std::filesystem::path(item).wstring().c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  pc.file(common, "L");
  // Planted only when the PC has none: file() would overwrite an existing desktop.ini, and the
  // cleanup would then delete it.
  if (!fileExists(look)) pc.file(look, "[.ShellClassInfo]");
  // The records are held by value, so they outlive the temporary host that collected them.
  const HostRecords r = HostAutostarts::create()->collect();
  const auto has = [&](const std::string& path, bool isCommon) {
    return std::any_of(r.startupItems.begin(), r.startupItems.end(), [&](const HostStartupItem& i) {
      return i.path == path && i.common == isCommon;
    });
  };
  EXPECT_TRUE(has(item, false));
  EXPECT_TRUE(has(common, true));
  EXPECT_FALSE(has(look, false));
  EXPECT_EQ(f.appData, r.folders.at("APPDATA"));
  EXPECT_EQ(f.temp, r.folders.at("TEMP"));
  // The first two characters are the drive: C:\windows gives C:.
  EXPECT_EQ(f.windows.substr(0, 2), r.folders.at("SYSTEMDRIVE"));
}

// The pid from start() picks out the planted process among all those listed. A pid alone may be
// reused, so the host has to match the start time as well before it ends anything.
TEST(Win32Autostarts, SeesAScriptHostsCommandLineAndEndsOnlyThatProcess) {
  PlantedPc pc;
  const PcFolders f = pcFolders();
  const std::string script = f.appData + "\\" + uniqueName("sleep") + ".vbs";
  pc.file(script, sleepingScript());
  // The script's path is quoted because a profile folder may contain spaces.
  const std::uint32_t pid = pc.start("wscript.exe //B \"" + script + "\"");
  std::unique_ptr<HostAutostarts> host = HostAutostarts::create();
  const HostRecords r = host->collect();
  const auto found = std::find_if(r.processes.begin(), r.processes.end(), [&](const HostProcess& p) { return p.pid == pid; });
  ASSERT_NE(r.processes.end(), found);
  EXPECT_NE(std::string::npos, found->commandLine.find(script)) << found->commandLine;
  // Compares the file name only. Without any backslash rfind gives npos, and npos + 1 wraps to 0,
  // so the whole string is compared.
  EXPECT_EQ("wscript.exe", found->image.substr(found->image.rfind('\\') + 1)) << found->image;
  EXPECT_NE(0, found->started);
  // Not the process seen: the same pid started at another time.
  HostProcess other = *found;
  // Off by one unit is enough to make it another process; the call must fail and leave the real
  // one running.
  other.started += 1;
  EXPECT_FALSE(host->endProcess(other));
  EXPECT_TRUE(running(pid));
  ASSERT_TRUE(host->endProcess(*found));
  // running() looks just once without waiting, so endProcess has to return only after the process
  // is really gone.
  EXPECT_FALSE(running(pid));
  // This program never lists itself.
  EXPECT_TRUE(std::none_of(r.processes.begin(), r.processes.end(),
                           [](const HostProcess& p) { return p.pid == ::GetCurrentProcessId(); }));
}

// Runs only under Wine, where a file put into the Tasks folder is enough to make a task. The
// task's path is its file's path below that folder, with a leading backslash.
TEST(Win32Autostarts, ReadsTaskFilesWhereTheTaskSchedulerListsNone) {
  if (!underWine()) GTEST_SKIP() << "Windows' Task Scheduler lists its tasks itself";
  PlantedPc pc;
  const PcFolders f = pcFolders();
  const std::string name = uniqueName("task");
  const std::string xml = "\xEF\xBB\xBF<Task><Triggers><LogonTrigger/></Triggers><Actions><Exec><Command>wscript.exe</Command>"
                          "<Arguments>x.js</Arguments></Exec></Actions></Task>";
  pc.file(f.windows + "\\System32\\Tasks\\" + name, xml);
  std::unique_ptr<HostAutostarts> host = HostAutostarts::create();
  const HostRecords r = host->collect();
  const auto found = std::find_if(r.tasks.begin(), r.tasks.end(), [&](const HostTask& t) { return t.path == "\\" + name; });
  ASSERT_NE(r.tasks.end(), found);
  // The file starts with a three-byte UTF-8 byte order mark, which the definition must no longer
  // have.
  EXPECT_EQ(xml.substr(3), found->definition);
  // Deleting the task must remove the planted file itself; the cleanup later finds it gone, which
  // it tolerates.
  ASSERT_TRUE(host->deleteTask("\\" + name));
  EXPECT_FALSE(fileExists(f.windows + "\\System32\\Tasks\\" + name));
}

}  // namespace
}  // namespace drivemend::test
