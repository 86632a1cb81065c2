/*
 * Fills numbered places in a message pattern: %1 to %9 take the words in the order given.
 */
#include "drivemend/core/fill_text.h"

#include <vector>

namespace drivemend {

std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> words) {
  const std::vector<std::string_view> word(words);
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      // A number without a word stays as written: with one word, "%1 %2" keeps its "%2".
      if (n < word.size()) {
        out += word[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace drivemend
