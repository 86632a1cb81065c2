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
  // The entries upper-cased as the search compares them, one after another
  // in one buffer (a list of thousands is not thousands of strings), and
  // where each one starts, by position, with the buffer's end last.
  std::string m_text;
  std::vector<std::size_t> m_starts;
  // Each entry's position with its key's first eight bytes (big-endian,
  // zeros after its end: most keys are told apart by them alone), in the
  // keys' byte order: the entries that begin with a text are one run.
  struct Key {
    std::uint64_t head = 0;
    int position = 0;
  };
  std::vector<Key> m_keys;
  std::string_view keyText(const Key& key) const {
    const auto at = static_cast<std::size_t>(key.position);
    return std::string_view(m_text).substr(m_starts[at], m_starts[at + 1] - m_starts[at]);
  }
  // Byte order of the keys, as their texts compare.
  bool before(const Key& a, const Key& b) const;
  // The lowest position over runs of m_keys (a segment tree), so that the
  // first entry from the top within a run costs no walk through the run.
  std::vector<int> m_lowest;
  std::size_t m_leaves = 0;

  int lowestIn(std::size_t from, std::size_t to) const;
};

}  // namespace drivemend
