#include "win32_code_page.h"

#include <windows.h>

#include "../code_page_walk.h"
#include "drivemend/platform/utf8.h"

namespace drivemend::win32 {

namespace {

std::wstring unitsOf(char32_t codePoint) {
  std::wstring units;
  if (codePoint >= 0x10000) {
    const char32_t v = codePoint - 0x10000;
    units.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
    units.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
  } else {
    units.push_back(static_cast<wchar_t>(codePoint));
  }
  return units;
}

}  // namespace

Win32CodePage::Win32CodePage(unsigned codePage) : m_codePage(codePage) {}

std::string Win32CodePage::name() const { return "windows-" + std::to_string(m_codePage); }

std::string Win32CodePage::bytesOf(char32_t codePoint) const {
  if (codePoint == 0) return {};
  if (codePoint < 0x80) return std::string(1, static_cast<char>(codePoint));
  const std::wstring units = unitsOf(codePoint);
  char bytes[8];
  BOOL usedDefault = FALSE;
  // No best fit: a character the code page lacks is lacking, never turned
  // into a look-alike that names another file.
  const int length = ::WideCharToMultiByte(m_codePage, WC_NO_BEST_FIT_CHARS, units.data(),
                                           static_cast<int>(units.size()), bytes, sizeof bytes, "?", &usedDefault);
  if (length <= 0 || usedDefault) return {};
  // Best fit can hide in the way back too: only a character that comes
  // back as itself is the code page's own.
  wchar_t back[4];
  const int backLength = ::MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, bytes, length, back, 4);
  if (std::wstring(back, static_cast<std::size_t>(backLength > 0 ? backLength : 0)) != units) return {};
  return std::string(bytes, static_cast<std::size_t>(length));
}

bool Win32CodePage::representable(std::string_view utf8) const {
  return code_page_walk::representable(utf8, [this](char32_t c) { return bytesOf(c); });
}

std::string Win32CodePage::render(std::string_view utf8) const {
  return code_page_walk::render(utf8, [this](char32_t c) { return bytesOf(c); });
}

std::string Win32CodePage::encode(std::string_view utf8) const {
  return code_page_walk::encode(utf8, [this](char32_t c) { return bytesOf(c); });
}

std::string Win32CodePage::decode(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  if (bytes.empty()) return out;
  // Whole first: a double-byte code page needs its pairs together.
  std::wstring units(bytes.size(), L'\0');
  const int length = ::MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), units.data(),
                                           static_cast<int>(units.size()));
  if (length > 0) {
    units.resize(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < units.size(); ++i) {
      const char32_t unit = static_cast<char16_t>(units[i]);
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(units[i + 1]) - 0xDC00));
        ++i;
      } else {
        appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? U'?' : unit);
      }
    }
    return out;
  }
  // A byte the code page leaves undefined spoils the whole: one at a time,
  // "?" for each such byte.
  for (const char byte : bytes) {
    wchar_t unit = 0;
    if (::MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) == 1) {
      appendUtf8(out, static_cast<char16_t>(unit));
    } else {
      out += '?';
    }
  }
  return out;
}

char32_t Win32CodePage::upperOf(char32_t codePoint) {
  if (codePoint < 0x80) return codePoint >= 'a' && codePoint <= 'z' ? codePoint - 'a' + 'A' : codePoint;
  std::wstring units = unitsOf(codePoint);
  ::CharUpperBuffW(units.data(), static_cast<DWORD>(units.size()));
  if (units.size() == 1) return static_cast<char16_t>(units[0]);
  return 0x10000 + ((static_cast<char16_t>(units[0]) - 0xD800u) << 10) + (static_cast<char16_t>(units[1]) - 0xDC00u);
}

std::string Win32CodePage::upper(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Step step = utf8At(utf8, pos);
    // Invalid bytes pass through unchanged.
    if (step.valid) {
      appendUtf8(out, upperOf(step.codePoint));
    } else {
      out.append(utf8.substr(pos, step.length));
    }
    pos += step.length;
  }
  return out;
}

}  // namespace drivemend::win32
