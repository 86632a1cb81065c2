#include "wildcard.h"

#include "../name_pattern.h"

namespace drivemend::posix {

bool hasWildcards(std::string_view pattern) { return drivemend::hasWildcards(pattern); }

bool matchesWildcard(std::string_view pattern, std::string_view name, const CaseMapper& cases) {
  return drivemend::matchesWildcard(pattern, name, [&cases](char32_t c) { return cases.upper(c); });
}

}  // namespace drivemend::posix
