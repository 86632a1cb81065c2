#include "wide_text.h"

#include "drivemend/platform/utf8.h"

namespace drivemend::win32 {

// Written out rather than through MultiByteToWideChar: the same rules as
// utf8At everywhere (no overlong forms, no surrogates), and usable by the
// tests of the pure path rules.
bool toWide(std::string_view text, std::wstring& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8At(text, pos);
    if (!step.valid) {
      out.clear();
      return false;
    }
    if (step.codePoint >= 0x10000) {
      const char32_t v = step.codePoint - 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(step.codePoint));
    }
    pos += step.length;
  }
  return true;
}

std::wstring wide(std::string_view utf8Text) {
  std::wstring out;
  toWide(utf8Text, out);
  return out;
}

bool toUtf8(std::wstring_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out.clear();
      return false;
    }
    appendUtf8(out, unit);
  }
  return true;
}

std::string utf8(std::wstring_view wideText) {
  std::string out;
  toUtf8(wideText, out);
  return out;
}

}  // namespace drivemend::win32
