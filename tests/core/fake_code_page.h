#pragma once
// A Latin-1 code page for tests: every byte is the character of the same
// number, anything above U+00FF is outside it and shows as "?".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/code_page.h"

namespace drivemend::test {

class Latin1CodePage : public CodePage {
 public:
  std::string name() const override { return "iso-8859-1"; }

  bool representable(std::string_view utf8) const override {
    for (const std::int32_t c : codePoints(utf8)) {
      if (c < 0 || c > 0xFF) return false;
    }
    return true;
  }
  std::string render(std::string_view utf8) const override { return decode(encode(utf8)); }
  std::string encode(std::string_view utf8) const override {
    std::string bytes;
    for (const std::int32_t c : codePoints(utf8)) bytes += c < 0 || c > 0xFF ? '?' : static_cast<char>(c);
    return bytes;
  }
  std::string decode(std::string_view bytes) const override {
    std::string utf8;
    for (const char b : bytes) appendUtf8(utf8, static_cast<unsigned char>(b));
    return utf8;
  }
  std::string upper(std::string_view utf8) const override {
    std::string out;
    for (std::int32_t c : codePoints(utf8)) {
      if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 0x20;
      if (c < 0) c = '?';
      appendUtf8(out, c);
    }
    return out;
  }

  // Code points of a UTF-8 text; -1 for each byte that is not valid UTF-8.
  static std::vector<std::int32_t> codePoints(std::string_view utf8) {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
      std::int32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
      bool ok = length != 0 && i + length <= utf8.size();
      for (std::size_t k = 1; ok && k < length; ++k) {
        const auto b = static_cast<unsigned char>(utf8[i + k]);
        ok = (b & 0xC0) == 0x80;
        c = (c << 6) | (b & 0x3F);
      }
      if (!ok) {
        out.push_back(-1);
        ++i;
      } else {
        out.push_back(c);
        i += length;
      }
    }
    return out;
  }

  static void appendUtf8(std::string& out, std::int32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
};

}  // namespace drivemend::test
