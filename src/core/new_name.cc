#include "drivemend/core/new_name.h"

#include <cmath>

#include "drivemend/core/number_text.h"

namespace drivemend {

namespace {

constexpr std::string_view kArabicQuestionMark = "\xD8\x9F";  // U+061F
// What Windows refuses in a name besides the backslash that separates
// names and the control characters.
constexpr std::string_view kRefusedInNames = "?*:\"<>|";

bool controlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20; }

}  // namespace

bool needsNewName(std::string_view name, const CodePage& codePage) {
  for (const char c : name) {
    if (controlCharacter(c) || c == '\\' || kRefusedInNames.find(c) != std::string_view::npos) return true;
  }
  return !codePage.representable(name);
}

std::string renamedFolderPath(std::string_view codePageCaption, double random01,
                              double secondsSinceMidnight, char decimalSeparator) {
  std::string path;
  path.reserve(codePageCaption.size() + 24);
  // The drive prefix ("E:") keeps its colon; after it, whatever no Windows
  // name may hold goes, so that the folder can be reached once it is moved.
  constexpr std::size_t kDrivePrefix = 2;
  for (std::size_t i = 0; i < codePageCaption.size(); ++i) {
    const char c = codePageCaption[i];
    if (c == '?') {
      path += '_';
    } else if (codePageCaption.substr(i).starts_with(kArabicQuestionMark)) {
      path += '_';
      ++i;
    } else if (i >= kDrivePrefix && (controlCharacter(c) || kRefusedInNames.find(c) != std::string_view::npos)) {
      path += '_';
    } else {
      path += c;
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
