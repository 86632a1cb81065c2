#include "iconv_code_page.h"

#include <cerrno>

namespace drivemend::posix {

namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// Runs a whole input through a conversion; false on the first character or
// byte it cannot convert.
bool convertAll(iconv_t cd, std::string_view in, std::string& out) {
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buffer[64];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  return true;
}

}  // namespace

std::unique_ptr<IconvCodePage> IconvCodePage::create(const std::string& name, const CaseMapper& cases) {
  if (name.empty()) return nullptr;
  iconv_t to = ::iconv_open(name.c_str(), "UTF-8");
  if (to == kNoConversion) return nullptr;
  iconv_t from = ::iconv_open("UTF-8", name.c_str());
  if (from == kNoConversion) {
    ::iconv_close(to);
    return nullptr;
  }
  return std::unique_ptr<IconvCodePage>(new IconvCodePage(name, to, from, cases));
}

IconvCodePage::IconvCodePage(std::string name, iconv_t toCodePage, iconv_t fromCodePage,
                             const CaseMapper& cases)
    : m_name(std::move(name)), m_to(toCodePage), m_from(fromCodePage), m_cases(cases) {}

IconvCodePage::~IconvCodePage() {
  ::iconv_close(m_to);
  ::iconv_close(m_from);
}

const std::string& IconvCodePage::bytesOf(char32_t cp) const {
  auto it = m_bytes.find(cp);
  if (it != m_bytes.end()) return it->second;
  std::string utf8;
  appendUtf8(utf8, cp);
  std::string bytes;
  if (!convertAll(m_to, utf8, bytes)) bytes.clear();
  return m_bytes.emplace(cp, std::move(bytes)).first->second;
}

bool IconvCodePage::keepsAscii() const {
  if (!m_keepsAscii) {
    m_keepsAscii = true;
    for (char32_t cp = 0x01; cp <= 0x7F && *m_keepsAscii; ++cp) {
      const std::string byte(1, static_cast<char>(cp));
      if (bytesOf(cp) != byte || decode(byte) != byte) m_keepsAscii = false;
    }
  }
  return *m_keepsAscii;
}

bool IconvCodePage::representable(std::string_view utf8) const {
  // Paths are mostly ASCII, and long ones are checked whole at every
  // operation: no table look-up for what the code page is known to keep.
  const bool asciiKept = keepsAscii();
  for (std::size_t pos = 0; pos < utf8.size();) {
    const unsigned char byte = static_cast<unsigned char>(utf8[pos]);
    if (asciiKept && byte >= 0x01 && byte < 0x80) {
      ++pos;
      continue;
    }
    const Utf8Step step = utf8At(utf8, pos);
    if (!step.valid || bytesOf(step.codePoint).empty()) return false;
    pos += step.length;
  }
  return true;
}

std::string IconvCodePage::render(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Step step = utf8At(utf8, pos);
    if (step.valid && !bytesOf(step.codePoint).empty()) {
      out.append(utf8.substr(pos, step.length));
    } else {
      out += '?';
    }
    pos += step.length;
  }
  return out;
}

std::string IconvCodePage::encode(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const Utf8Step step = utf8At(utf8, pos);
    const std::string* bytes = step.valid ? &bytesOf(step.codePoint) : nullptr;
    if (bytes && !bytes->empty()) {
      out += *bytes;
    } else {
      out += '?';
    }
    pos += step.length;
  }
  return out;
}

std::string IconvCodePage::decode(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  ::iconv(m_from, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = ::iconv(m_from, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // A byte the code page leaves undefined (or a multi-byte sequence cut
    // short at the end): one "?" for it, and go on after it.
    out += '?';
    ++inPtr;
    --inLeft;
    ::iconv(m_from, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace drivemend::posix
