#pragma once
// One change a run made to a drive, with what the entry was before: a line
// of the journal, and a line of the preview.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/safety/flat_json.h"
#include "drivemend/safety/shortcut_note.h"

namespace drivemend::safety {

enum class ChangeKind {
  Attributes,    // path: before -> after
  Delete,        // a file; its content kept in the quarantine when `kept`
  RemoveFolder,  // an empty folder
  CreateFolder,  // a new empty folder (the planted AutoRun.Inf)
  Move,          // path -> to (a renamed folder, or a file moved)
  FolderTimes,   // a folder's times before the first change inside it
};

struct Change {
  ChangeKind kind = ChangeKind::Attributes;
  std::string path;
  std::string to;               // Move
  std::uint32_t before = 0;     // attributes before (all kinds but CreateFolder)
  std::uint32_t after = 0;      // Attributes
  EntryInfo info;               // Delete, RemoveFolder: the entry as it was
  bool kept = false;            // Delete: the content is in the quarantine
  std::string pack;             // its pack file's name in the quarantine folder
  std::int64_t offset = 0;      // where its bytes start in the pack
  std::string note;             // Delete not kept: why
  std::string hash;             // Delete kept: BLAKE2b-256 of the bytes, hex
  // Delete, RemoveFolder of a link: where it pointed, to make it again.
  std::optional<LinkTarget> link;
  // Delete of a shortcut: what it said (read before it went).
  std::optional<ShortcutNote> shortcut;

  // The journal line; with content = false, only what a preview can know
  // the same way as a real run (no times, no quarantine).
  FlatObject toObject(bool content = true) const;
  static std::optional<Change> fromObject(const FlatObject& object);
};

// What a run did, grouped as people read it: attributes a user gets back,
// files deleted, folders renamed, trees removed, the folder planted. The
// steps of a tree's removal and of the planting show as one line each.
struct ChangeGroups {
  std::vector<std::string> unhide;      // "PATH: ATTRS -> ATTRS"
  std::vector<std::string> remove;      // deleted files outside the removed trees
  std::vector<std::string> rename;      // "OLD -> NEW"
  std::vector<std::string> removeTree;  // the topmost folder of each removed tree
  std::vector<std::string> plant;       // created folders
};
ChangeGroups groupChanges(const std::vector<Change>& changes);

// "HSR" style letters of the attribute bits, "-" when none.
std::string attributeLetters(std::uint32_t attributes);

}  // namespace drivemend::safety
