#pragma once
// The program's one command to the shell, "Explorer PATH", read alike on
// both systems before each opens the folder its own way.

#include <optional>
#include <string>
#include <string_view>

namespace drivemend {

// The path of an "Explorer PATH" (or "explorer.exe PATH") command line,
// the command in any case, without the blanks and the quotes around the
// path; "" when the line is no such command.
std::string explorerArgument(std::string_view commandLine);

// A drive list entry given as the path ("c: [DATA]", "e: "), which stands
// for that drive's root: the entry as the drive list writes it (its letter
// in lower case). Nothing for a path of any other form.
std::optional<std::string> driveListEntryOf(std::string_view path);

}  // namespace drivemend
