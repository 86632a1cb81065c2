#pragma once
// The system's ANSI code page (GetACP): what the code-page operations see
// of names, as the ANSI calls of Windows would show them, but without their
// best-fit mapping (which turns characters the code page lacks into look-
// alikes, a different name) and with "?" for whatever cannot be shown.

#include <string>
#include <string_view>

#include "drivemend/platform/code_page.h"

namespace drivemend::win32 {

class Win32CodePage final : public CodePage {
 public:
  // The code page of that number; GetACP() by default.
  explicit Win32CodePage(unsigned codePage);

  unsigned number() const { return m_codePage; }
  std::string name() const override;
  bool representable(std::string_view utf8) const override;
  std::string render(std::string_view utf8) const override;
  std::string encode(std::string_view utf8) const override;
  std::string decode(std::string_view bytes) const override;
  std::string upper(std::string_view utf8) const override;

  // The bytes of one character, "" when the code page lacks it.
  std::string bytesOf(char32_t codePoint) const;
  // The system's upper case of one character (CharUpperBuffW).
  static char32_t upperOf(char32_t codePoint);

 private:
  unsigned m_codePage;
};

}  // namespace drivemend::win32
