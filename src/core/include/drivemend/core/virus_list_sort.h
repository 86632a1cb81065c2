#pragma once
// The editor's sort of the virus list by name.
//
// The first release sorted with a plain double loop over the two list
// controls (for every i, for every k: swap entries i and k when name i is
// smaller than name k). Equal names end up in an order that only that loop
// decides, and with equal names the sizes differ, so we reproduce its
// outcome exactly; we just do not pay its n x n comparisons to get it.

#include <string>
#include <string_view>
#include <vector>

#include "drivemend/core/virus_list.h"

namespace drivemend {

// Ordinal comparison of two UTF-8 texts by their UTF-16 code units, the way
// the list controls compare names: case-sensitive, upper-case Latin letters
// before lower-case ones, a prefix before the longer text. Characters above
// U+FFFF sort as their surrogate pairs, i.e. below U+E000..U+FFFF.
int compareUtf16(std::string_view a, std::string_view b);

// Where the double loop puts each entry: result[j] is the original index of
// the name that ends at position j.
std::vector<int> sortPermutation(const std::vector<std::string>& names);

void sortVirusList(VirusList& list);

}  // namespace drivemend
