#include "drivemend/core/prefix_index.h"

#include <algorithm>
#include <climits>

namespace drivemend {

PrefixIndex::PrefixIndex(const std::vector<std::string>& items, const CodePage& codePage) : m_codePage(&codePage) {
  m_keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) m_keys.emplace_back(codePage.upper(items[i]), static_cast<int>(i));
  std::sort(m_keys.begin(), m_keys.end());
  m_leaves = m_keys.size();
  m_lowest.assign(2 * m_leaves, INT_MAX);
  for (std::size_t i = 0; i < m_leaves; ++i) m_lowest[m_leaves + i] = m_keys[i].second;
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
  // Every key that begins with the text sorts at or after it, and before
  // the first key that does not.
  const auto first = std::lower_bound(m_keys.begin(), m_keys.end(), upperText,
                                      [](const auto& key, const std::string& t) { return key.first < t; });
  const auto last = std::partition_point(first, m_keys.end(),
                                         [&](const auto& key) { return key.first.starts_with(upperText); });
  if (first == last) return -1;
  return lowestIn(static_cast<std::size_t>(first - m_keys.begin()), static_cast<std::size_t>(last - m_keys.begin()));
}

}  // namespace drivemend
