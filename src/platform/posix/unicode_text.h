#pragma once
// UTF-8 walking and Unicode upper-casing through the C library. The case
// mapping is the platform's (towupper_l in a UTF-8 locale), never a table of
// our own, so that names compare the way the rest of the system sees them.

#include <clocale>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "drivemend/platform/utf8.h"

namespace drivemend::posix {

using drivemend::appendUtf8;
using drivemend::isValidUtf8;
using drivemend::Utf8Step;
using drivemend::utf8At;

class CaseMapper {
 public:
  // Null when the C library has no UTF-8 locale to map case with.
  static std::unique_ptr<CaseMapper> create();
  ~CaseMapper();
  CaseMapper(const CaseMapper&) = delete;
  CaseMapper& operator=(const CaseMapper&) = delete;

  char32_t upper(char32_t codePoint) const;
  char32_t lower(char32_t codePoint) const;
  // Invalid bytes pass through unchanged.
  std::string upper(std::string_view utf8) const;
  // Two characters are one letter in two cases only when their upper-case
  // forms agree and their lower-case forms agree too, and each is its own
  // upper or lower form. Upper case alone joins letters a reader tells
  // apart: the long s with "s", the dotless i with "i", the micro sign with
  // mu, the final sigma with sigma, a title-case digraph with its small one.
  bool sameLetterIgnoringCase(char32_t a, char32_t b) const;
  // Character by character as above; invalid UTF-8 never equals anything.
  bool equalIgnoringCase(std::string_view a, std::string_view b) const;

 private:
  explicit CaseMapper(locale_t locale);
  locale_t m_locale;
  // The mapping of the ASCII characters, asked of the locale once: names
  // are mostly ASCII, and a call into the C library per character cost a
  // long virus list a good part of its loading. 0: not in ASCII.
  char m_asciiUpper[128] = {};
};

}  // namespace drivemend::posix
