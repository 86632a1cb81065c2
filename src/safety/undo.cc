#include "drivemend/safety/undo.h"

#include "drivemend/safety/overlay_file_system.h"
#include "drivemend/safety/quarantine_pack.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace drivemend::safety {

namespace {

constexpr std::uint32_t kSettable = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;

std::string linkText(const Change& c) { return c.path + " -> " + c.link->target; }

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
  // Each step is written down before it is taken: an undo killed midway
  // is taken up by the next at the step it was in, and every step before
  // that one is known to be done.
  std::unique_ptr<FileAppender> steps;
  if (!dryRun) {
    Result<std::unique_ptr<FileAppender>> opened = openRunJournal(drive, programFolder, run.header.id);
    if (opened) steps = std::move(opened.value());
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
  // A link comes back as the same link, never followed.
  const auto relink = [&](const Change& c) {
    const Status s = fs.makeLink(c.path, *c.link);
    if (s) {
      report.done.push_back("link " + linkText(c));
    } else if (s.code() == ErrorCode::PermissionDenied) {
      skip(c.path, "is a link this account may not make (it pointed to " + c.link->target + ")");
    } else {
      skip(c.path, "failed (error " + std::to_string(errorNumber(s.code())) + ")");
    }
  };
  const auto sameLink = [&](const Change& c) {
    Result<LinkTarget> now = fs.readLink(c.path);
    return now && now->target == c.link->target;
  };
  // Folders made again get their attributes and times once everything is
  // back inside them (putting a file back changes its folder's times).
  std::vector<Change> refolded;
  std::vector<Change> folderTimes;
  std::string buffer;

  const std::int64_t last = static_cast<std::int64_t>(run.changes.size()) - 1;
  for (std::int64_t i = last; i >= 0; --i) {
    const Change& c = run.changes[static_cast<std::size_t>(i)];
    if (c.kind == ChangeKind::FolderTimes) {
      folderTimes.push_back(c);
      continue;
    }
    // Done by the undo that was cut short.
    if (run.undoStep >= 0 && i > run.undoStep) continue;
    // The last change of a run that never ended may not have reached the
    // drive (it was written down first); the step an earlier undo was in
    // may have been taken. Either way the drive tells, and finding it
    // already as it should be is no fault.
    const bool maybeNotMade = !run.ended && i == last;
    const bool maybeTaken = i == run.undoStep;
    const bool settled = maybeNotMade || maybeTaken;
    if (steps) {
      FlatObject line;
      line.set("undoing", i);
      (void)steps->append(line.line() + "\n");
    }
    switch (c.kind) {
      case ChangeKind::FolderTimes:
        break;
      case ChangeKind::Attributes: {
        // As the run read them: through the code page where it can, so a
        // link's own attributes count too.
        Result<std::uint32_t> now = fs.getAttributes(c.path);
        if (!now) {
          Result<EntryInfo> info = fs.entryInfo(c.path);
          if (info) now = info->attributes;
        }
        if (!now) {
          skip(c.path, "is gone");
        } else if ((*now & kSettable) != (c.before & kSettable)) {
          step("attributes " + c.path + ": " + attributeLetters(c.after) + " -> " + attributeLetters(c.before),
               [&] { return fs.setAttributes(c.path, c.before & kSettable); }, c.path);
        }
        break;
      }
      case ChangeKind::Move: {
        bool back = false;
        if (!exists(c.to)) {
          // Moved back by the undo cut short, or never moved.
          back = settled && exists(c.path);
          if (!back) skip(c.to, "is gone");
        } else if (exists(c.path)) {
          skip(c.path, "exists again");
        } else {
          back = step("rename " + c.to + " -> " + c.path, [&] { return fs.moveEntry(c.to, c.path); }, c.to);
        }
        if (back) {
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
      }
      case ChangeKind::CreateFolder: {
        Result<std::vector<NamedEntry>> inside = fs.listEntries(c.path);
        if (!inside) {
          if (!settled) skip(c.path, "is gone");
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
      case ChangeKind::RemoveFolder: {
        Result<EntryInfo> now = fs.entryInfo(c.path);
        if (c.link) {
          if (!now) {
            relink(c);
          } else if (!(settled && sameLink(c))) {
            skip(c.path, "exists again");
          }
        } else if (now) {
          // Made again by the undo cut short, or never removed: the folder
          // is the run's own, and what belongs in it goes back into it.
          if (settled && now->kind == EntryInfo::Kind::Folder) {
            (void)fs.setEntryInfo(c.path, c.before & kSettable, 0, 0, 0);
            refolded.push_back(c);
          } else {
            skip(c.path, "exists again");
          }
        } else if (step("folder " + c.path,
                        [&]() -> Status {
                          if (Status s = fs.makeFolder(c.path); !s) return s;
                          return fs.setEntryInfo(c.path, c.before & kSettable, 0, 0, 0);
                        },
                        c.path)) {
          refolded.push_back(c);
        }
        break;
      }
      case ChangeKind::Delete: {
        const bool there = exists(c.path);
        if (c.link) {
          if (!there) {
            relink(c);
          } else if (!(settled && sameLink(c))) {
            skip(c.path, "exists again");
          }
        } else if (!c.kept) {
          if (!(there && settled)) {
            skip(c.path, there ? "exists again" : "was not kept" + (c.note.empty() ? std::string() : " (" + c.note + ")"));
          }
        } else if (there) {
          // The very bytes the run kept are there: nothing was lost (the
          // deletion never happened, or an undo put them back already).
          Result<std::string> hash = c.hash.empty() ? Result<std::string>(ErrorCode::FileNotFound) : fileHash(fs, c.path);
          if (hash && *hash == c.hash) {
            (void)fs.setEntryInfo(c.path, c.before & kSettable, c.info.created, c.info.written, c.info.accessed);
          } else {
            skip(c.path, "exists again");
          }
        } else if (!exists(ownPath(programFolder, "quarantine/" + c.pack))) {
          skip(c.path, "its copy is no longer in the quarantine");
        } else {
          if (maybeTaken) fs.dropUnfinished(c.path);
          Status status;
          const RestoreFailure failure = restoreFromPack(fs, ownPath(programFolder, "quarantine/" + c.pack), c.offset,
                                                         c.info.size, c.hash, c.path, buffer, status);
          if (failure == RestoreFailure::Damaged) {
            skip(c.path, "its copy in the quarantine is damaged");
          } else if (failure != RestoreFailure::None) {
            skip(c.path, "failed (error " + std::to_string(errorNumber(status.code())) + ")");
          } else {
            step("file " + c.path,
                 [&] {
                   return fs.setEntryInfo(c.path, c.before & kSettable, c.info.created, c.info.written,
                                          c.info.accessed);
                 },
                 c.path);
          }
        }
        break;
      }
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
