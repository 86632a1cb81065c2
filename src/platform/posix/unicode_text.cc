#include "unicode_text.h"

#include <wctype.h>

namespace drivemend::posix {

Utf8Step utf8At(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07u, minimum = 0x10000;
  } else {
    return {};
  }
  if (pos + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0u) != 0x80u) return {};
    cp = (cp << 6) | (next & 0x3Fu);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, length, true};
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8At(text, pos);
    if (!step.valid) return false;
    pos += step.length;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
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

std::unique_ptr<CaseMapper> CaseMapper::create() {
  // glibc spells its built-in UTF-8 locale both ways; older systems may only
  // have a language's UTF-8 locale installed.
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (locale_t locale = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
      return std::unique_ptr<CaseMapper>(new CaseMapper(locale));
    }
  }
  return nullptr;
}

CaseMapper::~CaseMapper() { ::freelocale(m_locale); }

char32_t CaseMapper::upper(char32_t cp) const {
  return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(cp), m_locale));
}

char32_t CaseMapper::lower(char32_t cp) const {
  return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(cp), m_locale));
}

bool CaseMapper::sameLetterIgnoringCase(char32_t a, char32_t b) const {
  if (a == b) return true;
  const char32_t upperA = upper(a);
  const char32_t lowerA = lower(a);
  const char32_t upperB = upper(b);
  const char32_t lowerB = lower(b);
  // A title-case letter such as U+01C5 is neither of its own case forms;
  // it only ever matches itself.
  if ((a != upperA && a != lowerA) || (b != upperB && b != lowerB)) return false;
  return upperA == upperB && lowerA == lowerB;
}

std::string CaseMapper::upper(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Step step = utf8At(utf8, pos);
    if (step.valid) {
      appendUtf8(out, upper(step.codePoint));
    } else {
      out += utf8[pos];
    }
    pos += step.length;
  }
  return out;
}

bool CaseMapper::equalIgnoringCase(std::string_view a, std::string_view b) const {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const Utf8Step x = utf8At(a, i);
    const Utf8Step y = utf8At(b, j);
    if (!x.valid || !y.valid) return false;
    if (!sameLetterIgnoringCase(x.codePoint, y.codePoint)) return false;
    i += x.length;
    j += y.length;
  }
  return i == a.size() && j == b.size();
}

}  // namespace drivemend::posix
