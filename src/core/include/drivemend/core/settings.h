#pragma once
// The settings file of the program folder, drivemend.conf: one KEY=VALUE a
// line. Each key is read and written alone; a write keeps every other
// line as it was, so that a setting made by one part of the program (the
// access code, the window's language) never drops another's.

#include <optional>
#include <string>
#include <string_view>

#include "drivemend/platform/environment.h"
#include "drivemend/platform/file_system.h"

namespace drivemend {

// programFolder + "\drivemend.conf".
std::string settingsPath(const Environment& env);

// The value of the key's last line; none when the file or the key is
// missing.
std::optional<std::string> readSetting(FileSystem& fs, const Environment& env, std::string_view key);

// Writes the key's value in place of its lines (or as a new last line) and
// replaces the file whole. A file that exists but cannot be read is left
// alone: writing it would lose what it holds.
Status storeSetting(FileSystem& fs, const Environment& env, std::string_view key, std::string_view value);

}  // namespace drivemend
