#pragma once
// Shortcut files made the way Windows (and the malware's own tools) write
// them, for drives built in tests: only the structures a reader meets on a
// stick, each one optional.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/platform/code_page.h"

namespace drivemend::test {

struct ShellLinkSpec {
  // LinkInfo with a local base path (and an empty CommonPathSuffix).
  std::optional<std::string> localBasePath;
  // Also the Unicode offsets and strings of LinkInfo (a header of 0x24).
  bool unicodeLinkInfo = false;
  // LinkTargetIDList items, without their size fields (see idListItems).
  std::vector<std::string> idList;
  // An EnvironmentVariableDataBlock with this target, ANSI and Unicode.
  std::optional<std::string> environmentTarget;
  std::optional<std::string> name;
  std::optional<std::string> relativePath;
  std::optional<std::string> workingDir;
  std::optional<std::string> arguments;
  std::optional<std::string> iconLocation;
  // StringData in UTF-16 (IsUnicode), else in the code page.
  bool unicode = true;
  std::uint32_t fileAttributes = 0x20;
  std::uint32_t showCommand = 7;  // minimised, as the malware starts its payload
};

// The bytes of the shortcut (text in the spec is UTF-8).
std::string writeShellLink(const ShellLinkSpec& spec, const CodePage& codePage);

// The ID list the shell writes for a drive path ("E:\a\b.exe"): My
// Computer, the drive, a file entry per name (primary name in the code
// page, long name in its extension block).
std::vector<std::string> idListItems(const std::string& drivePath, const CodePage& codePage);

// Little-endian helpers, for tests that spoil a shortcut's fields.
void putU16(std::string& bytes, std::size_t at, std::uint16_t value);
void putU32(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace drivemend::test
