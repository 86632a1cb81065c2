#pragma once
// The one enumeration a FileSystem keeps between findFirst and findNext:
// the names the latest findFirst matched, handed out in turn. A new lookup
// drops what the one before it had left, as the program's single
// FindFirstFile search does.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace drivemend {

class LookupCursor {
 public:
  // Empties the cursor for a new lookup.
  void restart() {
    m_names.clear();
    m_next = 0;
  }
  void add(std::string name) { m_names.push_back(std::move(name)); }
  void assign(std::vector<std::string> names) {
    m_names = std::move(names);
    m_next = 0;
  }
  // The next name, "" after the last.
  std::string next() { return m_next < m_names.size() ? m_names[m_next++] : std::string(); }

 private:
  std::vector<std::string> m_names;
  std::size_t m_next = 0;
};

}  // namespace drivemend
