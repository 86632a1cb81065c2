/*
 * Turns the host's autostart records and Explorer settings into one list of classified items. The
 * collected records first become uniform entries, whichever source they came from; checkHost then
 * passes each entry to classifyEntry and appends the findings drawn from the registry settings.
 * The payload list and the file lookup are shared by the entry classifications of one check. The
 * returned HostCheck also carries the records and folders, which cleanHost reads later.
 */
#include "drivemend/safety/host_check_run.h"

#include <algorithm>

#include "drivemend/core/shell_link.h"
#include "drivemend/core/task_definition.h"
#include "drivemend/safety/host_payloads.h"
#include "drivemend/safety/quarantine_pack.h"
#include "drivemend/safety/shortcut_note.h"

namespace drivemend::safety {

namespace {

// A path without a backslash comes back whole, and one that ends in a backslash gives an empty
// name.
std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder missing from the records comes back as an empty string, so callers cannot tell it from
// one recorded as empty.
std::string folder(const HostRecords& r, const char* name) {
  const auto found = r.folders.find(name);
  return found == r.folders.end() ? "" : found->second;
}

// A failed read is noted in problems and its setting left out. A value that does not exist keeps
// its setting in the list, with nothing filled in here, so that its absence can be judged too.
std::vector<ExplorerSetting> explorerSettings(HostAutostarts& host, std::vector<std::string>& problems) {
  std::vector<ExplorerSetting> out;
  for (ExplorerSetting s : explorerSettingsToRead()) {
    // HKLM is read in the 64-bit view and other hives with view 0. explorerKey in the clean builds
    // the same key, so that a change lands on the value that was read here.
    const RegistryKey key{s.hive, s.hive == "HKLM" ? 64 : 0, s.key};
    Result<std::optional<RegistryData>> read = host.readValue(key, s.name);
    if (!read) {
      problems.push_back(s.hive + "\\" + s.key + " [" + s.name + "] could not be read");
      continue;
    }
    if (*read) {
      const RegistryData& d = **read;
      // The length is checked as well as the type, because the four bytes are indexed directly
      // below.
      if (d.type == registry_type::Dword && d.bytes.size() == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(d.bytes.data());
        // Lowest byte first: 02 01 00 00 gives 2 + 256 = 258. The unsigned casts keep a high byte
        // from being taken as negative.
        s.value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                  (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
      } else {
        s.otherType = true;
      }
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace

HostFolders hostFoldersOf(const HostRecords& r) {
  HostFolders f;
  f.appData = folder(r, "APPDATA");
  f.localAppData = folder(r, "LOCALAPPDATA");
  f.temp = folder(r, "TEMP");
  f.userProfile = folder(r, "USERPROFILE");
  f.publicFolder = folder(r, "PUBLIC");
  f.programData = folder(r, "PROGRAMDATA");
  f.windows = folder(r, "WINDIR");
  // The list gets two places even when the records lack a folder; the missing one is then an empty
  // string.
  for (const char* p : {"PROGRAMFILES", "PROGRAMFILES(X86)"}) f.programFiles.push_back(folder(r, p));
  f.systemDrive = folder(r, "SYSTEMDRIVE");
  return f;
}

// Each entry is filled first, then resolved against the folders, then moved into the list. Entries
// come out in the order run values, startup items, task actions, processes.
std::vector<AutostartEntry> autostartEntries(const HostRecords& records, FileSystem& fs, const CodePage& codePage) {
  const HostFolders folders = hostFoldersOf(records);
  std::vector<AutostartEntry> out;
  for (const HostRunValue& v : records.runValues) {
    AutostartEntry e;
    e.kind = AutostartKind::RunValue;
    e.hive = v.key.hive;
    e.view = v.key.view;
    e.key = v.key.path;
    e.name = v.name;
    e.machineWide = v.key.hive == "HKLM";
    e.where = v.key.hive + "\\" + v.key.path + " [" + v.name + "]" + (v.key.view == 32 ? " (32-bit)" : "");
    e.command = v.text;
    resolveEntry(e, folders);
    out.push_back(std::move(e));
  }
  for (const HostStartupItem& item : records.startupItems) {
    AutostartEntry e;
    e.kind = AutostartKind::StartupItem;
    e.path = item.path;
    e.name = nameOf(item.path);
    e.machineWide = item.common;
    e.where = item.path;
    if (isShortcutName(item.path)) {
      const ShortcutNote note = readShortcutNote(fs, item.path, codePage);
      if (note.readable) {
        // The entry describes what the shortcut starts, while path still names the shortcut
        // itself, which is what a clean quarantines as the startup item.
        e.program = note.target;
        e.arguments = note.arguments;
        e.workingDir = note.workingDir;
        e.command = note.target + (note.arguments.empty() ? "" : " " + note.arguments);
      } else {
        e.command = "(a shortcut that cannot be read: " + note.problem + ")";
        e.program = "-";
      }
    } else {
      e.program = item.path;
      e.command = item.path;
    }
    resolveEntry(e, folders);
    out.push_back(std::move(e));
  }
  for (const HostTask& task : records.tasks) {
    const std::string when = taskTriggers(task.definition);
    // One entry for each exec action: a task with two gives two entries with the same path, and a
    // task with none gives no entry.
    for (const TaskExec& exec : taskExecActions(task.definition)) {
      AutostartEntry e;
      e.kind = AutostartKind::ScheduledTask;
      e.path = task.path;
      e.name = nameOf(task.path);
      e.where = "task " + task.path + (when.empty() ? "" : " (" + when + ")");
      e.program = exec.command;
      e.arguments = exec.arguments;
      e.workingDir = exec.workingDir;
      e.command = exec.command + (exec.arguments.empty() ? "" : " " + exec.arguments);
      resolveEntry(e, folders);
      out.push_back(std::move(e));
    }
  }
  for (const HostProcess& p : records.processes) {
    AutostartEntry e;
    e.kind = AutostartKind::Process;
    e.pid = p.pid;
    e.started = p.started;
    e.path = p.image;
    e.name = nameOf(p.image);
    e.where = "process " + std::to_string(p.pid) + " (" + e.name + ")";
    e.command = p.commandLine.empty() ? p.image : p.commandLine;
    const SplitCommand split = splitCommand(p.commandLine);
    // An image with a backslash is a path and wins over the command line. A bare name falls back
    // to the program split from the command line; the arguments come from there in both cases.
    e.program = p.image.find('\\') != std::string::npos ? p.image : split.program;
    e.arguments = split.arguments;
    resolveEntry(e, folders);
    out.push_back(std::move(e));
  }
  return out;
}

int HostCheck::count(HostClass c) const {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const HostItem& i) { return i.finding.cls == c; }));
}

HostCheck checkHost(Platform platform, HostAutostarts& host, const std::vector<KnownPayload>& alsoKnown,
                    const HostReasonWords& words) {
  HostCheck check;
  check.supported = host.supported();
  // On an unsupported host the items stay empty without anything having been looked at, so read
  // supported before drawing a conclusion from an empty list.
  if (!check.supported) return check;
  check.records = host.collect();
  check.folders = hostFoldersOf(check.records);
  check.problems = check.records.problems;
  std::vector<KnownPayload> known = knownPayloads(platform.fs, platform.volumes, platform.env.programFolder());
  known.insert(known.end(), alsoKnown.begin(), alsoKnown.end());
  // Only a file as big as a known payload can be one: the rest is never
  // read through.
  const FileFactsOf facts = [&](const std::string& path) -> std::optional<FileFacts> {
    Result<EntryInfo> info = platform.fs.entryInfo(path);
    if (!info || info->kind != EntryInfo::Kind::File) return std::nullopt;
    FileFacts f{info->size, ""};
    if (std::any_of(known.begin(), known.end(), [&](const KnownPayload& k) { return k.size == info->size; })) {
      Result<std::string> hash = fileHash(platform.fs, path);
      if (!hash) return std::nullopt;
      f.hash = *hash;
    }
    return f;
  };
  for (const AutostartEntry& e : autostartEntries(check.records, platform.fs, platform.env.codePage())) {
    check.items.push_back({classifyEntry(e, check.folders, known, facts, words), {}});
  }
  // Settings that cannot be read add to check.problems, after the problems copied from the
  // records. These items carry the registry changes for a clean; the entries above carry an empty
  // list.
  for (ExplorerFinding& f : classifyExplorer(explorerSettings(host, check.problems), words)) {
    check.items.push_back({std::move(f.finding), std::move(f.changes)});
  }
  return check;
}

}  // namespace drivemend::safety
