// The host check's view of the Windows PC it runs on.

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <set>

#include "drivemend/platform/host_autostarts.h"
#include "path_rules.h"
#include "wide_text.h"
#include "win32_error.h"
#include "win32_processes.h"
#include "win32_registry.h"
#include "win32_tasks.h"

namespace drivemend::win32 {

namespace {

constexpr const char* kRunKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
    "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run",
};

std::string knownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) out = utf8(path);
  ::CoTaskMemFree(path);
  return out;
}

std::string tempFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return "";
  std::wstring text(path, length);
  while (text.size() > 3 && text.back() == L'\\') text.pop_back();
  // GetTempPathW may answer in short names (C:\Users\ANA~1\...).
  wchar_t full[32768];
  const DWORD longLength = ::GetLongPathNameW(text.c_str(), full, 32768);
  if (longLength > 0 && longLength < 32768) text.assign(full, longLength);
  return utf8(text);
}

std::map<std::string, std::string> hostFolders() {
  std::map<std::string, std::string> f;
  const auto put = [&](const char* name, const std::string& value) {
    if (!value.empty()) f[name] = value;
  };
  put("APPDATA", knownFolder(FOLDERID_RoamingAppData));
  put("LOCALAPPDATA", knownFolder(FOLDERID_LocalAppData));
  put("TEMP", tempFolder());
  put("USERPROFILE", knownFolder(FOLDERID_Profile));
  put("PUBLIC", knownFolder(FOLDERID_Public));
  put("PROGRAMDATA", knownFolder(FOLDERID_ProgramData));
  put("WINDIR", knownFolder(FOLDERID_Windows));
  put("PROGRAMFILES", knownFolder(FOLDERID_ProgramFiles));
  put("PROGRAMFILES(X86)", knownFolder(FOLDERID_ProgramFilesX86));
  put("STARTUP", knownFolder(FOLDERID_Startup));
  put("COMMONSTARTUP", knownFolder(FOLDERID_CommonStartup));
  const std::string windows = f.count("WINDIR") ? f["WINDIR"] : "";
  if (windows.size() >= 2 && windows[1] == ':') f["SYSTEMDRIVE"] = windows.substr(0, 2);
  return f;
}

void runValues(HostRecords& records) {
  // HKLM\Software has a view for 32-bit programs; where a key is shared by
  // both views (as Policies is on some systems) it is read once.
  std::set<std::string> seen;
  const struct {
    const char* hive;
    int view;
  } places[] = {{"HKCU", 0}, {"HKLM", 64}, {"HKLM", 32}};
  for (const auto& place : places) {
    for (const char* path : kRunKeys) {
      const RegistryKey key{place.hive, place.view, path};
      Result<RegistryHandle> opened = openKey(key, KEY_READ);
      if (!opened) {
        if (opened.code() == ErrorCode::PermissionDenied) {
          records.problems.push_back(std::string(place.hive) + "\\" + path + " could not be read");
        }
        continue;
      }
      const std::string name = kernelName(opened->get());
      if (!name.empty() && !seen.insert(name).second) continue;
      for (NamedValue& v : keyValues(opened->get())) {
        if (v.data.type != registry_type::String && v.data.type != registry_type::ExpandString) continue;
        HostRunValue run{key, v.name, v.data, registryText(v.data)};
        records.runValues.push_back(std::move(run));
      }
    }
  }
}

void startupItems(const std::string& folder, bool common, HostRecords& records) {
  if (folder.empty()) return;
  std::wstring wideFolder;
  if (!toWide(folder, wideFolder)) return;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW((extendedPath(wideFolder) + L"\\*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    // The folder's own look, which Explorer puts there.
    if (::lstrcmpiW(name.c_str(), L"desktop.ini") == 0) continue;
    std::string utf8Name;
    if (!toUtf8(name, utf8Name)) continue;
    records.startupItems.push_back({folder + "\\" + utf8Name, common});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

class Win32Autostarts final : public HostAutostarts {
 public:
  bool supported() const override { return true; }

  HostRecords collect() override {
    HostRecords records;
    records.folders = hostFolders();
    runValues(records);
    startupItems(records.folders["STARTUP"], false, records);
    startupItems(records.folders["COMMONSTARTUP"], true, records);
    records.tasks = scheduledTasks(records.problems);
    records.processes = runningProcesses();
    return records;
  }

  Result<std::optional<RegistryData>> readValue(const RegistryKey& key, const std::string& name) override {
    return readRegistryValue(key, name);
  }
  Status writeValue(const RegistryKey& key, const std::string& name, const RegistryData& data) override {
    return writeRegistryValue(key, name, data);
  }
  Status deleteValue(const RegistryKey& key, const std::string& name) override {
    return deleteRegistryValue(key, name);
  }
  Status mayChange(const RegistryKey& key) override { return mayChangeKey(key); }

  Status mayDelete(const std::string& path) override {
    std::wstring widePath;
    if (!toWide(path, widePath)) return ErrorCode::BadFileName;
    // The right to delete, asked of the file itself (or of its folder,
    // which Windows asks in turn), never through a link.
    UniqueHandle file(::CreateFileW(extendedPath(widePath).c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return lastError();
    return Status::ok();
  }

  Result<std::string> taskDefinition(const std::string& path) override { return win32::taskDefinition(path); }
  Status deleteTask(const std::string& path) override { return win32::deleteTask(path); }
  Status registerTask(const std::string& path, const std::string& definition) override {
    return win32::registerTask(path, definition);
  }
  Status endProcess(const HostProcess& process) override { return win32::endProcess(process); }
};

}  // namespace

}  // namespace drivemend::win32

namespace drivemend {

std::unique_ptr<HostAutostarts> HostAutostarts::create() { return std::make_unique<win32::Win32Autostarts>(); }

}  // namespace drivemend
