#include "drivemend/core/prefix_search.h"

#include <algorithm>

namespace drivemend {

namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only letters a-z change when plain ASCII is upper-cased, and no ASCII
// letter comes from anywhere else, so this saves a call into the platform
// for each of up to 32,767 entries while a scan looks every file up.
bool asciiStartsWithUpper(std::string_view item, std::string_view upperText) {
  if (item.size() < upperText.size()) return false;
  for (std::size_t i = 0; i < upperText.size(); ++i) {
    if (asciiUpper(item[i]) != upperText[i]) return false;
  }
  return true;
}

}  // namespace

int findStringPrefix(const std::vector<std::string>& items, std::string_view text,
                     const CodePage& codePage) {
  const std::string upperText = codePage.upper(codePage.render(text));
  const bool textIsAscii = isAscii(upperText);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    const bool match = textIsAscii && isAscii(item)
                           ? asciiStartsWithUpper(item, upperText)
                           : codePage.upper(item).starts_with(upperText);
    if (match) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace drivemend
