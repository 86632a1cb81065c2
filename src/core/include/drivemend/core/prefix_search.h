#pragma once
// The list controls' prefix search: the index of the first entry, from the
// top, that begins with a text, letter case ignored; -1 when none does.

#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/code_page.h"

namespace drivemend {

// The text reaches the list as the code page renders it, so a text with
// characters outside the code page (shown as "?") cannot match an entry
// that holds the real characters. Both sides are upper-cased through the
// code page before comparing. An empty text matches the first entry.
int findStringPrefix(const std::vector<std::string>& items, std::string_view text,
                     const CodePage& codePage);

}  // namespace drivemend
