#include "drivemend/safety/flat_json.h"

#include <charconv>
#include <cstdio>

#include "drivemend/platform/utf8.h"

namespace drivemend::safety {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}
  void blanks() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r')) ++m_at;
  }
  bool take(char c) {
    blanks();
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  bool atEnd() {
    blanks();
    return m_at == m_text.size();
  }
  char peek() {
    blanks();
    return m_at < m_text.size() ? m_text[m_at] : '\0';
  }
  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string out;
    while (m_at < m_text.size()) {
      const char c = m_text[m_at++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_at >= m_text.size()) return std::nullopt;
      const char e = m_text[m_at++];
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
          std::optional<unsigned> code = hex4();
          if (!code) return std::nullopt;
          unsigned cp = *code;
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (m_at + 2 > m_text.size() || m_text[m_at] != '\\' || m_text[m_at + 1] != 'u') return std::nullopt;
            m_at += 2;
            std::optional<unsigned> low = hex4();
            if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return std::nullopt;
          }
          appendUtf8(out, static_cast<char32_t>(cp));
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }
  std::optional<FlatObject::Value> value() {
    const char c = peek();
    if (c == '"') {
      std::optional<std::string> s = string();
      if (!s) return std::nullopt;
      return FlatObject::Value(*s);
    }
    if (m_text.substr(m_at, 4) == "true") {
      m_at += 4;
      return FlatObject::Value(true);
    }
    if (m_text.substr(m_at, 5) == "false") {
      m_at += 5;
      return FlatObject::Value(false);
    }
    bool negative = false;
    if (c == '-') {
      negative = true;
      ++m_at;
    }
    std::uint64_t n = 0;
    std::size_t digits = 0;
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
      if (n > (UINT64_MAX - 9) / 10) return std::nullopt;
      n = n * 10 + static_cast<unsigned>(m_text[m_at++] - '0');
      ++digits;
    }
    if (digits == 0 || n > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    const std::int64_t v = static_cast<std::int64_t>(n);
    return FlatObject::Value(negative ? -v : v);
  }

 private:
  std::optional<unsigned> hex4() {
    if (m_at + 4 > m_text.size()) return std::nullopt;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = m_text[m_at++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<unsigned>(h - 'A' + 10);
      else return std::nullopt;
    }
    return v;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
};

}  // namespace

const FlatObject::Value* FlatObject::find(const std::string& key) const {
  for (const auto& [name, value] : m_values) {
    if (name == key) return &value;
  }
  return nullptr;
}

// A key set again keeps its first place in the line. The reference lasts until another key is
// added, as the list may then move.
FlatObject::Value& FlatObject::slot(const std::string& key) {
  for (auto& [name, value] : m_values) {
    if (name == key) return value;
  }
  m_values.emplace_back(key, Value());
  return m_values.back().second;
}

FlatObject& FlatObject::set(const std::string& key, std::string value) {
  slot(key) = std::move(value);
  return *this;
}

FlatObject& FlatObject::set(const std::string& key, std::int64_t value) {
  slot(key) = value;
  return *this;
}

FlatObject& FlatObject::set(const std::string& key, bool value) {
  slot(key) = value;
  return *this;
}

// A value of another type gives the fallback, just as a missing key does; nothing is converted.
// number and flag work the same way.
std::string FlatObject::text(const std::string& key, const std::string& fallback) const {
  const Value* v = find(key);
  if (!v || !std::holds_alternative<std::string>(*v)) return fallback;
  return std::get<std::string>(*v);
}

std::int64_t FlatObject::number(const std::string& key, std::int64_t fallback) const {
  const Value* v = find(key);
  if (!v || !std::holds_alternative<std::int64_t>(*v)) return fallback;
  return std::get<std::int64_t>(*v);
}

bool FlatObject::flag(const std::string& key, bool fallback) const {
  const Value* v = find(key);
  if (!v || !std::holds_alternative<bool>(*v)) return fallback;
  return std::get<bool>(*v);
}

namespace {

// Runs of characters that need no escape go in whole: a journal writes a
// line for every item a scan changes, most of it paths.
void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
    // characters.
    const auto u = static_cast<unsigned char>(text[i]);
    if (u >= 0x20 && u != 0x7F && u != '"' && u != '\\') continue;
    out.append(text.substr(plain, i - plain));
    if (u == '"') {
      out += "\\\"";
    } else if (u == '\\') {
      out += "\\\\";
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
      out += buffer;
    }
    // The next run starts after the escaped character. In E:\a, "E:" goes out at the backslash,
    // then the escape, and "a" after the loop.
    plain = i + 1;
  }
  out.append(text.substr(plain));
  out += '"';
}

}  // namespace

std::string jsonQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendQuoted(out, text);
  return out;
}

std::string FlatObject::line() const {
  // Counts the braces, then for each member the key with its quotes, colon and comma, and 20 for
  // the longest number. Escapes can go past this, and the string then grows.
  std::size_t size = 2;
  for (const auto& [key, v] : m_values) {
    size += key.size() + 4;
    size += std::holds_alternative<std::string>(v) ? std::get<std::string>(v).size() + 2 : 20;
  }
  std::string out;
  out.reserve(size);
  out += '{';
  for (const auto& [key, v] : m_values) {
    if (out.size() > 1) out += ',';
    appendQuoted(out, key);
    out += ':';
    if (std::holds_alternative<std::string>(v)) {
      appendQuoted(out, std::get<std::string>(v));
    } else if (std::holds_alternative<bool>(v)) {
      out += std::get<bool>(v) ? "true" : "false";
    } else {
      char digits[24];
      // to_chars writes no terminating zero, so the end pointer marks the length.
      const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, std::get<std::int64_t>(v));
      out.append(digits, end.ptr);
    }
  }
  out += '}';
  return out;
}

std::optional<FlatObject> FlatObject::parse(std::string_view line) {
  Reader in(line);
  FlatObject object;
  if (!in.take('{')) return std::nullopt;
  if (in.take('}')) return in.atEnd() ? std::optional<FlatObject>(object) : std::nullopt;
  for (;;) {
    std::optional<std::string> key = in.string();
    if (!key || !in.take(':')) return std::nullopt;
    std::optional<Value> value = in.value();
    if (!value) return std::nullopt;
    // With a repeated key, the last value wins.
    object.slot(*key) = *value;
    // Another key must follow a comma, so {"a":1,} is refused.
    if (in.take(',')) continue;
    if (in.take('}')) break;
    return std::nullopt;
  }
  if (!in.atEnd()) return std::nullopt;
  return object;
}

}  // namespace drivemend::safety
