#include "iconv_code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "../code_page_walk.h"
#include "drivemend/platform/utf8.h"

namespace drivemend::posix {

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

constexpr char32_t kPrivateUseBase = 0xF700;

// What one byte alone reads as.
enum class ByteMeaning {
  Character,   // exactly one character
  Undefined,   // the code page has no character for it
  MultiByte,   // it starts a longer sequence, or gives other than one character
};

ByteMeaning readByte(iconv_t cd, unsigned char byte, char32_t& character) {
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in = static_cast<char>(byte);
  char* inPtr = &in;
  std::size_t inLeft = 1;
  char buffer[32];
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return errno == EILSEQ ? ByteMeaning::Undefined : ByteMeaning::MultiByte;
  }
  // Converters that compose (windows-1255, windows-1258) hold a character
  // back until they know what follows it.
  if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return ByteMeaning::MultiByte;
  const std::string_view utf8(buffer, static_cast<std::size_t>(outPtr - buffer));
  const Utf8Step step = utf8At(utf8, 0);
  if (utf8.empty() || !step.valid || step.length != utf8.size()) return ByteMeaning::MultiByte;
  character = step.codePoint;
  return ByteMeaning::Character;
}

// The 256 characters of the code page, or nothing when it is not 8-bit.
std::optional<std::array<char32_t, 256>> readTable(iconv_t cd) {
  std::array<char32_t, 256> characters {};
  std::array<bool, 256> defined {};
  std::unordered_map<char32_t, int> taken;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t character = 0;
    switch (readByte(cd, static_cast<unsigned char>(byte), character)) {
      case ByteMeaning::MultiByte:
        return std::nullopt;
      case ByteMeaning::Undefined:
        break;
      case ByteMeaning::Character:
        // Two bytes for one character would make one of them unwritable.
        if (taken.emplace(character, byte).second) {
          characters[static_cast<std::size_t>(byte)] = character;
          defined[static_cast<std::size_t>(byte)] = true;
        }
        break;
    }
  }
  for (int byte = 0; byte < 256; ++byte) {
    if (defined[static_cast<std::size_t>(byte)]) continue;
    char32_t stand = byte >= 0x80 && byte <= 0x9F ? static_cast<char32_t>(byte) : kPrivateUseBase + byte;
    if (taken.contains(stand)) stand = kPrivateUseBase + static_cast<char32_t>(byte);
    if (!taken.emplace(stand, byte).second) return std::nullopt;
    characters[static_cast<std::size_t>(byte)] = stand;
  }
  return characters;
}

const std::string kNoBytes;

}  // namespace

std::unique_ptr<IconvCodePage> IconvCodePage::create(const std::string& name, const CaseMapper& cases,
                                                     CodePageRefusal* refusal) {
  CodePageRefusal ignored;
  CodePageRefusal& why = refusal ? *refusal : ignored;
  why = CodePageRefusal::Unknown;
  if (name.empty()) return nullptr;
  iconv_t from = ::iconv_open("UTF-8", name.c_str());
  if (from == kNoConversion) return nullptr;
  // Writing must be possible too, even though the table does it.
  iconv_t to = ::iconv_open(name.c_str(), "UTF-8");
  if (to == kNoConversion) {
    ::iconv_close(from);
    return nullptr;
  }
  ::iconv_close(to);
  const std::optional<std::array<char32_t, 256>> table = readTable(from);
  ::iconv_close(from);
  why = CodePageRefusal::NotEightBit;
  if (!table) return nullptr;
  std::unique_ptr<IconvCodePage> page(new IconvCodePage(name, *table, cases));
  if (!page->keepsAscii()) return nullptr;
  why = CodePageRefusal::None;
  return page;
}

IconvCodePage::IconvCodePage(std::string name, const std::array<char32_t, 256>& characters, const CaseMapper& cases)
    : m_name(std::move(name)), m_characters(characters), m_cases(cases) {
  for (std::size_t byte = 0; byte < m_characters.size(); ++byte) {
    m_bytes.emplace(m_characters[byte], std::string(1, static_cast<char>(byte)));
  }
}

const std::string& IconvCodePage::bytesOf(char32_t cp) const {
  const auto it = m_bytes.find(cp);
  return it == m_bytes.end() ? kNoBytes : it->second;
}

bool IconvCodePage::keepsAscii() const {
  for (char32_t cp = 0x01; cp <= 0x7F; ++cp) {
    if (m_characters[cp] != cp) return false;
  }
  return true;
}

// Every page in use keeps ASCII (create() refuses any other): the walks
// pass it without a look-up.
bool IconvCodePage::representable(std::string_view utf8) const {
  return code_page_walk::representable(utf8, [this](char32_t c) -> const std::string& { return bytesOf(c); });
}

std::string IconvCodePage::render(std::string_view utf8) const {
  return code_page_walk::render(utf8, [this](char32_t c) -> const std::string& { return bytesOf(c); });
}

std::string IconvCodePage::encode(std::string_view utf8) const {
  return code_page_walk::encode(utf8, [this](char32_t c) -> const std::string& { return bytesOf(c); });
}

std::string IconvCodePage::decode(std::string_view bytes) const {
  // ASCII is its own character in every code page taken (see keepsAscii):
  // a text of ASCII alone is its own UTF-8, as most names are.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char byte) {
    const unsigned char code = static_cast<unsigned char>(byte);
    return code >= 0x01 && code < 0x80;
  });
  if (ascii) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    // ASCII is its own character in every code page taken (see keepsAscii).
    const unsigned char code = static_cast<unsigned char>(byte);
    if (code >= 0x01 && code < 0x80) {
      out += byte;
    } else {
      appendUtf8(out, m_characters[code]);
    }
  }
  return out;
}

}  // namespace drivemend::posix
