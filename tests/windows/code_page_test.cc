// The Windows build is tested with the ANSI code page its users have, 1256
// (Arabic script: Kurdish and Arabic file names on their sticks, and the
// virus list file, go through it). Wine takes the code page from the Unix
// locale, and falls back to 1252 without a word when the locale is not
// there: every other Windows test would then pass or fail for another
// program than the one people run.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WineCodePage, IsArabic) {
  EXPECT_EQ(GetACP(), 1256u) << "Wine took its code page from another locale than ar_SA.UTF-8: "
                                "are the tests run through scripts/wine-env.sh?";
}

struct Conversion {
  const char* what;
  std::wstring text;
  std::string bytes;
  bool lossy;
};

// Without best fit, as the program converts: a letter the code page lacks
// becomes "?", never a look-alike that names another file.
std::string toAnsi(const std::wstring& text, bool& lossy) {
  BOOL usedDefault = FALSE;
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr,
                                       0, "?", &usedDefault);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(), size, "?",
                      &usedDefault);
  lossy = usedDefault != FALSE;
  return bytes;
}

std::wstring fromAnsi(const std::string& bytes) {
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), size);
  return text;
}

TEST(WineCodePage, ConvertsThroughTheArabicTable) {
  const Conversion cases[] = {
      {"alef", L"\u0627", "\xC7", false},
      {"Kurdish keheh, gaf, peh, tcheh, jeh", L"\u06A9\u06AF\u067E\u0686\u0698",
       "\x98\x90\x81\x8D\x8E", false},
      {"heh doachashmee and zero width non-joiner", L"\u06BE\u200C", "\xAA\x9D", false},
      {"a French letter the table keeps", L"caf\u00E9", "caf\xE9", false},
      {"Kurdish lam with small v, not in the table", L"\u06B5", "?", true},
      {"a accent aigu: no best fit to a plain a", L"\u00E1", "?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool lossy = false;
    EXPECT_EQ(toAnsi(c.text, lossy), c.bytes);
    EXPECT_EQ(lossy, c.lossy);
    if (!c.lossy) {
      EXPECT_EQ(fromAnsi(c.bytes), c.text);
    }
  }
}

}  // namespace
