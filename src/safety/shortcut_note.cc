/*
 * Reads a whole shortcut file into memory, parses it as a shell link and returns its target,
 * arguments and working folder, or the reason it could not.
 */
#include "drivemend/safety/shortcut_note.h"

#include "drivemend/core/shell_link.h"

namespace drivemend::safety {

ShortcutNote readShortcutNote(FileSystem& fs, const std::string& path, const CodePage& codePage) {
  ShortcutNote note;
  Result<std::unique_ptr<FileReader>> reader = fs.openFile(path);
  if (!reader) {
    note.problem = "cannot be opened";
    return note;
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    Result<std::size_t> got = (*reader)->read(buffer, sizeof buffer);
    if (!got) {
      note.problem = "cannot be read";
      return note;
    }
    if (*got == 0) break;
    bytes.append(buffer, *got);
    // Checked after each chunk, so an oversized file is given up at most one buffer past the
    // limit.
    if (static_cast<std::int64_t>(bytes.size()) > kShortcutReadLimit) {
      note.problem = "too large for a shortcut";
      return note;
    }
  }
  const ShellLinkRead read = readShellLink(bytes, codePage);
  if (!read) {
    note.problem = read.error.what;
    return note;
  }
  // Set only once parsing has succeeded; absent optional strings become empty.
  note.readable = true;
  note.target = read.link->target();
  note.arguments = read.link->stringData.COMMAND_LINE_ARGUMENTS.value_or("");
  note.workingDir = read.link->stringData.WORKING_DIR.value_or("");
  return note;
}

}  // namespace drivemend::safety
