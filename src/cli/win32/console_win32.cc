#include <windows.h>
#include <shellapi.h>
#include <io.h>

#include <cstdio>

#include "../console.h"
#include "drivemend/platform/utf8.h"

namespace drivemend::cli {

namespace {

std::string toUtf8(const wchar_t* text) {
  std::string out;
  for (const wchar_t* p = text; *p; ++p) {
    const char32_t unit = static_cast<char16_t>(*p);
    const char32_t low = p[1] ? static_cast<char16_t>(p[1]) : 0;
    if (unit >= 0xD800 && unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      ++p;
    } else {
      // A lone surrogate has no UTF-8; U+FFFD makes it an argument that
      // names nothing.
      appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? U'\xFFFD' : unit);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> startConsole(int argc, char** argv) {
  // Whatever the console shows, the bytes written are UTF-8, as on Linux.
  ::SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!words) return {argv, argv + argc};
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(toUtf8(words[i]));
  ::LocalFree(words);
  return result;
}

bool stderrIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

struct HiddenTyping::Saved {
  HANDLE input;
  DWORD mode;
};

HiddenTyping::HiddenTyping() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &mode)) return;
  if (!::SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT))) return;
  m_saved = new Saved{input, mode};
  std::fputs("Access code (three digits): ", stderr);
  std::fflush(stderr);
}

HiddenTyping::~HiddenTyping() {
  if (!m_saved) return;
  ::SetConsoleMode(m_saved->input, m_saved->mode);
  delete m_saved;
  std::fputs("\n", stderr);
}

}  // namespace drivemend::cli
