// The window's host check in words: "Check this PC", the question after a
// scan whose payload this PC runs too, and the removal once the user says
// yes, over a PC held in memory.

#include <gtest/gtest.h>

#include "drivemend/safety/host_offer.h"
#include "drivemend/safety/journaled_session.h"
#include "drivemend/safety/offers.h"
#include "drivemend/safety_menu/menu.h"
#include "memory_pc.h"
#include "safety_fixture.h"
#include "shell_link_writer.h"

namespace drivemend::test {
namespace {

// The path stands without its hive, so it serves both as a key's path beside "HKCU" and, after
// "HKCU\", as part of the text a finding shows. Its end matters: MemoryPc::collect() lists only
// values whose key ends in \Run or \RunOnce.
const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Nothing runs this; it is only file content. What counts is whether the stick's file and the PC's
// file hold the same bytes.
const std::string kWorm = "var w = new ActiveXObject('WScript.Shell'); // to every stick";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One offer goes through three states in order: a PC with nothing planted, a planted value with
// its script, and the PC after the removal. Each step builds on what the one before left behind.
TEST(HostOfferTest, CheckThisPcTellsWhatItFoundAndRemovesItOnlyWhenAsked) {
  TestMachine m({DriveSpec('C', "fixed")});
  MemoryPc pc;
  // The offer gets two halves of one PC: files come from the TestMachine, registry values from the
  // MemoryPc. Neither knows of the other, so a test has to plant a path in both.
  safety::HostOffer offer(m.platform(), pc, safety_menu::hostWordsIn(ui::Language::English));
  ASSERT_TRUE(offer.available());
  safety::HostQuestion q = offer.checkNow();
  EXPECT_FALSE(q.ask);
  EXPECT_TRUE(has(q.text, "Nothing on this PC re-infects sticks")) << q.text;
  EXPECT_EQ("Nothing to remove.", offer.removeAsked());

  m.file('C', "Users/ana/AppData/Roaming/x.vbs", kWorm);
  // The command must name the very file planted above, C:\Users\ana\AppData\Roaming\x.vbs; the
  // removal below is expected to deal with both the value and the script.
  pc.set({"HKCU", 0, kRun}, "Updater", regText("wscript.exe //B C:\\Users\\ana\\AppData\\Roaming\\x.vbs"));
  q = offer.checkNow();
  // Fatal on failure, as the removal below means nothing without a finding to act on.
  ASSERT_TRUE(q.ask);
  EXPECT_TRUE(has(q.text, "suspicious: HKCU\\" + kRun + " [Updater]: wscript.exe runs")) << q.text;
  EXPECT_TRUE(has(q.text, "Undo puts it all back.")) << q.text;
  EXPECT_TRUE(pc.get({"HKCU", 0, kRun}, "Updater")) << "asking removes nothing";
  const std::string done = offer.removeAsked();
  EXPECT_TRUE(has(done, "removed: HKCU\\" + kRun + " [Updater]")) << done;
  EXPECT_TRUE(has(done, "quarantined: C:\\Users\\ana\\AppData\\Roaming\\x.vbs")) << done;
  EXPECT_FALSE(pc.get({"HKCU", 0, kRun}, "Updater"));
  EXPECT_EQ("Nothing to remove.", offer.removeAsked()) << "a removal is asked for again each time";
  // The window's undo menu offers the removal back.
  safety::OfferWords words;
  words.undoLastHost = "Undo last removal from this PC";
  words.hostQuestion = "Put back what was removed on %1? (%2)";
  // The undo gets the file system and the program folder, not the offer, so it has to find the
  // removal from what was stored there. One value and one file were planted and no process, hence
  // removed 1, quarantined 1 and ended 0.
  const safety::UndoOffer undo = safety::lastUndoOffer(m.fs(), m.platform().env.programFolder(), words);
  EXPECT_TRUE(undo.available);
  EXPECT_EQ("Undo last removal from this PC", undo.caption);
  EXPECT_TRUE(has(undo.question, "ended 0, removed 1, quarantined 1, settings 0")) << undo.question;
}

// In the window's language, the finding's class and reason are said in it
// too; the registry's names and the paths stay as they are.
TEST(HostOfferTest, TheFindingsAreSaidInTheWindowsLanguage) {
  const struct {
    ui::Language language;
    const char* reason;  // what the reason of the planted value begins with
  } cases[] = {
      {ui::Language::English, "suspicious: HKCU\\" "Software\\Microsoft\\Windows\\CurrentVersion\\Run [Updater]: wscript.exe runs C:\\Users\\ana\\AppData\\Roaming\\x.vbs from %APPDATA%"},
      {ui::Language::Arabic, "مشبوه: HKCU\\" "Software\\Microsoft\\Windows\\CurrentVersion\\Run [Updater]: يشغّل wscript.exe الملف C:\\Users\\ana\\AppData\\Roaming\\x.vbs من %APPDATA%"},
      {ui::Language::Kurdish, "گومانلێکراو: HKCU\\" "Software\\Microsoft\\Windows\\CurrentVersion\\Run [Updater]: wscript.exe فایلی C:\\Users\\ana\\AppData\\Roaming\\x.vbs دەخاتە کار لە %APPDATA%ەوە"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ui::languageCode(c.language)));
    // A new machine and PC for each language, so that no finding or journal of one case reaches
    // the next.
    TestMachine m({DriveSpec('C', "fixed")});
    MemoryPc pc;
    m.file('C', "Users/ana/AppData/Roaming/x.vbs", kWorm);
    pc.set({"HKCU", 0, kRun}, "Updater", regText("wscript.exe //B C:\\Users\\ana\\AppData\\Roaming\\x.vbs"));
    safety::HostOffer offer(m.platform(), pc, safety_menu::hostWordsIn(c.language));
    const safety::HostQuestion q = offer.checkNow();
    ASSERT_TRUE(q.ask);
    EXPECT_TRUE(has(q.text, c.reason)) << q.text;
  }
}

// Both cases plant the same file name and the same Run value; only the script's bytes differ. The
// second is two characters longer, still a valid script, and must not count as the stick's
// payload.
TEST(HostOfferTest, AfterAScanItAsksOnlyWhenThePcRunsTheSticksPayload) {
  const struct {
    const char* what;
    std::string planted;  // under Run, in %APPDATA%
    bool ask;
  } cases[] = {
      {"the same script", kWorm, true},
      {"another script of that name", kWorm + "//", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine m({DriveSpec('E'), DriveSpec('C', "fixed")});
    m.folder('E', "sys", attr::Hidden);
    m.file('E', "sys/x.js", kWorm, attr::Hidden);
    ShellLinkSpec s;
    // The spec is never written out as a .lnk here; it only supplies the target and arguments for
    // the note below. The relative sys\x.js, taken from the shortcut's folder E:\, leads to the
    // payload E:\sys\x.js.
    s.localBasePath = "C:\\Windows\\System32\\wscript.exe";
    s.arguments = "//B sys\\x.js";
    // The stick's shortcut, deleted by a scan (as the window's journal
    // would have it).
    const std::vector<safety::DeletedShortcut> shortcuts = {
        {"E:\\Photos.lnk", safety::ShortcutNote{true, *s.localBasePath, *s.arguments, "", ""}}};
    m.file('C', "Users/ana/AppData/Roaming/x.js", c.planted);
    MemoryPc pc;
    pc.set({"HKCU", 0, kRun}, "js", regText("wscript.exe //B C:\\Users\\ana\\AppData\\Roaming\\x.js"));
    safety::HostOffer offer(m.platform(), pc, safety_menu::hostWordsIn(ui::Language::English));
    const safety::HostQuestion q = offer.afterScan(shortcuts);
    EXPECT_EQ(c.ask, q.ask) << q.text;
    // Without a question there must be nothing left to confirm either: a removal asked for anyway
    // leaves the value in place.
    if (!c.ask) {
      EXPECT_EQ("Nothing to remove.", offer.removeAsked());
      EXPECT_TRUE(pc.get({"HKCU", 0, kRun}, "js"));
      continue;
    }
    EXPECT_TRUE(has(q.text, "The stick is clean, but this PC will infect it again")) << q.text;
    EXPECT_TRUE(has(q.text, "HKCU\\" + kRun + " [js]")) << q.text;
    // The returned text is not looked at; the checks below go by what is left in the registry and
    // on both drives.
    offer.removeAsked();
    EXPECT_FALSE(pc.get({"HKCU", 0, kRun}, "js"));
    EXPECT_FALSE(m.exists('C', "Users/ana/AppData/Roaming/x.js"));
    EXPECT_TRUE(m.exists('E', "sys/x.js")) << "the stick is the scan's business";
  }
}

// The PC has a Run value that starts a script, yet neither an empty list nor a shortcut whose note
// could not be read gives a payload to compare, so no question may follow.
TEST(HostOfferTest, NoPayloadNoQuestion) {
  TestMachine m({DriveSpec('C', "fixed")});
  MemoryPc pc;
  pc.set({"HKCU", 0, kRun}, "x", regText("wscript.exe //B C:\\Users\\ana\\AppData\\Roaming\\x.vbs"));
  safety::HostOffer offer(m.platform(), pc, safety_menu::hostWordsIn(ui::Language::English));
  EXPECT_FALSE(offer.afterScan({}).ask);
  EXPECT_FALSE(offer.afterScan({{"C:\\a.lnk", safety::ShortcutNote{false, "", "", "", "unreadable"}}}).ask);
}

}  // namespace
}  // namespace drivemend::test
