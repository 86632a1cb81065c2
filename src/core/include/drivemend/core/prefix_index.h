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
  // in one buffer (a list of thousands is not thousands of strings).
  std::string m_text;
  // Each entry's key: where its text lies in m_text, its position, and its
  // first eight bytes (big-endian, zeros after its end: most keys are told
  // apart by them alone), in the keys' byte order: the entries that begin
  // with a text are one run. Everything a comparison needs is in the key
  // itself, so that a sort of thousands reads nothing else.
  struct Key {
    std::uint64_t head = 0;
    std::uint64_t start = 0;
    // A name of 4 GiB would need a list file larger still, which is never
    // read whole.
    std::uint32_t length = 0;
    int position = 0;
  };
  std::vector<Key> m_keys;
  std::string_view keyText(const Key& key) const {
    return std::string_view(m_text.data() + key.start, key.length);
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
