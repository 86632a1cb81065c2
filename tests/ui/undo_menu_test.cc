// The window's undo menu as both windows show it (safety_menu::Menu): what
// it offers after the window's own runs, when undo can be chosen, and what
// a choice does to the drive and to the window's lists. The views' tests
// show where it opens; these show what it holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drivemend/core/fill_text.h"
#include "drivemend/safety/journaled_session.h"
#include "drivemend/safety_menu/menu.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/timer_clock.h"
#include "scripted_host.h"
#include "test_machine.h"

namespace drivemend::test {
namespace {

using Entries = std::vector<std::pair<std::string, bool>>;

// The window as the programs build it: every run it starts is journaled,
// and the menu undoes through the machine itself.
class UndoMenuTest : public ::testing::Test {
 protected:
  void load() {
    {
      WorkingDirectory cwd(workDir.path());
      form = std::make_unique<ui::frmMain>(journaled.platform(), host);
      // The entries and messages below are checked in English; the other
      // languages are checked at the end.
      form->setLanguage(language);
      form->onRunStart = journaled.runStarts();
      form->Form_Load();
    }
    clock = std::make_unique<ui::TimerClock>(std::vector<ui::Timer*>{&form->Timer1, &form->Timer2, &form->Timer10});
    menu = std::make_unique<safety_menu::Menu>(*form, m.platform(), journaled.journal(), host);
  }
  void scan() {
    form->Command1.click();
    for (int guard = 0; form->isScanning() && guard < 100000; ++guard) clock->advance(10);
    ASSERT_FALSE(form->isScanning()) << "the scan did not end";
  }
  Entries open() {
    Entries entries;
    for (const safety_menu::Entry& e : menu->open())
      if (e.item != safety_menu::Item::Language) entries.emplace_back(e.caption, e.enabled);
    return entries;
  }
  const ShownMessage& lastMessage() const { return host.messages.back(); }

