/*
 * Turns a JSON text into a tree of JsonValue by recursive descent, so that tests can look at what
 * the program printed. parseJson runs a Reader over the text; value() chooses by the next
 * character which reader to call, and objects and arrays call it again for their contents. They
 * share one cursor, m_pos, which never moves back, so a failure inside a value has to end the
 * whole parse. The caller then gets nullopt, with no word on where it failed.
 */
#include "json_reader.h"

#include <cstdint>
#include <cstdlib>

namespace drivemend::test {

namespace {

// Holds only a view, so the text must live as long as the reader. The values copy what they need
// and do not depend on it afterwards.
class Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}

  std::optional<JsonValue> document() {
    std::optional<JsonValue> v = value();
    skipBlanks();
    // Anything but blanks after the first value is an error: "1 2" stops at position 2 of 3 and
    // gives nullopt.
    if (!v || m_pos != m_text.size()) return std::nullopt;
    return v;
  }

 private:
  void skipBlanks() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' ||
                                     m_text[m_pos] == '\t'))
      ++m_pos;
  }
  bool take(char c) {
    skipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  // Leaves the cursor alone on a mismatch, so that value() can try one word after another. It
  // skips no blanks, which the second half of a surrogate pair relies on.
  bool word(std::string_view w) {
    if (m_text.substr(m_pos, w.size()) != w) return false;
    m_pos += w.size();
    return true;
  }

  std::optional<JsonValue> value() {
    skipBlanks();
    // Bounds the recursion: 64 values may be nested, and the 65th open bracket fails instead of
    // using up the stack. The count goes down again below, so a long flat list is no problem.
    if (m_pos >= m_text.size() || ++m_depth > 64) return std::nullopt;
    JsonValue v;
    const char c = m_text[m_pos];
    bool ok = false;
    if (c == '{') {
      ok = object(v);
    } else if (c == '[') {
      ok = array(v);
    } else if (c == '"') {
      v.type = JsonValue::Type::String;
      ok = string(v.string);
    } else if (word("true") || word("false")) {
      v.type = JsonValue::Type::Bool;
      // The cursor is already past the word. Both words end in e, so the letter before it decides:
      // u in true, s in false.
      v.boolean = m_text[m_pos - 1] == 'e' && m_text[m_pos - 2] == 'u';
      ok = true;
    } else if (word("null")) {
      ok = true;
    } else {
      ok = number(v);
    }
    --m_depth;
    if (!ok) return std::nullopt;
    return v;
  }

  bool object(JsonValue& v) {
    v.type = JsonValue::Type::Object;
    ++m_pos;
    if (take('}')) return true;
    do {
      skipBlanks();
      std::string name;
      // The quote is checked first because string() steps over one character without looking. This
      // also refuses a comma before the closing brace.
      if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !string(name) || !take(':')) return false;
      std::optional<JsonValue> member = value();
      if (!member) return false;
      // Members stay in the order of the text, and a repeated name is kept twice; member() then
      // finds the first.
      v.object.push_back(JsonMember{std::move(name), std::move(*member)});
    } while (take(','));
    return take('}');
  }

  bool array(JsonValue& v) {
    v.type = JsonValue::Type::Array;
    ++m_pos;
    if (take(']')) return true;
    do {
      std::optional<JsonValue> element = value();
      if (!element) return false;
      v.array.push_back(std::move(*element));
    } while (take(','));
    return take(']');
  }

  bool number(JsonValue& v) {
    const std::size_t start = m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '-') ++m_pos;
    const auto digits = [&] {
      const std::size_t from = m_pos;
      while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') ++m_pos;
      return m_pos > from;
    };
    if (!digits()) return false;
    if (m_pos < m_text.size() && m_text[m_pos] == '.') {
      ++m_pos;
      if (!digits()) return false;
    }
    if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
      ++m_pos;
      if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) ++m_pos;
      if (!digits()) return false;
    }
    v.type = JsonValue::Type::Number;
    // strtod needs a terminating NUL, which a piece of the view does not have, hence the copy.
    v.number = std::strtod(std::string(m_text.substr(start, m_pos - start)).c_str(), nullptr);
    return true;
  }

  static void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      // Three bytes carry 4, 6 and 6 bits: U+7167 becomes E7 85 A7.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool hex4(std::uint32_t& cp) {
    if (m_pos + 4 > m_text.size()) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = m_text[m_pos++];
      cp <<= 4;
      if (c >= '0' && c <= '9') cp |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') cp |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') cp |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool string(std::string& out) {
    ++m_pos;  // the opening quote
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos++];
      if (c == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;  // must be escaped
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_pos >= m_text.size()) return false;
      const char e = m_text[m_pos++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          appendUtf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_depth = 0;
};

}  // namespace

// Gives nullptr for an unknown name and for a value that is no object, whose list is empty. The
// pointer leads into this value and is good only while it lives unchanged.
const JsonValue* JsonValue::member(const std::string& name) const {
  for (const auto& [key, value] : object)
    if (key == name) return &value;
  return nullptr;
}

std::optional<JsonValue> parseJson(std::string_view text) { return Reader(text).document(); }

}  // namespace drivemend::test
