// The window's offer to scan a drive as it is plugged in (ui::ArrivalOffer),
// on the window itself over drives that come and go through the drive
// table: off, nothing is asked; on, one question naming the drive, and Yes
// scans it as the Scan button does; a drive that arrives during a scan is
// asked about once the scan has ended. The setting lives in drivemend.conf
// beside the access code, and neither drops the other.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drivemend/core/access_code.h"
#include "drivemend/core/settings.h"
#include "drivemend/safety/journaled_session.h"
#include "drivemend/safety_menu/menu.h"
#include "drivemend/ui/arrival_offer.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/timer_clock.h"
#include "scripted_host.h"
#include "test_machine.h"

namespace drivemend::test {
namespace {

const DriveSpec kFirst{'E', "removable"};
const DriveSpec kStick{'F', "removable", "STICK"};

class ArrivalOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m.folder('E', "Docs");
    WorkingDirectory cwd(workDir.path());
    form = std::make_unique<ui::frmMain>(platform, host);
    // The questions and the menu in the words the tests look for.
    form->setLanguage(ui::Language::English);
    form->Form_Load();
    clock = std::make_unique<ui::TimerClock>(std::vector<ui::Timer*>{&form->Timer1, &form->Timer2, &form->Timer10});
  }
  void finishScan() {
    for (int guard = 0; form->isScanning() && guard < 100000; ++guard) clock->advance(10);
    ASSERT_FALSE(form->isScanning()) << "the scan did not end";
  }
  void plugInStick() {
    m.setDrives({kFirst, kStick});
    m.folder('F', "Photos");
    m.file('F', "Photos.lnk", "L");
  }
  std::vector<std::string> questions() const {
    std::vector<std::string> out;
    for (const ShownMessage& shown : host.messages)
      if (shown.buttons == ui::msgbox::YesNo) out.push_back(shown.prompt);
    return out;
  }

  TestMachine m{{kFirst}};
  Platform platform = m.platform();
  TempDir workDir;
  ScriptedHost host;
  std::unique_ptr<ui::frmMain> form;
  std::unique_ptr<ui::TimerClock> clock;
};

TEST_F(ArrivalOfferTest, OffByDefaultADriveArrivesAndNothingIsAsked) {
  ui::ArrivalOffer offer(*form, host);
  EXPECT_FALSE(offer.on());
  plugInStick();
  offer.check();
  EXPECT_TRUE(questions().empty());
  EXPECT_FALSE(form->isScanning());
}

TEST_F(ArrivalOfferTest, OnANewDriveIsAskedAboutOnceAndNoLeavesItAlone) {
  ui::ArrivalOffer offer(*form, host);
  ASSERT_TRUE(offer.setOn(true));
  offer.check();
  // The drive that was in already is not offered.
  EXPECT_TRUE(questions().empty());
  plugInStick();
  host.answers = {ui::msgbox::No};
  offer.check();
  offer.check();
  ASSERT_EQ(1u, questions().size());
  EXPECT_NE(std::string::npos, questions()[0].find("F: [STICK]")) << questions()[0];
  EXPECT_FALSE(form->isScanning());
  EXPECT_TRUE(m.exists('F', "Photos.lnk"));

  // Pulled and put in again: a new arrival, asked about again.
  m.setDrives({kFirst});
  offer.check();
  plugInStick();
  offer.check();
  EXPECT_EQ(2u, questions().size());
}

TEST_F(ArrivalOfferTest, YesSelectsTheDriveAndScansItAsTheScanButtonDoes) {
  ui::ArrivalOffer offer(*form, host);
  ASSERT_TRUE(offer.setOn(true));
  plugInStick();
  host.answers = {ui::msgbox::Yes};
  offer.check();
  ASSERT_EQ(1u, questions().size());
  ASSERT_TRUE(form->isScanning());
  EXPECT_EQ('f', form->Drive1.drive().at(0));
  finishScan();
  EXPECT_FALSE(m.exists('F', "Photos.lnk"));
  EXPECT_TRUE(m.isFolder('F', "Photos"));
}

TEST_F(ArrivalOfferTest, ADriveThatArrivesDuringAScanIsAskedAboutWhenItEnds) {
  ui::ArrivalOffer offer(*form, host);
  ASSERT_TRUE(offer.setOn(true));
  form->Command1.click();
  ASSERT_TRUE(form->isScanning());
  plugInStick();
  offer.check();
  EXPECT_TRUE(questions().empty());
  finishScan();
  offer.check();
  ASSERT_EQ(1u, questions().size());
  EXPECT_NE(std::string::npos, questions()[0].find("F: [STICK]"));
}

