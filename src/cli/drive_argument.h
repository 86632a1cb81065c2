#pragma once
// Drive letters and drive paths as the user types them.

#include <optional>
#include <string>

namespace drivemend::cli {

// "E:", "e", "E:\" (any case) give 'E'; anything else nothing.
std::optional<char> parseDriveLetter(const std::string& text);

// The upper-case drive letter of a path that starts with a drive root
// ("E:\Folder\x.lnk"), or nothing. A path without a drive would reach the
// host's own files, so only drive roots count.
std::optional<char> driveOfPath(const std::string& path);

}  // namespace drivemend::cli
