/*
 * Reads a host run's journal back into the steps that stood, then either counts them for a history
 * line or walks them from last to first to put the machine back. Registry values, tasks and files
 * are compared with their present state before anything is written, and what no longer matches is
 * named in the report and left. A dry run goes through the same comparisons but stops short of
 * each write. Folder times are only collected during the walk and applied once it is over.
 */
#include "drivemend/safety/host_undo.h"

#include <optional>

#include "drivemend/safety/host_clean.h"
#include "drivemend/safety/quarantine_pack.h"

namespace drivemend::safety {

namespace {

// Both sides of an attribute comparison are masked with these four bits, so that another bit, such
// as the one marking a directory, cannot make equal attributes look different or be written back.
constexpr std::uint32_t kSettable = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;

// The run's steps in the order written: host steps and file changes, a
// step that failed taken out again.
std::vector<FlatObject> stepsOf(FileSystem& own, const std::string& programFolder, const std::string& id) {
  std::vector<FlatObject> steps;
  Result<std::string> text = own.readFile(ownPath(programFolder, "journal/" + id + ".jsonl"));
  // A journal that cannot be read yields no steps: the counts are then all 0 and the undo's report
  // is empty.
  if (!text) return steps;
  std::size_t start = 0;
  bool headed = false;
  while (start < text->size()) {
    const std::size_t end = text->find('\n', start);
    // A line cut short by a crash: its step may not have been made, and is
    // no step to take back.
    if (end == std::string::npos) break;
    const std::optional<FlatObject> line = FlatObject::parse(std::string_view(*text).substr(start, end - start));
    start = end + 1;
    if (!line) continue;
    if (!headed) {
      headed = true;
      continue;
    }
    // A failure line cancels the step written just before it, so order matters: A, B, failed, C
    // leaves A and C.
    if (line->has("failed") || line->has("stepFailed")) {
      if (!steps.empty()) steps.pop_back();
    } else if (line->has("op")) {
      steps.push_back(*line);
    }
  }
  return steps;
}

RegistryKey keyOf(const FlatObject& o) {
  return {o.text("hive"), static_cast<int>(o.number("view")), o.text("key")};
}

std::string where(const RegistryKey& key, const std::string& name) {
  return key.hive + "\\" + key.path + " [" + name + "]" + (key.view == 32 ? " (32-bit)" : "");
}

// nullopt stands for a value that does not exist, which differs from one that exists with empty
// data. The result can thus be compared directly with what readValue gives.
std::optional<RegistryData> dataOf(const FlatObject& o, const char* exists, const char* type, const char* data) {
  if (!o.flag(exists)) return std::nullopt;
  return RegistryData{static_cast<std::uint32_t>(o.number(type)), bytesOfHex(o.text(data))};
}

}  // namespace

std::string hostRunCounts(FileSystem& own, const std::string& programFolder, const RunRecord& run) {
  int ended = 0, removed = 0, quarantined = 0, settings = 0;
  // A host-value step counts as a setting when it set data and as a removal when it did not: one
  // ended process, two tasks and one removed value give "ended 1, removed 3, quarantined 0,
  // settings 0".
  for (const FlatObject& s : stepsOf(own, programFolder, run.header.id)) {
    const std::string op = s.text("op");
    if (op == "host-process") ++ended;
    if (op == "host-task" || (op == "host-value" && !s.flag("set"))) ++removed;
    if (op == "host-value" && s.flag("set")) ++settings;
    if (op == "delete") ++quarantined;
  }
  return "ended " + std::to_string(ended) + ", removed " + std::to_string(removed) + ", quarantined " +
         std::to_string(quarantined) + ", settings " + std::to_string(settings);
}

HostUndoReport undoHostRun(Platform platform, HostAutostarts& host, const RunRecord& run, bool dryRun) {
  HostUndoReport report;
  if (!host.supported()) {
    report.refused = true;
    report.reason = "run " + run.header.id + " changed a Windows PC: it is undone there, by drivemend-cli.exe";
    return report;
  }
  FileSystem& fs = platform.fs;
  const std::string home = platform.env.programFolder();
  const std::vector<FlatObject> steps = stepsOf(fs, home, run.header.id);
  std::vector<Change> folderTimes;
  std::string buffer;
  // Backwards, because a later step started from what an earlier one left. With a value changed 1
  // to 2 and then 2 to 3, the last step finds 3 and restores 2, which the first then expects.
  // Forwards, the first step would find 3 instead of 2 and skip.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const FlatObject& s = *it;
    const std::string op = s.text("op");
    if (op == "host-process") {
      report.notes.push_back("process " + std::to_string(s.number("pid")) + " (" + s.text("image") +
                             ") stays ended: it starts at the next logon from the entry put back");
    } else if (op == "host-task") {
      const std::string path = s.text("path");
      if (host.taskDefinition(path)) {
        report.skipped.push_back("task " + path + ": exists again");
      } else if (dryRun) {
        report.done.push_back("task " + path);
      } else if (const Status r = host.registerTask(path, s.text("definition")); !r) {
        report.skipped.push_back("task " + path + ": failed (error " + std::to_string(errorNumber(r.code())) + ")");
      } else {
        report.done.push_back("task " + path);
      }
    } else if (op == "host-value") {
      const RegistryKey key = keyOf(s);
      const std::string name = s.text("name");
      const std::optional<RegistryData> before = dataOf(s, "existed", "type", "data");
      const std::optional<RegistryData> after = dataOf(s, "set", "newType", "newData");
      // The outer result fails when the value cannot be read; an empty inner one means it is
      // absent. The test against the old state comes first, so a repeated undo stays silent
      // instead of reporting a change. For a value the run removed, absent now means write it
      // back, and other data than before means leave it.
      Result<std::optional<RegistryData>> now = host.readValue(key, name);
      if (!now) {
        report.skipped.push_back(where(key, name) + ": cannot be read");
      } else if (*now == before) {
        // Back already (an undo cut short, or someone else).
      } else if (*now != after) {
        report.skipped.push_back(where(key, name) + ": changed since, left as it is");
      } else if (dryRun) {
        report.done.push_back(where(key, name));
      } else {
        // With no earlier data the run itself created the value, so taking the step back means
        // deleting it.
        const Status r = before ? host.writeValue(key, name, *before) : host.deleteValue(key, name);
        if (r) {
          report.done.push_back(where(key, name));
        } else {
          report.skipped.push_back(where(key, name) + (r.code() == ErrorCode::PermissionDenied
                                                          ? ": needs administrator"
                                                          : ": failed (error " + std::to_string(errorNumber(r.code())) + ")"));
        }
      }
    } else if (std::optional<Change> c = Change::fromObject(s)) {
      if (c->kind == ChangeKind::FolderTimes) {
        folderTimes.push_back(*c);
      } else if (c->kind == ChangeKind::Attributes) {
        Result<std::uint32_t> attributes = fs.getAttributes(c->path);
        if (attributes && (*attributes & kSettable) != (c->before & kSettable) && !dryRun) {
          (void)fs.setAttributes(c->path, c->before & kSettable);
        }
      } else if (c->kind == ChangeKind::Delete) {
        // A file already at the path is not overwritten. If its hash equals the journaled one it
        // is back already and nothing is reported; a different or unreadable one is listed as
        // skipped.
        if (fs.entryInfo(c->path)) {
          Result<std::string> hash = fileHash(fs, c->path);
          if (!(hash && *hash == c->hash)) report.skipped.push_back(c->path + ": exists again");
        } else if (!c->kept || !fs.entryInfo(ownPath(home, "quarantine/" + c->pack))) {
          report.skipped.push_back(c->path + ": its copy is no longer in the quarantine");
        } else if (dryRun) {
          // A dry run has checked that the pack exists, not the bytes in it, so a damaged copy
          // shows only in a real undo.
          report.done.push_back("file " + c->path);
        } else {
          Status status;
          const RestoreFailure failure = restoreFromPack(fs, ownPath(home, "quarantine/" + c->pack), c->offset,
                                                         c->info.size, c->hash, c->path, buffer, status);
          if (failure == RestoreFailure::Damaged) {
            report.skipped.push_back(c->path + ": its copy in the quarantine is damaged");
          } else if (failure != RestoreFailure::None) {
            report.skipped.push_back(c->path + ": failed (error " + std::to_string(errorNumber(status.code())) + ")");
          } else {
            (void)fs.setEntryInfo(c->path, c->before & kSettable, c->info.created, c->info.written, c->info.accessed);
            report.done.push_back("file " + c->path);
          }
        }
      }
    }
  }
  // Putting a file back changes its folder's times: they go back last.
  if (!dryRun) {
    for (const Change& c : folderTimes) {
      // Attributes and times are set in one call, so the folder's present attributes are read
      // first and handed back, leaving only the times changed. A path that is gone or is no longer
      // a folder is passed over.
      Result<EntryInfo> now = fs.entryInfo(c.path);
      if (!now || now->kind != EntryInfo::Kind::Folder) continue;
      (void)fs.setEntryInfo(c.path, now->attributes & kSettable, c.info.created, c.info.written, c.info.accessed);
    }
  }
  return report;
}

}  // namespace drivemend::safety
