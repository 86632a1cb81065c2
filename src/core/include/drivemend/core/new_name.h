#pragma once
// The new path the name repair gives a folder whose name the code page
// cannot represent.

#include <string>
#include <string_view>

namespace drivemend {

// The folder's path as the code page renders it (UTF-8, "?" for each
// character it cannot represent), with every "?" and every Arabic question
// mark "؟" turned into "_", then " Dador ", then random01 x 1000 rounded
// (halves to even) as whole digits, then the seconds since midnight x 100
// as a single-precision number with at most seven significant digits.
// "E:\Data", 0.042, 5.5 s gives "E:\Data Dador 42550".
std::string renamedFolderPath(std::string_view codePageCaption, double random01,
                              double secondsSinceMidnight, char decimalSeparator);

}  // namespace drivemend