  ui::Language language = ui::Language::English;
  TestMachine m;
  TempDir workDir;
  ScriptedHost host;
  safety::JournaledSession journaled{m.platform(), nullptr};
  std::unique_ptr<ui::frmMain> form;
  std::unique_ptr<ui::TimerClock> clock;
  std::unique_ptr<safety_menu::Menu> menu;
};

TEST_F(UndoMenuTest, BeforeAnyRunThereIsNothingToUndoAndNoHistory) {
  load();
  EXPECT_EQ((Entries{{"Nothing to undo", false}, {"Show history", true}}), open());
  menu->choose(safety_menu::Item::Undo);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front().prompt;
  menu->choose(safety_menu::Item::History);
  ASSERT_EQ(1u, host.messages.size());
  EXPECT_EQ("No run has been journaled yet.", lastMessage().prompt);
  EXPECT_EQ(ui::msgbox::OkOnly, lastMessage().buttons);
  EXPECT_EQ("History", lastMessage().title);
}

// The scan's run is still open when the menu opens: it is ended then, so
// that the scan just seen is the one offered. Undo asks first; a "No"
// leaves the drive as the scan left it.
TEST_F(UndoMenuTest, UndoOfAScanAsksThenPutsTheDriveAndTheListsBack) {
  m.folder('E', "Фото", attr::Hidden);  // outside the code page: renamed
  m.file('E', "Фото/pic.jpg", "p");
  m.file('E', "notes.txt", "n", attr::Hidden | attr::System);
  load();
  scan();
  const std::string original = TestMachine::path('E', "Фото");
  ASSERT_FALSE(m.exists('E', "Фото"));
  ASSERT_EQ(0u, m.attributes('E', "notes.txt") & attr::Hidden);
  const std::vector<std::string> afterScan = form->List1.items();
  ASSERT_EQ(0, std::count(afterScan.begin(), afterScan.end(), original));

  EXPECT_EQ((Entries{{"Undo last scan of E:", true}, {"Show history", true}}), open());
  host.messages.clear();
  host.answers = {ui::msgbox::No};
  menu->choose(safety_menu::Item::Undo);
  ASSERT_EQ(1u, host.messages.size());
  EXPECT_EQ(ui::msgbox::YesNo, lastMessage().buttons);
  EXPECT_EQ("Undo", lastMessage().title);
  EXPECT_NE(std::string::npos, lastMessage().prompt.find("Put E: back as it was before the scan")) << lastMessage().prompt;
  EXPECT_FALSE(m.exists('E', "Фото"));

  EXPECT_EQ((Entries{{"Undo last scan of E:", true}, {"Show history", true}}), open());
  host.messages.clear();
  host.answers = {ui::msgbox::Yes};
  menu->choose(safety_menu::Item::Undo);
  ASSERT_EQ(2u, host.messages.size());
  EXPECT_EQ(ui::msgbox::OkOnly, lastMessage().buttons);
  EXPECT_EQ("Undo", lastMessage().title);
  EXPECT_NE(std::string::npos, lastMessage().prompt.find("changes taken back on E:.")) << lastMessage().prompt;
  EXPECT_TRUE(m.isFolder('E', "Фото"));
  EXPECT_NE(0u, m.attributes('E', "notes.txt") & attr::Hidden);
  // The folder list shows the folder at its name again, as a click on the
  // drive's row would.
  const std::vector<std::string> afterUndo = form->List1.items();
  EXPECT_EQ(1, std::count(afterUndo.begin(), afterUndo.end(), original));

  EXPECT_EQ((Entries{{"Nothing to undo", false}, {"Show history", true}}), open());
  menu->choose(safety_menu::Item::History);
  EXPECT_NE(std::string::npos, lastMessage().prompt.find("scan of E:")) << lastMessage().prompt;
  EXPECT_NE(std::string::npos, lastMessage().prompt.find("(undone)")) << lastMessage().prompt;
}

// While a scan runs, its run goes on and nothing can be undone; once it
// is stopped, the menu ends the run.
TEST_F(UndoMenuTest, DuringAScanUndoWaitsAndTheRunGoesOn) {
  m.file('E', "a.txt", "a", attr::Hidden);
  load();
  scan();
  m.file('E', "b.txt", "b", attr::Hidden);
  form->Command1.click();
  clock->advance(10);  // the root's files: b.txt is unhidden
  ASSERT_TRUE(form->isScanning());
  ASSERT_NE(nullptr, journaled.journal().current());

  EXPECT_EQ((Entries{{"Undo last scan of E:", false}, {"Show history", true}}), open());
  EXPECT_NE(nullptr, journaled.journal().current());
  host.messages.clear();
  host.answers = {ui::msgbox::Yes};
  menu->choose(safety_menu::Item::Undo);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front().prompt;
  EXPECT_EQ(0u, m.attributes('E', "a.txt") & attr::Hidden);

  form->Command1.click();  // Stop
  ASSERT_FALSE(form->isScanning());
  EXPECT_EQ((Entries{{"Undo last scan of E:", true}, {"Show history", true}}), open());
  EXPECT_EQ(nullptr, journaled.journal().current());
}

std::string say(ui::Text id, ui::Language language) { return std::string(ui::text(id, language)); }

// The languages are listed in their own names, the one spoken checked;
// choosing one makes the menu, its messages and the window speak it, and
// keeps it for the next start.
TEST_F(UndoMenuTest, ALanguageChosenInTheMenuIsSpokenAtOnceAndKept) {
  language = ui::Language::Kurdish;
  load();
  const std::vector<safety_menu::Entry> entries = menu->open();
  std::vector<std::pair<std::string, bool>> languages;
  for (const safety_menu::Entry& e : entries)
    if (e.item == safety_menu::Item::Language) languages.emplace_back(e.caption, e.checked);
  EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"کوردی", true}, {"English", false}, {"العربية", false}}),
            languages);
  EXPECT_EQ(say(ui::Text::LanguageMenu, ui::Language::Kurdish), menu->languagesCaption());

  const safety_menu::Entry arabic = entries.back();
  ASSERT_EQ(ui::Language::Arabic, arabic.language);
  menu->choose(arabic);
  EXPECT_EQ(ui::Language::Arabic, form->language());
  EXPECT_EQ(say(ui::Text::Title, ui::Language::Arabic), form->caption());
  EXPECT_TRUE(host.rightToLeft());
  EXPECT_EQ((Entries{{"لا يوجد ما يمكن التراجع عنه", false}, {"عرض السجل", true}}), open());
  EXPECT_EQ("اللغة", menu->languagesCaption());
  menu->choose(safety_menu::Item::History);
  EXPECT_EQ(say(ui::Text::NoHistory, ui::Language::Arabic), lastMessage().prompt);
  EXPECT_EQ(say(ui::Text::HistoryTitle, ui::Language::Arabic), lastMessage().title);
  EXPECT_EQ(ui::Language::Arabic, ui::loadLanguage(m.fs(), m.platform().env));

  for (const safety_menu::Entry& e : menu->open())
    if (e.item == safety_menu::Item::Language && e.language == ui::Language::English) menu->choose(e);
  EXPECT_FALSE(host.rightToLeft());
  EXPECT_EQ((Entries{{"Nothing to undo", false}, {"Show history", true}}), open());
  EXPECT_EQ(ui::Language::English, ui::loadLanguage(m.fs(), m.platform().env));
}

