#pragma once
// How both backends take a path's text apart before they look at a disk:
// the same text must reach the same entries on either system.

#include <string>
#include <string_view>
#include <vector>

namespace drivemend {

inline bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

// The names of a path's text, "\" or "/" between them; empty names (of
// "E:\\a", of a trailing separator) are left out.
std::vector<std::string> splitNames(std::string_view text);

// A pattern of the directory lookup (FindFirstFile's first argument).
struct LookupPattern {
  enum class Kind {
    Nothing,  // matches nothing, whatever is on disk
    // One plain name in the working directory (the maintainer marker):
    // that entry alone, never a listing of wherever the program was
    // started (which may be the stick itself).
    OneName,
    InFolder,  // the entries of a folder that match a mask
  };
  Kind kind = Kind::Nothing;
  // InFolder: the folder up to and with its last separator ("E:\a\"), or a
  // drive ("E:").
  std::string folder;
  // InFolder: what follows the folder, "*" when nothing does. OneName: the
  // name.
  std::string mask;
};

// A pattern whose folder holds a wildcard, or whose mask is "." or "..",
// or not UTF-8, is Nothing. The folder's own text is checked where it is
// resolved (on POSIX from the folder reached last, where it goes on from
// one): not here again, in full.
LookupPattern readLookupPattern(std::string_view pattern);

}  // namespace drivemend
