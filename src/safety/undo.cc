#include "drivemend/safety/undo.h"

#include "drivemend/safety/overlay_file_system.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace drivemend::safety {

namespace {

constexpr std::uint32_t kSettable = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;

// The bytes of one kept file, from its pack.
// buffer: one for the whole undo, as the journal's copy has one a run.
Status restoreContent(FileSystem& fs, const std::string& programFolder, const Change& change, std::string& buffer) {
  Result<std::unique_ptr<FileReader>> pack = fs.openFile(ownPath(programFolder, "quarantine/" + change.pack));
  if (!pack) return pack.code();
  if (buffer.empty()) buffer.resize(1 << 20);
  std::int64_t skip = change.offset;
  while (skip > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(skip, static_cast<std::int64_t>(buffer.size())));
    Result<std::size_t> got = (*pack)->read(buffer.data(), want);
    if (!got) return got.code();
    if (*got == 0) return ErrorCode::FileNotFound;
    skip -= static_cast<std::int64_t>(*got);
  }
  Result<std::unique_ptr<FileWriter>> file = fs.createFile(change.path);
  if (!file) return file.code();
  std::int64_t left = change.info.size;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size())));
    Result<std::size_t> got = (*pack)->read(buffer.data(), want);
    if (!got) return got.code();
    if (*got == 0) return ErrorCode::FileNotFound;  // the pack was cut short
    if (Status s = (*file)->write(std::string_view(buffer.data(), *got)); !s) return s;
    left -= static_cast<std::int64_t>(*got);
  }
  return (*file)->commit();
}

}  // namespace

bool sameDrive(Volumes& volumes, const RunHeader& run, std::string& why) {
  Result<VolumeIdentity> now = volumes.volumeIdentity(run.drive);
  if (!now) {
    why = "drive " + run.drive + " is not there";
    return false;
  }
  if (!run.identity.serial.empty() && !now->serial.empty()) {
    if (run.identity.serial == now->serial) return true;
    why = run.drive + " is another drive now (serial " + now->serial + ", the run's was " + run.identity.serial + ")";
    return false;
  }
  const Result<DiskSpace> space = volumes.diskSpace(run.drive);
  const std::int64_t total = space ? static_cast<std::int64_t>(space->total) : -1;
  if (now->label == run.identity.label && total == run.total) return true;
  why = run.drive + " is another drive now (its label or size is not the run's)";
  return false;
}

UndoReport undoRun(FileSystem& drive, Volumes& volumes, const std::string& programFolder, const RunRecord& run,
                   bool dryRun, const CodePage& cases) {
  // A dry run takes the very same steps against a layer over the drive, so
  // that each step sees what the steps before it would have done.
  std::optional<OverlayFileSystem> layer;
  if (dryRun) layer.emplace(drive, cases);
  FileSystem& fs = dryRun ? static_cast<FileSystem&>(*layer) : drive;
  UndoReport report;
  if (!sameDrive(volumes, run.header, report.reason)) {
    report.refused = true;
    return report;
  }
  const auto exists = [&](const std::string& path) { return fs.entryInfo(path).isOk(); };
  const auto skip = [&](const std::string& path, const std::string& why) { report.skipped.push_back(path + ": " + why); };
  const auto step = [&](const std::string& text, const std::function<Status()>& apply, const std::string& path) {
    const Status s = apply();
    if (s) {
      report.done.push_back(text);
      return true;
    }
    skip(path, "failed (error " + std::to_string(errorNumber(s.code())) + ")");
    return false;
  };
  // Folders made again get their attributes and times once everything is
  // back inside them (putting a file back changes its folder's times).
  std::vector<Change> refolded;
  std::vector<Change> folderTimes;
  std::string buffer;

  for (auto it = run.changes.rbegin(); it != run.changes.rend(); ++it) {
    const Change& c = *it;
    switch (c.kind) {
      case ChangeKind::FolderTimes:
        folderTimes.push_back(c);
        break;
      case ChangeKind::Attributes:
        if (!exists(c.path)) {
          skip(c.path, "is gone");
          break;
        }
        step("attributes " + c.path + ": " + attributeLetters(c.after) + " -> " + attributeLetters(c.before),
             [&] { return fs.setAttributes(c.path, c.before & kSettable); }, c.path);
        break;
      case ChangeKind::Move:
        if (!exists(c.to)) {
          skip(c.to, "is gone");
        } else if (exists(c.path)) {
          skip(c.path, "exists again");
        } else if (step("rename " + c.to + " -> " + c.path, [&] { return fs.moveEntry(c.to, c.path); }, c.to)) {
          // Folders changed inside it after the move were noted at its new
          // name; their times go back where they now stand.
          for (std::vector<Change>* pending : {&folderTimes, &refolded}) {
            for (Change& noted : *pending) {
              if (noted.path == c.to || noted.path.rfind(c.to + "\\", 0) == 0)
                noted.path = c.path + noted.path.substr(c.to.size());
            }
          }
        }
        break;
      case ChangeKind::CreateFolder: {
        Result<std::vector<NamedEntry>> inside = fs.listEntries(c.path);
        if (!inside) {
          skip(c.path, "is gone");
        } else if (!inside->empty()) {
          skip(c.path, "is not empty");
        } else {
          step("remove " + c.path,
               [&] {
                 (void)fs.setAttributes(c.path, 0);
                 return fs.removeFolder(c.path);
               },
               c.path);
        }
        break;
      }
      case ChangeKind::RemoveFolder:
        if (exists(c.path)) {
          skip(c.path, "exists again");
        } else if (step("folder " + c.path,
                        [&]() -> Status {
                          if (Status s = fs.makeFolder(c.path); !s) return s;
                          return fs.setEntryInfo(c.path, c.before & kSettable, 0, 0, 0);
                        },
                        c.path)) {
          refolded.push_back(c);
        }
        break;
      case ChangeKind::Delete:
        if (!c.kept) {
          skip(c.path, "was not kept" + (c.note.empty() ? std::string() : " (" + c.note + ")"));
        } else if (exists(c.path)) {
          skip(c.path, "exists again");
        } else if (!exists(ownPath(programFolder, "quarantine/" + c.pack))) {
          skip(c.path, "its copy is no longer in the quarantine");
        } else {
          step("file " + c.path,
               [&]() -> Status {
                 if (Status s = restoreContent(fs, programFolder, c, buffer); !s) return s;
                 return fs.setEntryInfo(c.path, c.before & kSettable, c.info.created, c.info.written, c.info.accessed);
               },
               c.path);
        }
        break;
    }
  }
  // Only the times: the attributes went back step by step above. A folder
  // taken away again later in the undo (the planted one) is passed over.
  // Folders changed inside first, the deepest last noted, then the folders
  // made again.
  refolded.insert(refolded.begin(), folderTimes.rbegin(), folderTimes.rend());
  for (auto it = refolded.rbegin(); it != refolded.rend(); ++it) {
    Result<EntryInfo> now = fs.entryInfo(it->path);
    if (!now || now->kind != EntryInfo::Kind::Folder) continue;
    (void)fs.setEntryInfo(it->path, now->attributes & kSettable, it->info.created, it->info.written, it->info.accessed);
  }
  return report;
}

}  // namespace drivemend::safety
