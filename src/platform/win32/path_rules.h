#pragma once
// The decisions of the Win32 file system that need no system call: which
// paths and names are taken, what a found entry is to the program, which
// entries may be entered. Kept apart and pure so that tests can put every
// case to them, links above all, which Wine cannot make.
//
// Never following a reparse point is decided here: an entry whose
// attributes carry FILE_ATTRIBUTE_REPARSE_POINT (a symbolic link, a
// junction, a volume mounted in a folder, whatever its tag) is a link to
// the program. It is listed and can be deleted or renamed as an entry of
// its own, and nothing is ever reached through it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/platform/result.h"

namespace drivemend::win32 {

// Windows' attribute bits that the decisions look at (winnt.h's values).
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// Whether an entry of an access list lets its account change what it
// guards: an allowing entry that applies to the object itself (not only to
// what is made inside it later) with a right to write, to add or delete
// entries, or to change the rights or the owner. Reading, and the
// attribute and extended-attribute rights, change no content.
bool aceAllowsChange(std::uint8_t aceType, std::uint8_t aceFlags, std::uint32_t mask);

// The kind of an entry from its own attributes (never a link's target's).
EntryInfo::Kind kindOf(std::uint32_t attributes);
// Whether a path may go on through the entry: a folder that is no link.
bool mayEnter(std::uint32_t attributes);
// The attribute bits the program knows (1, 2, 4, 16, 32) of Windows' own.
std::uint32_t programAttributes(std::uint32_t attributes);

// Which names a path may hold.
enum class NameRules {
  // The code-page operations: every character must exist in the code page.
  CodePage,
  // The Unicode operations: any valid UTF-8 name.
  Unicode,
};

// A name Windows can hold as one entry: not empty, not "." or "..", no
// control character and none of \ / : * ? " < > | (":" above all, which
// would name a stream of a file rather than a file).
bool windowsName(std::string_view name);

// What a path names, before anything on disk is looked at.
struct PathParts {
  enum class Kind {
    Drive,             // "E:\a\b": names below the drive's root
    Own,               // the program folder, and names below it
    WorkingDirectory,  // one plain name (the maintainer marker)
  };
  Kind kind = Kind::Drive;
  char drive = 0;                  // the upper-case letter, for Drive
  std::vector<std::string> names;  // as given, "." gone and ".." applied
};

// Splits a path as the file system takes it. Drive paths: "\" or "/"
// between names, "." dropped, ".." climbing but never above the drive's
// root. The program's own paths are those that start with the program
// folder as Environment gives it (an extended path, "\\?\C:\..."); below
// it "." and ".." are refused. Any other path starting with "\" (a UNC
// path, "\Photos", another extended path) names nothing the program may
// reach (PathNotFound); a relative path of more than one name, or "." or
// "..", is a BadFileName. Every name must be a windowsName.
Result<PathParts> splitPath(std::string_view path, std::string_view programFolder);

// The extended-length path of a drive entry: "\\?\E:\" and the names, the
// first count of them (all by default). Windows then takes the names
// exactly as they are, whatever their length: no "." or ".." of its own,
// no trailing dot or blank dropped, no device name such as "CON" or "NUL".
std::wstring drivePath(char drive, const std::vector<std::string>& names, std::size_t count = ~std::size_t{0});
// The same below an extended folder path (the program folder's).
std::wstring pathBelow(const std::wstring& folder, const std::vector<std::string>& names,
                       std::size_t count = ~std::size_t{0});
// An extended path for a full path of the system ("C:\x" or "\\server\s\x");
// one that is extended already stays as it is.
std::wstring extendedPath(const std::wstring& fullPath);

}  // namespace drivemend::win32
