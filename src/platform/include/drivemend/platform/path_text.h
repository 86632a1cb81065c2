#pragma once
// Paths as text, in the program's own spelling ("E:\Photos\a.jpg"): what
// the window, the safety net and both backends ask of a path before
// anything on disk is looked at.

#include <string>
#include <string_view>

namespace drivemend {

inline bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether a path names an entry of a drive ("E:..."). The program's own
// files, a relative name and whatever else is typed into the path field
// are not, and a repair never changes them.
inline bool isDrivePath(std::string_view path) { return path.size() >= 2 && path[1] == ':' && isDriveLetter(path[0]); }

// The folder that holds an entry, as the folder list writes it: "E:\Photos"
// of "E:\Photos\a.jpg", and "E:\" of "E:\a.jpg" (a drive's root keeps its
// "\"); "" for a path without a "\".
std::string parentOf(std::string_view path);

// The last name of a path: "a.jpg" of "E:\Photos\a.jpg", the whole path
// when it holds no "\".
std::string lastName(std::string_view path);

// Whether a name may be given to a new entry of a drive, as CreateFileW
// and CreateDirectoryW allow it: not empty, not "." or "..", no control character and none of
// \ / : * ? " < > |.
bool creatableName(std::string_view name);

// A path as its user knows it, without the "\\?\" that the program puts
// before a long path on Windows: "\\?\C:\dm" is "C:\dm", and
// "\\?\UNC\server\share" is "\\server\share".
std::string shownPath(std::string_view path);

}  // namespace drivemend
