#pragma once
// One JSON object per line, of strings, whole numbers and booleans only:
// the journal's lines. Small enough to read back without a JSON library,
// strict enough that a damaged line is told from a good one.

#include <cstdint>
#include <utility>
#include <vector>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace drivemend::safety {

class FlatObject {
 public:
  using Value = std::variant<std::string, std::int64_t, bool>;

  FlatObject& set(const std::string& key, std::string value);
  FlatObject& set(const std::string& key, const char* value) { return set(key, std::string(value)); }
  FlatObject& set(const std::string& key, std::int64_t value);
  FlatObject& set(const std::string& key, bool value);

  bool has(const std::string& key) const { return find(key) != nullptr; }
  std::string text(const std::string& key, const std::string& fallback = "") const;
  std::int64_t number(const std::string& key, std::int64_t fallback = 0) const;
  bool flag(const std::string& key, bool fallback = false) const;

  // The object on one line, keys in the order they were first set.
  std::string line() const;
  // nullopt for anything but one flat object (surrounding blanks allowed).
  static std::optional<FlatObject> parse(std::string_view line);

 private:
  // A line holds a handful of members: a list in the order first set is
  // quicker to fill and to search than a map.
  const Value* find(const std::string& key) const;
  Value& slot(const std::string& key);
  std::vector<std::pair<std::string, Value>> m_values;
};

// A JSON string literal of UTF-8 text (control characters escaped).
std::string jsonQuoted(std::string_view text);

}  // namespace drivemend::safety
