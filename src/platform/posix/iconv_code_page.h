#pragma once
// The system code page: a table of its 256 bytes, taken from glibc's iconv
// once, when the code page is chosen.
//
// The program is 8-bit throughout, as the other platform's "A" interface
// (FindFirstFileA and the rest) is: every byte is one character and every
// character one byte. A code
// page whose characters take more than one byte (the East Asian ones,
// UTF-8) is no code page of this kind and is not taken.
//
// A byte the code page leaves undefined (windows-1252 has five) still
// stands for a character of its own, as on the other platform: the C1
// control of the same number (0x81 is U+0081), or, when that one is taken
// or the byte is above 0x9F, the private-use character U+F700 plus the
// byte. So any bytes, a list file's above all, read and write back
// unchanged.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "drivemend/platform/code_page.h"
#include "unicode_text.h"

namespace drivemend::posix {

// Why a code page cannot be made.
enum class CodePageRefusal {
  None,
  Unknown,     // iconv does not know the name
  NotEightBit  // a character takes more than one byte, or ASCII is not itself
};

class IconvCodePage final : public CodePage {
 public:
  // Null, and why in refusal, when the name is no 8-bit code page that
  // keeps ASCII (see keepsAscii).
  static std::unique_ptr<IconvCodePage> create(const std::string& name, const CaseMapper& cases,
                                               CodePageRefusal* refusal = nullptr);

  std::string name() const override { return m_name; }
  bool representable(std::string_view utf8) const override;
  std::string render(std::string_view utf8) const override;
  std::string encode(std::string_view utf8) const override;
  std::string decode(std::string_view bytes) const override;
  std::string upper(std::string_view utf8) const override { return m_cases.upper(utf8); }

  // The byte of one character in the code page, "" when it has none.
  const std::string& bytesOf(char32_t codePoint) const;

  // True when each ASCII character from 0x01 to 0x7F is its own byte. The
  // program's own files, the separators and the wildcards rely on it; iconv
  // also knows encodings that do not (UTF-16 puts a byte order mark before
  // everything, UTF-7 shifts "+" and reads a lone "+" as nothing).
  bool keepsAscii() const;

 private:
  IconvCodePage(std::string name, const std::array<char32_t, 256>& characters, const CaseMapper& cases);

  std::string m_name;
  std::array<char32_t, 256> m_characters;           // byte -> character
  std::unordered_map<char32_t, std::string> m_bytes;  // character -> its byte
  const CaseMapper& m_cases;
};

}  // namespace drivemend::posix
