#include "drivemend/core/new_name.h"

#include <cmath>

#include "drivemend/core/number_text.h"

namespace drivemend {

namespace {
constexpr std::string_view kArabicQuestionMark = "\xD8\x9F";  // U+061F
}  // namespace

std::string renamedFolderPath(std::string_view codePageCaption, double random01,
                              double secondsSinceMidnight, char decimalSeparator) {
  std::string path;
  path.reserve(codePageCaption.size() + 24);
  for (std::size_t i = 0; i < codePageCaption.size(); ++i) {
    if (codePageCaption[i] == '?') {
      path += '_';
    } else if (codePageCaption.substr(i).starts_with(kArabicQuestionMark)) {
      path += '_';
      ++i;
    } else {
      path += codePageCaption[i];
    }
  }
  path += " Dador ";
  // The default rounding mode rounds halves to even, as the old runtime did.
  path += numberText(std::nearbyint(random01 * 1000), decimalSeparator);
  // The clock was a single-precision number: in the afternoon only seven
  // digits are left and the hundredths are gone.
  path += singleText(static_cast<float>(secondsSinceMidnight * 100), decimalSeparator);
  return path;
}

}  // namespace drivemend
