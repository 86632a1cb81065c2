#pragma once
// Paths of the program to entries of Windows, one folder at a time, so that
// no reparse point on the way is ever passed through (Windows itself would
// follow a link or a junction in the middle of a path without a word).
// Names compare as Windows compares them; the names as stored come back.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivemend/platform/result.h"
#include "path_rules.h"
#include "win32_code_page.h"
#include "win32_error.h"

namespace drivemend::win32 {

// What is known of an entry from one look at it.
struct EntryData {
  std::uint32_t attributes = kInvalidAttributes;  // Windows' own bits
  std::int64_t size = 0;
  std::int64_t created = 0;
  std::int64_t written = 0;
  std::int64_t accessed = 0;
};

struct Located {
  std::wstring path;   // the extended path of the entry
  std::string shown;   // the path with the names as stored ("E:\Photos"), "E:\" for a root
  std::string name;    // the entry's name as stored ("" for a root)
  char drive = 0;      // upper-case letter; 0 for the program's own paths
  bool exists = false;
  bool root = false;   // a drive's root
  EntryData data;      // when it exists
  bool isFolder() const { return exists && mayEnter(data.attributes); }
  bool isLink() const { return exists && kindOf(data.attributes) == EntryInfo::Kind::Link; }
  bool isFile() const { return exists && kindOf(data.attributes) == EntryInfo::Kind::File; }
};

// One entry of a listed folder.
struct ListedEntry {
  std::string name;     // UTF-8; for a name with a lone surrogate, "?" in its place
  bool usable = true;   // false for such a name: no path can hold it
  EntryData data;
};

class Resolver {
 public:
  // programFolder: the extended path Environment gives.
  Resolver(const Win32CodePage& codePage, std::string programFolder);

  // Looks every folder on the way up and the last name; a missing last
  // entry is no error (exists is false, name as asked for).
  Result<Located> locate(const std::string& path, NameRules rules) const;

  // Every entry of a folder (never "." or ".."), in name order.
  Result<std::vector<ListedEntry>> list(const Located& folder) const;
  // The folder itself, opened to be listed (never through a reparse point
  // at its own name). hold: without FILE_SHARE_DELETE, so that while the
  // handle lives nobody renames or removes the folder, nor any folder above
  // it (Windows refuses to rename a folder while anything below it is
  // open): the folder's path keeps leading to this very folder.
  Result<UniqueHandle> openFolder(const Located& folder, bool hold) const;
  // Every entry of the folder open as handle, read afresh from its start.
  // A few calls for a whole folder (GetFileInformationByHandleEx hands out
  // a buffer of entries at a time), not one per entry.
  static Result<std::vector<ListedEntry>> read(HANDLE folder);

  // Looks at the entry again by its extended path, never through it (a
  // FindFirstFileExW): exists is false when it is gone.
  static void lookAgain(Located& entry);

  // The name as the code page shows it in a listing.
  std::string renderName(const ListedEntry& entry) const;

  const Win32CodePage& codePage() const { return m_codePage; }
  const std::string& programFolder() const { return m_programFolder; }

 private:
  const Win32CodePage& m_codePage;
  std::string m_programFolder;
  std::wstring m_programFolderWide;
};

// 100-nanosecond ticks since 1601 of a FILETIME, and back.
std::int64_t ticksOf(const FILETIME& time);
FILETIME fileTimeOf(std::int64_t ticks);

// Whether the drive letter is one of the system's drives.
bool driveExists(char letter);

}  // namespace drivemend::win32
