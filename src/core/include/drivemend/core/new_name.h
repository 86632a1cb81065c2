#pragma once
// The new path the name repair gives a folder whose name Windows cannot
// reach, and which names those are.

#include <string>
#include <string_view>

#include "drivemend/platform/code_page.h"

namespace drivemend {

// True for an entry's name (one name, no path) that Windows cannot reach
// through the code page: a character the code page cannot represent (or
// bytes that are not UTF-8), a control character, or one of \ ? * : " < > |,
// which a stick formatted elsewhere can hold but no Windows file system
// takes. Only folders of such names are moved to new names; a name the
// code page can show as it is keeps its folder where it is.
bool needsNewName(std::string_view name, const CodePage& codePage);

// The folder's path as the code page renders it (UTF-8, "?" for each
// character it cannot represent), with every "?" and every Arabic question
// mark "؟" turned into "_", and so every control character and every
// * : " < > | after the drive prefix, then " Dador ", then random01 x 1000
// rounded (halves to even) as whole digits, then the seconds since midnight
// x 100 as a single-precision number with at most seven significant
// digits. "E:\Data", 0.042, 5.5 s gives "E:\Data Dador 42550".
std::string renamedFolderPath(std::string_view codePageCaption, double random01,
                              double secondsSinceMidnight, char decimalSeparator);

}  // namespace drivemend
