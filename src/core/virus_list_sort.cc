#include "drivemend/core/virus_list_sort.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "drivemend/platform/utf8.h"

namespace drivemend {

namespace {

// Walks a UTF-8 text as UTF-16 code units. A byte that does not start a
// valid sequence becomes the lone unit 0xDC00 + byte, so different byte
// texts never compare equal and the order stays total.
class Utf16Units {
 public:
  explicit Utf16Units(std::string_view text) : m_text(text) {}

  bool next(std::uint16_t& unit) {
    if (m_pendingLow != 0) {
      unit = m_pendingLow;
      m_pendingLow = 0;
      return true;
    }
    if (m_pos >= m_text.size()) return false;
    const Utf8Step step = utf8At(m_text, m_pos);
    if (!step.valid) {
      unit = static_cast<std::uint16_t>(0xDC00 + static_cast<std::uint8_t>(m_text[m_pos]));
      ++m_pos;
      return true;
    }
    std::uint32_t cp = step.codePoint;
    const std::size_t length = step.length;
    m_pos += length;
    if (cp < 0x10000) {
      unit = static_cast<std::uint16_t>(cp);
    } else {
      cp -= 0x10000;
      unit = static_cast<std::uint16_t>(0xD800 + (cp >> 10));
      m_pendingLow = static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF));
    }
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  std::uint16_t m_pendingLow = 0;
};

// Counts, per rank, how many entries have been placed so far.
class RankCounter {
 public:
  explicit RankCounter(std::size_t ranks) : m_tree(ranks + 1, 0) {}
  void add(std::size_t rank) {
    for (std::size_t i = rank + 1; i < m_tree.size(); i += i & (~i + 1)) ++m_tree[i];
  }
  // Entries placed so far whose rank is below the given one.
  int below(std::size_t rank) const {
    int sum = 0;
    for (std::size_t i = rank; i > 0; i -= i & (~i + 1)) sum += m_tree[i];
    return sum;
  }

 private:
  std::vector<int> m_tree;
};

// The entries of one name, in their current order, kept as a ring whose
// rotations are applied lazily.
struct EqualNames {
  std::vector<int> ring;
  std::size_t first = 0;   // position in ring of the entry that comes first
  int rotationsSeen = 0;   // smaller entries already accounted for
};

void catchUp(EqualNames& group, int smallerPlaced) {
  const int pending = smallerPlaced - group.rotationsSeen;
  group.rotationsSeen = smallerPlaced;
  if (!group.ring.empty())
    group.first = (group.first + static_cast<std::size_t>(pending)) % group.ring.size();
}

}  // namespace

int compareUtf16(std::string_view a, std::string_view b) {
  // A shared beginning needs no decoding. From the first differing byte on,
  // byte order would do except where a character at or above U+E000 meets
  // one above U+FFFF, so only two ASCII bytes are settled without decoding.
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < common && a[i] == b[i]) ++i;
  if (i == common) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  const auto byteA = static_cast<std::uint8_t>(a[i]);
  const auto byteB = static_cast<std::uint8_t>(b[i]);
  if (byteA < 0x80 && byteB < 0x80) return byteA < byteB ? -1 : 1;

  // Resume at the start of the character that holds the difference.
  std::size_t start = i;
  while (start > 0 && (static_cast<std::uint8_t>(a[start]) & 0xC0) == 0x80) --start;
  Utf16Units unitsA(a.substr(start));
  Utf16Units unitsB(b.substr(start));
  for (;;) {
    std::uint16_t ua = 0;
    std::uint16_t ub = 0;
    const bool hasA = unitsA.next(ua);
    const bool hasB = unitsB.next(ub);
    if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
}

std::vector<int> sortPermutation(const std::vector<std::string>& names) {
  const std::size_t n = names.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  if (n < 2) return order;
  const auto less = [&](int x, int y) {
    return compareUtf16(names[static_cast<std::size_t>(x)], names[static_cast<std::size_t>(y)]) < 0;
  };

  // Pass i = 0 of the double loop: position 0 keeps swapping with every
  // larger name further on, so each new record holder leaves the previous
  // one behind in its slot and position 0 ends with the first largest name.
  // Positions after 0 are never swapped again once the later passes begin.
  for (std::size_t k = 1; k < n; ++k) {
    if (less(order[0], order[k])) std::swap(order[0], order[k]);
  }

  // Rank the distinct names.
  std::vector<int> byName(order);
  std::stable_sort(byName.begin(), byName.end(), less);
  std::vector<std::size_t> rank(n);
  std::size_t ranks = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (j > 0 && less(byName[j - 1], byName[j])) ++ranks;
    rank[static_cast<std::size_t>(byName[j])] = ranks;
  }
  ++ranks;

  // Pass i >= 1 walks the sorted prefix with the entry at i as its carry:
  // the carry lands after every name not larger than it, and within each
  // run of a larger equal name the first entry is carried on to the end of
  // that run. So each run of a larger name rotates left by one, and the new
  // entry joins the end of the run of its own name. Rotating lazily, by the
  // count of smaller entries placed since the run was last touched, turns
  // the n x n loop into n log n plus the run insertions.
  std::vector<EqualNames> groups(ranks);
  RankCounter placed(ranks);
  for (std::size_t i = 0; i < n; ++i) {
    const int entry = order[i];
    const std::size_t r = rank[static_cast<std::size_t>(entry)];
    EqualNames& group = groups[r];
    catchUp(group, placed.below(r));
    group.ring.insert(group.ring.begin() + static_cast<std::ptrdiff_t>(group.first), entry);
    group.first = (group.first + 1) % group.ring.size();
    placed.add(r);
  }

  std::vector<int> result;
  result.reserve(n);
  for (std::size_t r = 0; r < ranks; ++r) {
    EqualNames& group = groups[r];
    catchUp(group, placed.below(r));
    for (std::size_t j = 0; j < group.ring.size(); ++j)
      result.push_back(group.ring[(group.first + j) % group.ring.size()]);
  }
  return result;
}

void sortVirusList(VirusList& list) {
  const std::vector<int> order = sortPermutation(list.names());
  VirusList sorted;
  for (const int index : order) sorted.append(list.name(index), list.sizeText(index));
  list = std::move(sorted);
}

}  // namespace drivemend
