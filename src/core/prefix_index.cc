#include "drivemend/core/prefix_index.h"

#include <algorithm>
#include <climits>

namespace drivemend {

namespace {

// The first eight bytes of a text as a big-endian number: two texts whose
// numbers differ compare as the numbers do (a text shorter than eight
// bytes is padded with zeros, and sorts first among the texts it begins).
std::uint64_t headOf(std::string_view text) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    head <<= 8;
    if (i < text.size()) head |= static_cast<unsigned char>(text[i]);
  }
  return head;
}

}  // namespace

bool PrefixIndex::before(const Key& a, const Key& b) const {
  if (a.head != b.head) return a.head < b.head;
  const int order = keyText(a).compare(keyText(b));
  return order != 0 ? order < 0 : a.position < b.position;
}

PrefixIndex::PrefixIndex(const std::vector<std::string>& items, const CodePage& codePage) : m_codePage(&codePage) {
  m_keys.reserve(items.size());
  std::size_t bytes = 0;
  for (const std::string& item : items) bytes += item.size();
  // Upper case is mostly as long as the text; the buffer grows if not.
  m_text.reserve(bytes);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t start = m_text.size();
    m_text += codePage.upper(items[i]);
    m_keys.push_back(Key{headOf(std::string_view(m_text).substr(start)), start,
                         static_cast<std::uint32_t>(m_text.size() - start), static_cast<int>(i)});
  }
  std::sort(m_keys.begin(), m_keys.end(), [&](const Key& a, const Key& b) { return before(a, b); });
  m_leaves = m_keys.size();
  m_lowest.assign(2 * m_leaves, INT_MAX);
  for (std::size_t i = 0; i < m_leaves; ++i) m_lowest[m_leaves + i] = m_keys[i].position;
  for (std::size_t i = m_leaves; i-- > 1;) m_lowest[i] = std::min(m_lowest[2 * i], m_lowest[2 * i + 1]);
}

int PrefixIndex::lowestIn(std::size_t from, std::size_t to) const {
  int lowest = INT_MAX;
  for (from += m_leaves, to += m_leaves; from < to; from /= 2, to /= 2) {
    if (from & 1) lowest = std::min(lowest, m_lowest[from++]);
    if (to & 1) lowest = std::min(lowest, m_lowest[--to]);
  }
  return lowest;
}

int PrefixIndex::find(std::string_view text) const {
  if (m_keys.empty() || !m_codePage) return -1;
  const std::string upperText = m_codePage->upper(m_codePage->render(text));
  // The keys' first eight bytes settle most comparisons without reading
  // the keys' texts, each of which lies elsewhere in memory.
  const std::uint64_t head = headOf(upperText);
  const std::size_t headBytes = std::min<std::size_t>(upperText.size(), 8);
  const std::uint64_t headMask = headBytes == 0 ? 0 : ~std::uint64_t{0} << (8 * (8 - headBytes));
  // Every key that begins with the text sorts at or after it, and before
  // the first key that does not.
  const auto first = std::lower_bound(m_keys.begin(), m_keys.end(), upperText, [&](const Key& key, const std::string& t) {
    return key.head != head ? key.head < head : keyText(key) < t;
  });
  const auto last = std::partition_point(first, m_keys.end(), [&](const Key& key) {
    return (key.head & headMask) == (head & headMask) && keyText(key).starts_with(upperText);
  });
  if (first == last) return -1;
  return lowestIn(static_cast<std::size_t>(first - m_keys.begin()), static_cast<std::size_t>(last - m_keys.begin()));
}

}  // namespace drivemend
