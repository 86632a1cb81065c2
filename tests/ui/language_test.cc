// The window in its user's language: the one table of texts, the window and
// its renamed-folders window speaking from it, the choice kept in the
// program folder's settings file across a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "drivemend/core/access_code.h"
#include "drivemend/core/settings.h"
#include "drivemend/ui/artwork.h"
#include "drivemend/ui/texts.h"
#include "drivemend/ui/view_text.h"
#include "window_fixture.h"

namespace drivemend::test {
namespace {

using ui::Language;
using ui::Text;

constexpr Text kLastText = Text::OfferNotSaved;

std::string say(Text id, Language language) { return std::string(ui::text(id, language)); }

// The places for words ("%1", ...) a text holds.
std::multiset<std::string> placesOf(std::string_view text) {
  std::multiset<std::string> places;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') places.insert(std::string(text.substr(i, 2)));
  return places;
}

bool holdsArabicScript(std::string_view text) {
  return ui::messageReadsRightToLeft(text, true);
}

// Every text has its three languages, each with the same places for the
// same words, and the Arabic is written in its script, the English not.
TEST(TextTableTest, EveryTextHasEveryLanguageWithTheSamePlacesForWords) {
  for (int i = 0; i <= static_cast<int>(kLastText); ++i) {
    const Text id = static_cast<Text>(i);
    SCOPED_TRACE("text " + std::to_string(i));
    for (Language language : ui::kLanguages) EXPECT_FALSE(ui::text(id, language).empty());
    const std::string english = say(id, Language::English);
    EXPECT_FALSE(holdsArabicScript(english)) << english;
    EXPECT_TRUE(holdsArabicScript(say(id, Language::Arabic)));
    EXPECT_TRUE(holdsArabicScript(say(id, Language::Kurdish)));
    EXPECT_NE(say(id, Language::Arabic), say(id, Language::Kurdish));
    for (Language language : {Language::Kurdish, Language::Arabic})
      EXPECT_EQ(placesOf(english), placesOf(say(id, language))) << say(id, language);
  }
}

// The Kurdish texts are byte for byte the ones the window has always shown.
TEST(TextTableTest, KurdishIsExactlyTheWindowsText) {
  const std::pair<Text, const char*> shown[] = {
      {Text::Title, "گهرانهوهى فايلكانى ميمورى له كاتى توشبوونى شوّرتكهت"},
      {Text::DoneMessage, "فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت"},
      {Text::DoneTitle, "تهواو"},
      {Text::FolderListHint, "دوو كليك داگره بۆ كردنهوه"},
      {Text::RenamedTitle, "ههلّهكان"},
      {Text::RenamedHeader,
       "ئهو فۆلدهرانهى چاك بوونهوه بهلام ناوهكانم گۆريوه .               بۆكردنهوه 2 كليكى  لهسهر بكه"},
      {Text::PleaseWait, "تكايه چاوهڕێ بكه"},
  };
  for (const auto& [id, text] : shown) EXPECT_EQ(text, say(id, Language::Kurdish));
}

TEST(TextTableTest, EachLanguageHasItsOwnNameCodeAndDirection) {
  struct Case {
    Language language;
    const char* name;
    const char* code;
    bool rightToLeft;
  };
  const Case cases[] = {
      {Language::Kurdish, "کوردی", "ckb", true},
      {Language::English, "English", "en", false},
      {Language::Arabic, "العربية", "ar", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, ui::languageName(c.language));
    EXPECT_EQ(c.code, ui::languageCode(c.language));
    EXPECT_EQ(c.rightToLeft, ui::readsRightToLeft(c.language));
    EXPECT_EQ(c.language, ui::languageOfCode(c.code));
  }
  for (const char* code : {"", "ku", "EN", "ar ", "english"}) EXPECT_FALSE(ui::languageOfCode(code)) << code;
  EXPECT_EQ(Language::Kurdish, ui::kDefaultLanguage);
}

// A message box reads right to left when it is written in the window's
// right-to-left language, even when it starts with a date or a drive; an
// English text in any window reads as ever.
TEST(TextTableTest, MessagesReadRightToLeftWhenWrittenInARightToLeftLanguage) {
  struct Case {
    const char* text;
    bool languageRightToLeft;
    bool expected;
  };
  const Case cases[] = {
      {"تهواو", false, true},
      {"تهواو", true, true},
      {"2027-01-04 16:00 UTC  الفحص على E:", true, true},
      {"2027-01-04 16:00 UTC  الفحص على E:", false, false},
      {" Please select a File", true, false},
      {" Please select a File", false, false},
      {"E:\\كورد", false, false},
      {"", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ui::messageReadsRightToLeft(c.text, c.languageRightToLeft))
        << c.text << " in a right-to-left window: " << c.languageRightToLeft;
}

std::string settingsFile(const Window& w) {
  std::ifstream in(w.machine.home() / "drivemend.conf", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A window speaks its language everywhere it writes: the title strip and
// caption, the hint, the notice, the completion, the renamed-folders
// window, and the direction of its messages.
TEST(WindowLanguageTest, TheWindowSpeaksItsLanguageEverywhere) {
  for (Language language : ui::kLanguages) {
    SCOPED_TRACE(std::string(ui::languageCode(language)));
    Window w;
    w.machine.folder('E', "Фото", attr::Hidden);  // renamed: the renamed-folders window shows
    ui::frmMain& f = w.load();
    if (language != ui::kDefaultLanguage) f.setLanguage(language);
    EXPECT_EQ(language, f.language());
    EXPECT_EQ(say(Text::Title, language), f.Label1.caption());
    EXPECT_EQ(say(Text::Title, language), f.caption());
    EXPECT_EQ(say(Text::FolderListHint, language), f.List1.toolTip());
    EXPECT_EQ(ui::pleaseWaitPicture(language), f.Picture3.picture());
    EXPECT_EQ(ui::readsRightToLeft(language), w.host.rightToLeft());

    std::string renamedTitle, renamedHeader;
    bool renamedRightToLeft = false;
    w.host.modalScripts["Form3"] = [&](ui::Form& form) {
      renamedTitle = form.caption();
      renamedRightToLeft = form.rightToLeft();
      renamedHeader = static_cast<ui::Form3&>(form).UniLabel1.caption();
    };
    w.scan();
    ASSERT_EQ(1u, w.host.messages.size());
    EXPECT_EQ(say(Text::DoneMessage, language), w.host.messages[0].prompt);
    EXPECT_EQ(say(Text::DoneTitle, language), w.host.messages[0].title);
    EXPECT_EQ(say(Text::RenamedTitle, language), renamedTitle);
    EXPECT_EQ(say(Text::RenamedHeader, language), renamedHeader);
    EXPECT_EQ(ui::readsRightToLeft(language), renamedRightToLeft);
  }
}

// The choice survives a restart: a second window over the same program
// folder speaks it. A start's own language (--lang) is not kept.
TEST(WindowLanguageTest, TheChosenLanguageSurvivesARestartAndAStartsOwnDoesNot) {
  Window w;
  EXPECT_EQ(Language::Kurdish, w.load().language()) << "no setting: Kurdish, as ever";
  EXPECT_TRUE(w.form->chooseLanguage(Language::Arabic));
  EXPECT_EQ("language=ar\n", settingsFile(w));

  ui::frmMain& again = w.load();
  EXPECT_EQ(Language::Arabic, again.language());
  EXPECT_EQ(say(Text::Title, Language::Arabic), again.caption());

  again.setLanguage(Language::English);
  EXPECT_EQ(Language::Arabic, w.load().language());

  EXPECT_TRUE(w.form->chooseLanguage(Language::Kurdish));
  EXPECT_EQ(Language::Kurdish, w.load().language());
  EXPECT_EQ(say(Text::Title, Language::Kurdish), w.form->caption());
}

TEST(WindowLanguageTest, AnUnknownOrUnreadableSettingIsKurdish) {
  Window w;
  {
    std::ofstream out(w.machine.home() / "drivemend.conf", std::ios::binary);
    out << "language=fr\n";
  }
  EXPECT_EQ(Language::Kurdish, w.load().language());
  // A settings file that cannot be read is not written over either.
  std::filesystem::remove(w.machine.home() / "drivemend.conf");
  std::filesystem::create_directory(w.machine.home() / "drivemend.conf");
  EXPECT_EQ(Language::Kurdish, w.load().language());
  EXPECT_FALSE(w.form->chooseLanguage(Language::English));
  EXPECT_EQ(Language::English, w.form->language()) << "spoken all the same for this run";
  EXPECT_TRUE(std::filesystem::is_directory(w.machine.home() / "drivemend.conf"));
}

// The language is one more line of the settings file: the access code's
// line stays when a language is chosen, the language's when a code is
// set, and the other lines as they were.
TEST(WindowLanguageTest, TheLanguageAndTheAccessCodeKeepEachOther) {
  Window w;
  Platform p = w.machine.platform();
  {
    std::ofstream out(w.machine.home() / "drivemend.conf", std::ios::binary);
    out << "# kept\r\nsomething-else=1\r\n";
  }
  ASSERT_TRUE(AccessCode::store(p.fs, p.env, "123"));
  EXPECT_TRUE(w.load().chooseLanguage(Language::English));
  EXPECT_TRUE(AccessCode::load(p.fs, p.env).matches("123"));
  ASSERT_TRUE(AccessCode::store(p.fs, p.env, "456"));
  EXPECT_EQ(Language::English, w.load().language());
  EXPECT_TRUE(AccessCode::load(p.fs, p.env).matches("456"));
  EXPECT_TRUE(w.form->chooseLanguage(Language::Arabic));
  const std::string file = settingsFile(w);
  EXPECT_EQ(0u, file.find("# kept\nsomething-else=1\naccess-code-hash=")) << file;
  EXPECT_NE(std::string::npos, file.find("\nlanguage=ar\n")) << file;
  EXPECT_EQ(file.find("language="), file.rfind("language=")) << "one line per key: " << file;
}

}  // namespace
}  // namespace drivemend::test
