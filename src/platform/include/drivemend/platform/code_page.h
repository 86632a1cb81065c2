#pragma once
// The system code page: the 8-bit character set through which every
// "code-page" file operation sees names. All text inside the program is
// UTF-8; the code page decides which of it the code-page operations can
// reach, and how files written in it look on disk.

#include <string>
#include <string_view>

namespace drivemend {

class CodePage {
 public:
  virtual ~CodePage() = default;

  // The code page's name, for example "windows-1256".
  virtual std::string name() const = 0;

  // True when every character of the UTF-8 text has a representation.
  // Invalid UTF-8 is never representable.
  virtual bool representable(std::string_view utf8) const = 0;

  // The text as the code page shows it, back in UTF-8: each character it
  // cannot represent (and each invalid byte) becomes "?".
  virtual std::string render(std::string_view utf8) const = 0;

  // The code-page bytes of a UTF-8 text; unrepresentable characters become '?'.
  virtual std::string encode(std::string_view utf8) const = 0;

  // The UTF-8 text of code-page bytes. Bytes the code page leaves undefined
  // become "?".
  virtual std::string decode(std::string_view bytes) const = 0;

  // Upper case through the platform's Unicode case mapping.
  virtual std::string upper(std::string_view utf8) const = 0;
};

}  // namespace drivemend
