#pragma once
// What a shortcut said, read just before a run deletes it: the only record
// left of what the malware set the user's double-click to start.

#include <string>

#include "drivemend/platform/code_page.h"
#include "drivemend/platform/file_system.h"

namespace drivemend::safety {

struct ShortcutNote {
  bool readable = false;
  std::string target;
  std::string arguments;
  std::string workingDir;
  std::string problem;  // why it could not be read, when not readable
};

// Shortcuts bigger than this are not read (a real one is a few hundred
// bytes; a "shortcut" of megabytes is something else under that name).
inline constexpr std::int64_t kShortcutReadLimit = 1 << 20;

// Reads the shortcut file at path through fs; never fails, an unreadable
// file gives a note that says why.
ShortcutNote readShortcutNote(FileSystem& fs, const std::string& path, const CodePage& codePage);

}  // namespace drivemend::safety
