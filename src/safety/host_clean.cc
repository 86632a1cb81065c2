/*
 * Removes what a host check found and writes each step to a run journal before taking it.
 * cleanHost chooses items by class, sets aside those that need an administrator, and then works
 * through tasks, processes, run values and startup items, files, and Explorer settings, in that
 * order. The phases share one journal, one report and the list of files that must stay. A failure
 * is reported for its own item while the others go on. The hex helpers let registry bytes travel
 * as text in the journal's steps.
 */
#include "drivemend/safety/host_clean.h"

#include <algorithm>
#include <memory>
#include <set>

#include "drivemend/platform/ascii_case.h"
#include "drivemend/safety/run_journal.h"

namespace drivemend::safety {

namespace {

// Gives an empty string for a file in a drive's root: in E:\a.exe the last backslash is at index
// 2, so no folder is named. E:\x\a.exe gives E:\x.
std::string folderOf(const std::string& path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos || cut <= 2 ? "" : path.substr(0, cut);
}

std::string errorWords(ErrorCode code) { return "error " + std::to_string(errorNumber(code)); }

// An HKLM entry keeps the view it was found in, and a view of 0 becomes 64; other hives get 0. A
// value found in the 32-bit view is thus deleted there and not from its 64-bit namesake.
RegistryKey keyOf(const AutostartEntry& e) { return {e.hive, e.hive == "HKLM" ? (e.view ? e.view : 64) : 0, e.key}; }

RegistryKey explorerKey(const ExplorerSetting& s) { return {s.hive, s.hive == "HKLM" ? 64 : 0, s.key}; }

std::string valueWhere(const RegistryKey& key, const std::string& name) {
  return key.hive + "\\" + key.path + " [" + name + "]" + (key.view == 32 ? " (32-bit)" : "");
}

// Stores the lowest byte first: 258 becomes 02 01 00 00. dataWords reads the bytes back in the
// same order.
RegistryData dword(std::uint32_t v) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return {registry_type::Dword, bytes};
}

// Text for the report alone. The loop starts at the highest byte, so 02 01 00 00 prints as 258; a
// Dword that is not four bytes long prints as its type number.
std::string dataWords(const std::optional<RegistryData>& d) {
  if (!d) return "not set";
  if (d->type == registry_type::Dword && d->bytes.size() == 4) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d->bytes[static_cast<std::size_t>(i)]);
    return std::to_string(v);
  }
  return "(type " + std::to_string(d->type) + ")";
}

// The run's journal, begun with its first step: a clean that changes
// nothing leaves no run behind, and a journal that cannot be written
// stops the clean before its first change.
class HostRun {
 public:
  explicit HostRun(Platform p) : m_p(p) {}

  // Begins the journal on the first call and hands out the same pointer afterwards; HostRun keeps
  // ownership. m_tried makes a failed start final, so a later call returns null instead of trying
  // again. The system drive has to be set before the first call, because the header copies it
  // there.
  RunJournal* journal() {
    if (m_tried) return m_journal.get();
    m_tried = true;
    RunHeader header;
    header.kind = "host";
    header.drive = m_systemDrive.empty() ? "C:" : m_systemDrive;
    // An identity or a disk size that cannot be read does not stop the run: the header then keeps
    // its default for it.
    header.identity = m_p.volumes.volumeIdentity(header.drive).valueOr(VolumeIdentity{});
    if (Result<DiskSpace> space = m_p.volumes.diskSpace(header.drive)) header.total = static_cast<std::int64_t>(space->total);
    Result<std::unique_ptr<RunJournal>> begun = RunJournal::begin(m_p.fs, m_p.env.programFolder(), header);
    if (begun) m_journal = std::move(begun.value());
    return m_journal.get();
  }
  void setSystemDrive(const std::string& d) { m_systemDrive = d; }
  bool begun() const { return m_journal != nullptr; }
  // The id is returned whatever comes of ending the journal; it is empty when no journal was
  // begun.
  std::string end() {
    if (!m_journal) return "";
    (void)m_journal->end();
    return m_journal->header().id;
  }

 private:
  Platform m_p;
  std::string m_systemDrive;
  std::unique_ptr<RunJournal> m_journal;
  bool m_tried = false;
};

