#pragma once
// A strict reader of JSON text, enough to check that what the command line
// prints parses and says what it should. No test here trusts a printer to
// check itself.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drivemend::test {

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::vector<std::pair<std::string, JsonValue>> object;

  // The member of that name, or nothing.
  const JsonValue* member(const std::string& name) const;
};

// The value, or nothing when the text is not exactly one JSON value.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace drivemend::test
