#pragma once
// The list controls' prefix search over a list that is searched far more
// often than it changes (the virus list, once per file of a scan): the same
// answer as findStringPrefix, the first entry from the top that begins with
// the text, in logarithmic time instead of a pass over every entry.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drivemend/platform/code_page.h"

namespace drivemend {

class PrefixIndex {
 public:
  PrefixIndex() = default;
  PrefixIndex(const std::vector<std::string>& items, const CodePage& codePage);

  // Exactly findStringPrefix(items, text, codePage) for the items and code
  // page the index was built from.
  int find(std::string_view text) const;

 private:
  const CodePage* m_codePage = nullptr;
  // The entries upper-cased as the search compares them, in byte order, with
  // their positions: the entries that begin with a text are one run of them.
  std::vector<std::pair<std::string, int>> m_keys;
  // The lowest position over runs of m_keys (a segment tree), so that the
  // first entry from the top within a run costs no walk through the run.
  std::vector<int> m_lowest;
  std::size_t m_leaves = 0;

  int lowestIn(std::size_t from, std::size_t to) const;
};

}  // namespace drivemend