// The flags existed and set tell a missing value from one with empty data. A deletion has existed
// true and set false, with the old type and bytes but no new ones; a value created where none was
// has the reverse.
FlatObject valueStep(const RegistryKey& key, const std::string& name, const std::optional<RegistryData>& before,
                     const std::optional<RegistryData>& after) {
  FlatObject o;
  o.set("op", "host-value").set("hive", key.hive).set("view", static_cast<std::int64_t>(key.view)).set("key", key.path)
      .set("name", name).set("existed", before.has_value());
  if (before) o.set("type", static_cast<std::int64_t>(before->type)).set("data", hexOf(before->bytes));
  o.set("set", after.has_value());
  if (after) o.set("newType", static_cast<std::int64_t>(after->type)).set("newData", hexOf(after->bytes));
  return o;
}

}  // namespace

std::string hexOf(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    // The cast matters for bytes of 0x80 and above: a signed char would be negative and index in
    // front of the digits. The byte 0x1F gives "1f".
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Reverses hexOf and takes lower-case digits only. Decoding ends at the first pair that is not hex
// and returns the bytes so far, and a lone last digit is dropped: "0aff3" gives the two bytes 0A
// and FF.
std::string bytesOfHex(const std::string& hex) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = digit(hex[i]);
    const int lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return out;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

bool cleanTakes(HostClass c, bool includeSuspicious) {
  return c == HostClass::ReinfectsSticks || c == HostClass::HidesFiles || (includeSuspicious && c == HostClass::Suspicious);
}

// Returns the first part of the item that the host denies, or an empty string. Only
// PermissionDenied counts here; another error is left to show up when the step itself is tried.
// Scheduled tasks are not asked about, though the files of a task's item are.
std::string needsAdministrator(HostAutostarts& host, const HostItem& item) {
  const AutostartEntry& e = item.finding.entry;
  const auto denied = [](const Status& s) { return !s && s.code() == ErrorCode::PermissionDenied; };
  if (e.kind == AutostartKind::RunValue && denied(host.mayChange(keyOf(e)))) return valueWhere(keyOf(e), e.name);
  if (e.kind == AutostartKind::StartupItem && denied(host.mayDelete(e.path))) return e.path;
  for (const ExplorerChange& c : item.explorer) {
    const RegistryKey key = explorerKey(c.setting);
    if (denied(host.mayChange(key))) return valueWhere(key, c.setting.name);
  }
  for (const std::string& f : item.finding.files) {
    if (denied(host.mayDelete(f))) return f;
  }
  return "";
}

HostCleanReport cleanHost(Platform platform, HostAutostarts& host, const HostCheck& check, bool includeSuspicious) {
  HostCleanReport report;
  HostRun run(platform);
  run.setSystemDrive(check.folders.systemDrive);
  // These pointers lead into check.items and later serve as the items' identity, so the check must
  // stay unchanged until the clean returns.
  std::vector<const HostItem*> chosen;
  for (const HostItem& item : check.items) {
    if (item.finding.cls == HostClass::Suspicious && !includeSuspicious) ++report.leftSuspicious;
    if (cleanTakes(item.finding.cls, includeSuspicious)) chosen.push_back(&item);
  }
  // An entry left whole keeps its files too: no other entry that runs
  // them takes them away, nor ends what runs them.
  std::vector<std::string> kept;
  std::vector<std::pair<const HostItem*, std::string>> blockedItems;
  // This pass has to finish before files are compared, because a blocked item may stand behind one
  // that shares its file. If a user's run value and a denied HKLM value both start x.exe, the
  // user's value is left too, wherever it stands in the list.
  for (const HostItem* item : chosen) {
    const std::string blocked = needsAdministrator(host, *item);
    if (blocked.empty()) continue;
    blockedItems.emplace_back(item, blocked);
    kept.insert(kept.end(), item->finding.files.begin(), item->finding.files.end());
  }
  const auto keepsFile = [&](const HostItem* item) {
    for (const std::string& f : item->finding.files) {
      if (std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return samePath(k, f); })) return true;
    }
    return false;
  };
  std::vector<const HostItem*> taken;
  for (const HostItem* item : chosen) {
    const auto blocked = std::find_if(blockedItems.begin(), blockedItems.end(),
                                      [&](const auto& b) { return b.first == item; });
    if (blocked != blockedItems.end()) {
      report.administrator.push_back(item->finding.entry.where + " (" + blocked->second + ")");
    } else if (keepsFile(item)) {
      report.administrator.push_back(item->finding.entry.where + " (it runs what an administrator's entry runs)");
    } else {
      taken.push_back(item);
    }
  }
  // Beginning the journal is put off until here, so returning now leaves no run and an empty
  // report.run.
  if (taken.empty()) return report;
  if (!run.journal()) {
    report.failed.push_back("the journal could not be written in the program folder: nothing was removed");
    return report;
  }
  RunJournal& journal = *run.journal();
  // A denied step goes to the administrator list, where it can be tried again with more rights;
  // other errors go to failed with their number.
  const auto fail = [&](const std::string& what, const Status& s) {
    if (s.code() == ErrorCode::PermissionDenied) {
      report.administrator.push_back(what);
    } else {
      report.failed.push_back(what + ": " + errorWords(s.code()));
    }
  };

  // Tasks first: their rights show only when asked, and a task that stays
  // keeps its files and processes as they are.
  std::set<const HostItem*> blocked;
  for (const HostItem* item : taken) {
    const AutostartEntry& e = item->finding.entry;
    if (e.kind != AutostartKind::ScheduledTask) continue;
    std::string definition;
    // The definition goes into the journal because deleting the task destroys it. The text
    // collected by the check is used first, and the host is asked again only when that is empty.
    for (const HostTask& t : check.records.tasks) {
      if (t.path == e.path) definition = t.definition;
    }
    if (definition.empty()) definition = host.taskDefinition(e.path).valueOr("");
    FlatObject step;
    step.set("op", "host-task").set("path", e.path).set("definition", definition);
    journal.intendStep(step);
    if (const Status s = host.deleteTask(e.path); !s) {
      journal.stepFailed();
      // A task that is already gone counts as no obstacle. This also covers a task with two
      // actions, which makes two items with one path: the second deletion finds nothing, is marked
      // failed in the journal, and its item still goes on to the files.
      if (s.code() != ErrorCode::FileNotFound) {
        fail("task " + e.path, s);
        blocked.insert(item);
      }
      continue;
    }
    report.done.push_back("removed: task " + e.path);
  }
  std::vector<const HostItem*> going;
  for (const HostItem* item : taken) {
    if (!blocked.count(item)) going.push_back(item);
  }

  // The processes that run what goes, before it goes: a worm that runs
  // would write its entry again.
  std::set<std::uint32_t> ended;
  // Matches the program a process runs as well as the files named with it, so a script host is
  // found through its script when that is among the entry's files.
  const auto runsFile = [](const AutostartEntry& p, const std::string& file) {
    return samePath(p.program, file) ||
           std::any_of(p.files.begin(), p.files.end(), [&](const std::string& f) { return samePath(f, file); });
  };
  // A process is ended when it is itself a chosen item or when it runs a file of one, whatever
  // class the process was given. Running a kept file as well spares it.
  for (const HostItem* item : going) {
    for (const HostItem& other : check.items) {
      const AutostartEntry& p = other.finding.entry;
      if (p.kind != AutostartKind::Process || ended.count(p.pid)) continue;
      const bool itself = &other == item;
      const bool runs = std::any_of(item->finding.files.begin(), item->finding.files.end(),
                                    [&](const std::string& f) { return runsFile(p, f); });
      if (!itself && !runs) continue;
      if (std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return runsFile(p, k); })) continue;
      // Noted before the attempt, so a process that could not be ended is neither tried nor
      // reported again for the next item.
      ended.insert(p.pid);
      // The start time goes along with the pid because Windows reuses pids after a process has
      // ended.
      const HostProcess process{p.pid, p.path, p.command, p.started};
      FlatObject step;
      step.set("op", "host-process").set("pid", static_cast<std::int64_t>(p.pid)).set("image", p.path)
          .set("commandLine", p.command).set("started", p.started);
      journal.intendStep(step);
      const Status s = host.endProcess(process);
      if (!s) journal.stepFailed();
      // A process that ended by itself in the meantime gives FileNotFound and is passed over
      // without a line in the report.
      if (s) {
        report.done.push_back("ended: " + p.where);
      } else if (s.code() != ErrorCode::FileNotFound) {
        fail(p.where + " could not be ended", s);
      }
    }
  }

  // Every change of a file is written ahead with what the file was, its
  // bytes kept first: a file that cannot be kept is not removed.
  std::set<std::string> folders;
  // Returns true only once the file is deleted. The order is folder times, read-only bit, copy,
  // journal entry, deletion; a path whose information cannot be read gives false with no report
  // line.
  const auto quarantine = [&](const std::string& path) -> bool {
    Result<EntryInfo> info = platform.fs.entryInfo(path);
    if (!info) return false;
    if (info->kind != EntryInfo::Kind::File) {
      report.failed.push_back(path + ": not a plain file, left as it is");
      return false;
    }
    const std::string folder = folderOf(path);
    // Deleting a file changes its folder's times, so they are recorded before the first change
    // there. Later files in the folder are skipped, since its times may already have moved. The
    // lower-case name makes E:\X and e:\x one folder.
    if (!folder.empty() && folders.insert(asciiLower(folder)).second) {
      if (Result<EntryInfo> times = platform.fs.entryInfo(folder)) {
        Change c;
        c.kind = ChangeKind::FolderTimes;
        c.path = folder;
        c.info = *times;
        journal.intend(c);
      }
    }
    std::uint32_t attributes = platform.fs.getAttributes(path).valueOr(info->attributes);
    // Windows refuses to delete a read-only file, so the bit is cleared first, as a journaled
    // change of its own.
    if (attributes & attr::ReadOnly) {
      Change c;
      c.kind = ChangeKind::Attributes;
      c.path = path;
      c.before = attributes;
      c.after = attributes & ~attr::ReadOnly & ~attr::Directory;
      journal.intend(c);
      if (const Status s = platform.fs.setAttributes(path, c.after); !s) {
        journal.failed(c);
        fail(path, s);
        return false;
      }
      attributes = c.after;
    }
    Change c;
    c.kind = ChangeKind::Delete;
    c.path = path;
    c.before = attributes;
    c.info = *info;
    // The information was read before the read-only bit was cleared, so the current attributes
    // replace the ones in it.
    c.info.attributes = attributes;
    // This fills in the change itself, so it has to come before intend: the record then says that
    // the file was kept.
    journal.keep(platform.fs, c);
    if (!c.kept) {
      report.failed.push_back(path + ": could not be kept in the quarantine (" + c.note + "), left as it is");
      return false;
    }
    journal.intend(c);
    if (const Status s = platform.fs.deleteFile(path); !s) {
      journal.failed(c);
      fail(path, s);
      return false;
    }
    return true;
  };

  std::vector<std::string> gone;
  for (const HostItem* item : going) {
    const AutostartEntry& e = item->finding.entry;
    if (e.kind == AutostartKind::RunValue) {
      const RegistryKey key = keyOf(e);
      // Read again so that the journal holds the data as it is now, not as it was when the check
      // ran. A value that has vanished since needs no step.
      Result<std::optional<RegistryData>> now = host.readValue(key, e.name);
      if (!now || !*now) continue;
      journal.intendStep(valueStep(key, e.name, **now, std::nullopt));
      if (const Status s = host.deleteValue(key, e.name); !s) {
        journal.stepFailed();
        fail(valueWhere(key, e.name), s);
        continue;
      }
      report.done.push_back("removed: " + valueWhere(key, e.name));
    } else if (e.kind == AutostartKind::StartupItem) {
      if (quarantine(e.path)) {
        report.done.push_back("removed: " + e.path + " (kept in the quarantine)");
        gone.push_back(e.path);
      }
    }
  }
  for (const HostItem* item : going) {
    for (const std::string& file : item->finding.files) {
      // A startup item already quarantined above can also be among its entry's files and is
      // skipped here. The file is noted before the attempt, so two entries that run the same file
      // give one attempt and one report line.
      if (std::any_of(gone.begin(), gone.end(), [&](const std::string& g) { return samePath(g, file); })) continue;
      gone.push_back(file);
      if (quarantine(file)) report.done.push_back("quarantined: " + file);
    }
  }
  for (const HostItem* item : going) {
    for (const ExplorerChange& c : item->explorer) {
      const RegistryKey key = explorerKey(c.setting);
      Result<std::optional<RegistryData>> now = host.readValue(key, c.setting.name);
      if (!now) {
        fail(valueWhere(key, c.setting.name), now.status());
        continue;
      }
      // No shown value means that the setting should be absent and is deleted; otherwise it is
      // written as a Dword. A setting already in that state is passed over without a step. Going
      // from 2 to 1 is reported as "2 -> 1", and a deletion as "2 -> not set".
      const std::optional<RegistryData> shown = c.shown ? std::optional<RegistryData>(dword(*c.shown)) : std::nullopt;
      if (*now == shown) continue;
      journal.intendStep(valueStep(key, c.setting.name, *now, shown));
      const Status s = shown ? host.writeValue(key, c.setting.name, *shown) : host.deleteValue(key, c.setting.name);
      if (!s) {
        journal.stepFailed();
        fail(valueWhere(key, c.setting.name), s);
        continue;
      }
      report.done.push_back("set: " + valueWhere(key, c.setting.name) + ": " + dataWords(*now) + " -> " +
                            dataWords(shown));
    }
  }
  // The run has an id here even when no step succeeded, because the journal was begun before the
  // first one.
  report.run = run.end();
  return report;
}

}  // namespace drivemend::safety
