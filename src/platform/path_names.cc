#include "path_names.h"

#include "drivemend/platform/name_pattern.h"
#include "drivemend/platform/path_text.h"
#include "drivemend/platform/utf8.h"

namespace drivemend {

std::vector<std::string> splitNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isPathSeparator(text[i])) {
      if (i > start) names.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

LookupPattern readLookupPattern(std::string_view pattern) {
  LookupPattern read;
  if (pattern.empty()) return read;
  const std::size_t cut = pattern.find_last_of("\\/");
  std::string_view folder;
  std::string_view mask;
  if (cut != std::string_view::npos) {
    folder = pattern.substr(0, cut + 1);
    mask = pattern.substr(cut + 1);
  } else if (isDrivePath(pattern)) {
    folder = pattern.substr(0, 2);
    mask = pattern.substr(2);
  } else {
    if (hasWildcards(pattern)) return read;
    read.kind = LookupPattern::Kind::OneName;
    read.mask = pattern;
    return read;
  }
  if (!isValidUtf8(mask)) return read;
  // A pattern ending in a separator lists its folder.
  if (mask.empty()) mask = "*";
  // The program folder's extended prefix ("\\?\") holds a "?" that is no
  // wildcard.
  const std::string_view folderNames = folder.substr(folder.starts_with("\\\\?\\") ? 4 : 0);
  if (mask == "." || mask == ".." || hasWildcards(folderNames)) return read;
  read.kind = LookupPattern::Kind::InFolder;
  read.folder = folder;
  read.mask = mask;
  return read;
}

}  // namespace drivemend
