#pragma once
// Name patterns as the directory lookup of the other platform reads them.

#include <string_view>

#include "unicode_text.h"

namespace drivemend::posix {

bool hasWildcards(std::string_view pattern);

// "*" is any run of characters, "?" any one character, letters match in
// either case. As there, "*.*" matches every name (also one without a dot),
// "name.*" also matches "name", and a pattern ending in "." matches only
// names without a dot.
bool matchesWildcard(std::string_view pattern, std::string_view name, const CaseMapper& cases);

}  // namespace drivemend::posix
