#pragma once
// What a link's reparse data says, and the data of a new junction, with no
// system call: the tests put every form of it to these functions, since
// Wine makes no links to read back (tests/windows/wine_differences.md).
//
// A link's target is taken from its substitute name, the path Windows
// follows; the print name is only shown and may say anything. The target
// is written so that CreateSymbolicLinkW, given it, stores that substitute
// name again byte for byte: "C:\x" where Windows' own conversion of a DOS
// path leaves the name as it is, the "\\?\" form where it would change it
// (a ".." or a trailing dot taken away, a device name).

#include <cstdint>
#include <string>
#include <string_view>

#include "drivemend/platform/file_system.h"
#include "drivemend/platform/result.h"

namespace drivemend::win32 {

// winnt.h's reparse tags and SYMLINK_FLAG_RELATIVE.
inline constexpr std::uint32_t kTagMountPoint = 0xA0000003u;
inline constexpr std::uint32_t kTagSymlink = 0xA000000Cu;
inline constexpr std::uint32_t kSymlinkRelative = 1;
// MAXIMUM_REPARSE_DATA_BUFFER_SIZE.
inline constexpr std::size_t kMaxReparseData = 16 * 1024;

// The link that FSCTL_GET_REPARSE_POINT's data describes, folder telling
// whether the entry is a folder (FILE_ATTRIBUTE_DIRECTORY). Any other tag,
// or data that does not hold together, is a PathFileAccessError; a target
// with a lone surrogate, which no UTF-8 holds, a BadFileName.
Result<LinkTarget> linkOfReparseData(std::string_view data, bool folder);

// The target of a link as readLink tells it, from the substitute name.
// PathFileAccessError for an absolute name that is no NT path.
Result<std::wstring> targetOfSubstituteName(std::wstring_view substitute, bool relative);

// The data FSCTL_SET_REPARSE_POINT takes for a junction to target, which
// must be absolute: "C:\x", "\\?\..." or "\??\..." (InvalidArgument
// otherwise, or when it is too long for a reparse point).
Result<std::string> junctionData(std::wstring_view target);

}  // namespace drivemend::win32
