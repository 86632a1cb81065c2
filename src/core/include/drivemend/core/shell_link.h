#pragma once
// Windows shortcut files (.lnk) read from their bytes: what a shortcut the
// malware left behind would have started. Nothing here touches a file; the
// caller hands in the bytes and gets back the fields, or why they cannot be
// read. Every length and offset in the file is checked against the bytes
// there are: a shortcut is outside input, written by the malware itself.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/code_page.h"

namespace drivemend {

// LinkFlags bits, as the format names them.
namespace link_flags {
inline constexpr std::uint32_t HasLinkTargetIDList = 1u << 0;
inline constexpr std::uint32_t HasLinkInfo = 1u << 1;
inline constexpr std::uint32_t HasName = 1u << 2;
inline constexpr std::uint32_t HasRelativePath = 1u << 3;
inline constexpr std::uint32_t HasWorkingDir = 1u << 4;
inline constexpr std::uint32_t HasArguments = 1u << 5;
inline constexpr std::uint32_t HasIconLocation = 1u << 6;
inline constexpr std::uint32_t IsUnicode = 1u << 7;
inline constexpr std::uint32_t ForceNoLinkInfo = 1u << 8;
}  // namespace link_flags

// LinkInfoFlags bits.
namespace link_info_flags {
inline constexpr std::uint32_t VolumeIDAndLocalBasePath = 1u << 0;
inline constexpr std::uint32_t CommonNetworkRelativeLinkAndPathSuffix = 1u << 1;
}  // namespace link_info_flags

inline constexpr std::uint32_t kShellLinkHeaderSize = 0x4C;
// 00021401-0000-0000-C000-000000000046 as it lies in the file.
inline constexpr std::array<std::uint8_t, 16> kShellLinkCLSID = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                                 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

struct ShellLinkHeader {
  std::uint32_t HeaderSize = 0;
  std::array<std::uint8_t, 16> LinkCLSID{};
  std::uint32_t LinkFlags = 0;
  std::uint32_t FileAttributes = 0;
  std::int64_t CreationTime = 0;  // FILETIME ticks
  std::int64_t AccessTime = 0;
  std::int64_t WriteTime = 0;
  std::uint32_t FileSize = 0;
  std::int32_t IconIndex = 0;
  std::uint32_t ShowCommand = 0;
  std::uint16_t HotKey = 0;
};

// LinkInfo's paths, in UTF-8. The ANSI ones come through the code page;
// the Unicode ones are there only when the link info carries them.
struct LinkInfo {
  std::uint32_t LinkInfoFlags = 0;
  std::string LocalBasePath;
  std::string CommonPathSuffix;
  std::optional<std::string> LocalBasePathUnicode;
  std::optional<std::string> CommonPathSuffixUnicode;
};

// StringData, in UTF-8; each present only when its LinkFlags bit says so.
struct StringData {
  std::optional<std::string> NAME_STRING;
  std::optional<std::string> RELATIVE_PATH;
  std::optional<std::string> WORKING_DIR;
  std::optional<std::string> COMMAND_LINE_ARGUMENTS;
  std::optional<std::string> ICON_LOCATION;
};

struct ShellLink {
  ShellLinkHeader header;
  // The raw ItemIDs of LinkTargetIDList, without their size fields.
  std::vector<std::string> LinkTargetIDList;
  std::optional<LinkInfo> linkInfo;
  StringData stringData;
  // The target of an EnvironmentVariableDataBlock (Unicode when given, else
  // ANSI), as written: "%windir%\system32\cmd.exe".
  std::optional<std::string> EnvironmentTarget;
  // The path LinkTargetIDList spells, "" when it spells none (see idListPath).
  std::string idListTarget;

  // The best the shortcut says of what it starts: LinkInfo's local path
  // with its suffix (the Unicode form first), else the environment block's
  // target, else the path the ID list spells, else RELATIVE_PATH; "" when
  // it names nothing.
  std::string target() const;
};

// Why a shortcut could not be read: the structure at fault, for a report.
struct ShellLinkError {
  std::string what;
};

// A shortcut or why not. Exactly one of the two is set.
struct ShellLinkRead {
  std::optional<ShellLink> link;
  ShellLinkError error;
  explicit operator bool() const { return link.has_value(); }
};

// Reads a shortcut from its bytes; ANSI strings go through the code page.
ShellLinkRead readShellLink(std::string_view bytes, const CodePage& codePage);

// A file name that looks like a shortcut's: ends in ".lnk", any case.
bool isShortcutName(std::string_view name);

// The path a LinkTargetIDList spells, "" when it does not spell one the way
// the shell writes drive paths (a My Computer item, a drive item, then a
// file entry item per name).
std::string idListPath(const std::vector<std::string>& items, const CodePage& codePage);

}  // namespace drivemend
