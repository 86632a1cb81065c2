#include "unicode_text.h"

#include <wctype.h>

namespace drivemend::posix {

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

CaseMapper::CaseMapper(locale_t locale) : m_locale(locale) {
  for (char32_t c = 0; c < 128; ++c) {
    const char32_t mapped = upper(c);
    // 0 for a character the locale takes out of ASCII: the full walk below
    // maps it then.
    m_asciiUpper[c] = static_cast<char>(mapped < 128 ? mapped : 0);
  }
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
  // Most names are plain ASCII: upper-cased byte for byte, in one pass
  // that needs no room to grow (a virus list upper-cases thousands).
  out.resize(utf8.size());
  std::size_t pos = 0;
  for (; pos < utf8.size(); ++pos) {
    const unsigned char byte = static_cast<unsigned char>(utf8[pos]);
    if (byte >= 0x80 || m_asciiUpper[byte] == 0) break;
    out[pos] = m_asciiUpper[byte];
  }
  out.resize(pos);
  for (; pos < utf8.size();) {
    const unsigned char byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < 0x80 && m_asciiUpper[byte] != 0) {
      out += m_asciiUpper[byte];
      ++pos;
      continue;
    }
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
