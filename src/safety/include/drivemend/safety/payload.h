#pragma once
// The files the deleted shortcuts started, found on the drive and, when
// asked, taken off it through the run's file system: in a repair that is
// the journaling one, so each goes into the quarantine and undo brings it
// back; nothing here destroys a file.

#include <string>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/safety/journaling_file_system.h"

namespace drivemend::safety {

struct Payload {
  std::string path;      // "E:\sys\x.vbs"
  std::string shortcut;  // the first shortcut that started it
  bool removed = false;
  ErrorCode problem = ErrorCode::InvalidArgument;  // when removal failed
  bool failed = false;
};

// A folder's path before the scan and now: the name repair moves a folder
// whose name the code page cannot show (a blank of U+3000) to a new name,
// while the shortcuts still name the old one.
struct FolderMove {
  std::string from;
  std::string to;
};

// The path after the moves (a moved folder, or a path below one).
std::string afterMoves(const std::string& path, const std::vector<FolderMove>& moves);

// Each payload once, in the order of the shortcuts: only a file (never a
// folder, never a link) that exists on the shortcut's own drive.
std::vector<Payload> findPayloads(FileSystem& fs, const std::vector<DeletedShortcut>& shortcuts,
                                  const std::vector<FolderMove>& moves = {});

// Deletes each payload through fs, read-only bit cleared first (a deletion
// refuses it, as on Windows); each one's outcome is noted in it.
void removePayloads(FileSystem& fs, std::vector<Payload>& payloads);

}  // namespace drivemend::safety