// Undo's entry, question and result, and the history, each in the
// window's language with its words in their places.
TEST_F(UndoMenuTest, UndoAndHistorySpeakTheWindowsLanguage) {
  for (ui::Language each : ui::kLanguages) {
    SCOPED_TRACE(std::string(ui::languageCode(each)));
    language = each;
    host.messages.clear();
    m.file('E', "notes.txt", "n", attr::Hidden | attr::System);
    load();
    scan();
    const std::string kind = say(ui::Text::KindScan, each);
    EXPECT_EQ((Entries{{fillText(say(ui::Text::UndoLast, each), {kind, "E:"}), true},
                       {say(ui::Text::ShowHistory, each), true}}),
              open());
    host.messages.clear();
    host.answers = {ui::msgbox::Yes};
    menu->choose(safety_menu::Item::Undo);
    ASSERT_EQ(2u, host.messages.size());
    const std::string counts = fillText(say(ui::Text::ChangeCounts, each), {"1", "0", "0", "0"});
    for (const ShownMessage& shown : host.messages) {
      EXPECT_EQ(say(ui::Text::UndoTitle, each), shown.title);
      EXPECT_EQ(std::string::npos, shown.prompt.find('%')) << shown.prompt;
    }
    EXPECT_NE(std::string::npos, host.messages[0].prompt.find("(" + counts + ")")) << host.messages[0].prompt;
    EXPECT_EQ(0u, host.messages[0].prompt.find(fillText(say(ui::Text::UndoQuestion, each), {"E:", kind}).substr(0, 8)))
        << host.messages[0].prompt;
    // The unhidden file, and the planted AutoRun.Inf folder and its attributes.
    EXPECT_EQ(fillText(say(ui::Text::ChangesTakenBack, each), {"3", "E:"}), host.messages[1].prompt);
    EXPECT_EQ(ui::readsRightToLeft(each), host.rightToLeft());

    menu->choose(safety_menu::Item::History);
    const std::string history = lastMessage().prompt;
    EXPECT_EQ(say(ui::Text::HistoryTitle, each), lastMessage().title);
    EXPECT_NE(std::string::npos, history.find(fillText("%1 %2", {kind, "E:"}).substr(0, kind.size()))) << history;
    EXPECT_NE(std::string::npos, history.find(": " + counts + " " + say(ui::Text::RunUndone, each))) << history;
    EXPECT_EQ(std::string::npos, history.find('%')) << history;
  }
}

}  // namespace
}  // namespace drivemend::test
