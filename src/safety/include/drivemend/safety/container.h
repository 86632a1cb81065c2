#pragma once
// The container folder: one hidden root folder with a name that shows as
// nothing, into which the malware moved every file of the user, with a
// single shortcut in the root that opens it. Found by what the deleted
// shortcuts say, and emptied back into the root when asked, through the
// run's file system (journaled in a repair, so undo puts it all back).

#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/safety/journaling_file_system.h"
#include "drivemend/safety/payload.h"

namespace drivemend::safety {

// Only spaces, no-break spaces, the typographic spaces and zero-width
// characters (U+2000-U+200F, U+202F, U+205F-U+2064, U+3000, U+3164,
// U+FEFF, U+2800) and "_": a name a file manager shows as a blank.
bool isBlankLookingName(std::string_view name);

// The hidden root folders of the drive whose names look blank: asked
// before the scan, which makes them visible.
std::vector<std::string> blankHiddenRootFolders(FileSystem& fs, char letter);

struct ContainerFolder {
  std::string path;
  int files = 0;                       // below it, at any depth
  int moved = 0;                       // entries moved into the root
  std::vector<std::string> notMoved;   // "PATH: why"
  bool removed = false;
};

// Those of the folders that a deleted root shortcut points into (its
// target, arguments or working folder name the folder), at their paths
// after the moves.
std::vector<ContainerFolder> findContainers(FileSystem& fs, const std::vector<std::string>& folders,
                                            const std::vector<DeletedShortcut>& shortcuts,
                                            const std::vector<FolderMove>& moves = {});

// Moves every entry of the container into the root, never over a name
// that exists ("a (2).docx"), then removes the container when it is empty.
void restoreContainer(FileSystem& fs, ContainerFolder& container);

// The free name for name in folder: name itself, else " (2)", " (3)"...
// before a file's extension; "" when even " (9999)" is taken.
std::string freeName(FileSystem& fs, const std::string& folder, const std::string& name, bool isFolder);

}  // namespace drivemend::safety
