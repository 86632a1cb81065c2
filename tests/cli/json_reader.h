#pragma once
// A strict reader of JSON text, enough to check that what the command line
// prints parses and says what it should. No test here trusts a printer to
// check itself.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drivemend::test {

// Members are a struct of their own rather than a pair: a pair of a type
// that is still being defined is not allowed, and clang's library check
// refuses it.
struct JsonMember;

struct JsonValue {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::vector<JsonMember> object;

  // The member of that name, or nothing.
  const JsonValue* member(const std::string& name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// The value, or nothing when the text is not exactly one JSON value.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace drivemend::test