TEST_F(ArrivalOfferTest, ADriveThatArrivesAndLeavesDuringAScanIsNotAskedAbout) {
  ui::ArrivalOffer offer(*form, host);
  ASSERT_TRUE(offer.setOn(true));
  form->Command1.click();
  plugInStick();
  offer.check();
  m.setDrives({kFirst});
  offer.check();
  finishScan();
  offer.check();
  EXPECT_TRUE(questions().empty());
}

TEST_F(ArrivalOfferTest, TheSettingIsRememberedBesideTheAccessCode) {
  ASSERT_TRUE(AccessCode::store(platform.fs, platform.env, "123"));
  {
    ui::ArrivalOffer offer(*form, host);
    ASSERT_TRUE(offer.setOn(true));
  }
  ui::ArrivalOffer reopened(*form, host);
  EXPECT_TRUE(reopened.on());
  EXPECT_TRUE(AccessCode::load(platform.fs, platform.env).matches("123"));
  // A new code keeps the offer's line too.
  ASSERT_TRUE(AccessCode::store(platform.fs, platform.env, "456"));
  EXPECT_TRUE(ui::ArrivalOffer(*form, host).on());
  EXPECT_TRUE(AccessCode::load(platform.fs, platform.env).matches("456"));
}

TEST_F(ArrivalOfferTest, TheMenuShowsTheSettingTickedAsItIsAndTurnsIt) {
  safety::JournaledSession journaled{m.platform(), nullptr};
  safety_menu::Menu menu(*form, m.platform(), journaled.journal(), host);
  const auto offerEntry = [&] {
    for (const safety_menu::Entry& e : menu.open())
      if (e.item == safety_menu::Item::OfferArrivals) return e;
    return safety_menu::Entry{safety_menu::Item::Undo, "", false};
  };
  // Without an offer (the command line's window) there is no such entry.
  EXPECT_EQ(safety_menu::Item::Undo, offerEntry().item);

  ui::ArrivalOffer offer(*form, host);
  menu.setArrivalOffer(&offer);
  safety_menu::Entry entry = offerEntry();
  ASSERT_EQ(safety_menu::Item::OfferArrivals, entry.item);
  EXPECT_EQ("Offer to scan drives as they are plugged in", entry.caption);
  EXPECT_TRUE(entry.checkable);
  EXPECT_FALSE(entry.checked);
  menu.choose(safety_menu::Item::OfferArrivals);
  EXPECT_TRUE(offer.on());
  EXPECT_TRUE(offerEntry().checked);
  EXPECT_EQ("1", readSetting(platform.fs, platform.env, ui::kOfferArrivalsKey).value_or(""));
  menu.choose(safety_menu::Item::OfferArrivals);
  EXPECT_FALSE(offer.on());
  EXPECT_EQ("0", readSetting(platform.fs, platform.env, ui::kOfferArrivalsKey).value_or(""));
  EXPECT_TRUE(host.messages.empty());
}

struct SettingCase {
  const char* before;
  const char* after;
};

// On the file itself: a key is set where it stands, every other line kept.
TEST(SettingsFileTest, ASettingIsSetWhereItStandsAndEveryOtherLineIsKept) {
  const SettingCase cases[] = {
      {"", "k=v\n"},
      {"a=1\n", "a=1\nk=v\n"},
      {"a=1\nk=old\nb=2\n", "a=1\nk=v\nb=2\n"},
      {"a=1\r\nk=old\r\n", "a=1\nk=v\n"},
      {"a=1", "a=1\nk=v\n"},
      // A key that only begins like another is another key.
      {"kk=1\n", "kk=1\nk=v\n"},
      {"k=1\nk=2\n", "k=v\n"},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.before);
    TestMachine m({kFirst});
    Platform platform = m.platform();
    if (*c.before) {
      ASSERT_TRUE(platform.fs.writeFile(settingsPath(platform.env), c.before));
    }
    ASSERT_TRUE(storeSetting(platform.fs, platform.env, "k", "v"));
    EXPECT_EQ(c.after, platform.fs.readFile(settingsPath(platform.env)).valueOr(""));
    EXPECT_EQ("v", readSetting(platform.fs, platform.env, "k").value_or(""));
  }
  TestMachine m({kFirst});
  Platform platform = m.platform();
  ASSERT_TRUE(platform.fs.writeFile(settingsPath(platform.env), "kk=1\n"));
  EXPECT_FALSE(readSetting(platform.fs, platform.env, "k"));
}

}  // namespace
}  // namespace drivemend::test
