#pragma once
// The system code page through glibc's iconv.

#include <iconv.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "drivemend/platform/code_page.h"
#include "unicode_text.h"

namespace drivemend::posix {

class IconvCodePage final : public CodePage {
 public:
  // Null when iconv does not know the name.
  static std::unique_ptr<IconvCodePage> create(const std::string& name, const CaseMapper& cases);
  ~IconvCodePage() override;

  std::string name() const override { return m_name; }
  bool representable(std::string_view utf8) const override;
  std::string render(std::string_view utf8) const override;
  std::string encode(std::string_view utf8) const override;
  std::string decode(std::string_view bytes) const override;
  std::string upper(std::string_view utf8) const override { return m_cases.upper(utf8); }

  // The bytes of one character in the code page, "" when it has none.
  const std::string& bytesOf(char32_t codePoint) const;

  // True when each ASCII character from 0x01 to 0x7F is written as its own
  // single byte and that byte reads back as the character. The program's
  // own files, the separators and the wildcards rely on it; iconv also
  // knows encodings that do not (UTF-16 puts a byte order mark before
  // everything, UTF-7 shifts "+" and reads a lone "+" as nothing).
  bool keepsAscii() const;

 private:
  IconvCodePage(std::string name, iconv_t toCodePage, iconv_t fromCodePage, const CaseMapper& cases);

  std::string m_name;
  iconv_t m_to;
  iconv_t m_from;
  const CaseMapper& m_cases;
  // Names are short but many; each character is converted once.
  mutable std::unordered_map<char32_t, std::string> m_bytes;
  mutable std::optional<bool> m_keepsAscii;
};

}  // namespace drivemend::posix
