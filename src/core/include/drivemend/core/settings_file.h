#pragma once
// The program folder's settings file (drivemend.conf): one KEY=VALUE a
// line. Each setting is read and written by its key alone, so a file
// written by an older or newer program keeps every line it does not know.

#include <string>
#include <string_view>

#include "drivemend/platform/environment.h"
#include "drivemend/platform/file_system.h"

namespace drivemend {

// The value of key in the text of a settings file; "" when it has none.
std::string settingIn(std::string_view text, std::string_view key);

// The text with key's line set to value: replaced where it stands, or added
// at the end; every other line kept as it was.
std::string withSetting(std::string_view text, std::string_view key, std::string_view value);

// The same on the settings file itself (see settingsPath): a missing file
// reads as empty and is made by the write.
std::string readSetting(FileSystem& fs, const Environment& env, std::string_view key);
Status writeSetting(FileSystem& fs, const Environment& env, std::string_view key, std::string_view value);

}  // namespace drivemend
