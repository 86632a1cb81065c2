// What both windows' views take from ui rather than work out themselves:
// the twips-to-pixels scale, where a window stands, the height of a list's
// rows, and how a list view reaches its model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivemend/ui/artwork.h"
#include "drivemend/ui/form2.h"
#include "drivemend/ui/form3.h"
#include "drivemend/ui/list_access.h"
#include "drivemend/ui/on_screen.h"
#include "drivemend/ui/scale.h"
#include "drivemend/ui/view_text.h"
#include "test_machine.h"
#include "window_fixture.h"

namespace drivemend::ui {
namespace {

// Controls that meet in twips meet on screen at any resolution: each edge
// is rounded, never the size, so no pixel gap or overlap opens between
// neighbours whose twips do not divide evenly.
TEST(ScaleTest, NeighboursThatMeetInTwipsMeetOnScreen) {
  struct Case {
    double dpi;
    Geometry left;
    Geometry right;
  };
  // Each left control's own left and width would round to one pixel less
  // or more than its neighbour's left.
  const Case cases[] = {
      {96, {7, 0, 7, 7}, {14, 0, 7, 7}},
      {96, {22, 270, 22, 4515}, {44, 270, 330, 4515}},
      {144, {2045, 240, 1335, 4575}, {3380, 240, 1335, 4575}},
  };
  for (const Case& c : cases) {
    const Scale scale(c.dpi, c.dpi);
    const PixelEdges a = scale.edges(c.left);
    const PixelEdges b = scale.edges(c.right);
    EXPECT_EQ(a.right, b.left) << c.dpi << " dpi, left at " << c.right.left;
    EXPECT_EQ(a.top, b.top) << c.dpi;
    EXPECT_EQ(a.bottom, b.bottom) << c.dpi;
  }
}

TEST(ScaleTest, PixelsGoBackToTheTwipsTheyCameFrom) {
  // 15 twips a pixel at 96 dpi, 10 at 144: a window moved by the user
  // writes back twips that give the very pixel it stands on.
  for (double dpi : {96.0, 120.0, 144.0}) {
    const Scale scale(dpi, dpi);
    for (int px : {0, 1, 7, 333, 1279}) {
      EXPECT_EQ(px, scale.x(scale.twipsX(px))) << dpi;
      EXPECT_EQ(px, scale.y(scale.twipsY(px))) << dpi;
    }
  }
  EXPECT_EQ(610, Scale(96, 96).x(9150));  // the main window's width
  EXPECT_EQ(915, Scale(144, 144).x(9150));
}

// Every picture the main window's models name, the skin to the drive
// icons its start-up sets, is one that both views can draw.
TEST(PictureKindTest, EveryPictureTheWindowNamesIsOneTheViewsDraw) {
  test::Window w({test::DriveSpec('E'), test::DriveSpec('F', "fixed"), test::DriveSpec('G', "cdrom")});
  frmMain& f = w.load();
  int named = 0;
  for (const Control* control : f.controls()) {
    const auto* picture = dynamic_cast<const Picture*>(control);
    if (!picture || picture->picture().empty()) continue;
    ++named;
    EXPECT_TRUE(pictureKind(picture->picture())) << control->name() << " shows " << picture->picture();
  }
  EXPECT_GE(named, 11);  // the skin, its edge, the banner, the notice, the icon, the drive icons
  EXPECT_FALSE(pictureKind("Skin"));
  EXPECT_FALSE(pictureKind(""));
}

int g_drawn = 0;
int drawAndCount(PictureKind kind, Language language) {
  ++g_drawn;
  return static_cast<int>(kind) + 1 + 100 * static_cast<int>(language);
}

TEST(PictureKindTest, EachPictureIsDrawnOnceAndKept) {
  const int skin = static_cast<int>(PictureKind::Skin) + 1;
  const int banner = static_cast<int>(PictureKind::Banner) + 1;
  EXPECT_EQ(skin, keptPicture("skin", drawAndCount));
  EXPECT_EQ(skin, keptPicture("skin", drawAndCount));
  EXPECT_EQ(1, g_drawn);
  EXPECT_EQ(0, keptPicture("no such picture", drawAndCount));
  EXPECT_EQ(1, g_drawn);
  EXPECT_EQ(banner, keptPicture("banner", drawAndCount));
  EXPECT_EQ(2, g_drawn);
  // The notice writes words: each language's is a picture of its own.
  const int wait = static_cast<int>(PictureKind::PleaseWait) + 1;
  EXPECT_EQ(wait + 100, keptPicture("please-wait.en", drawAndCount));
  EXPECT_EQ(wait + 200, keptPicture("please-wait.ar", drawAndCount));
  EXPECT_EQ(wait, keptPicture("please-wait.ckb", drawAndCount));
  EXPECT_EQ(wait + 100, keptPicture("please-wait.en", drawAndCount));
  EXPECT_EQ(5, g_drawn);
}

TEST(PictureKindTest, OnlyThePicturesThatWriteWordsComeInLanguages) {
  EXPECT_EQ(PictureKind::PleaseWait, pictureKind("please-wait"));
  for (Language language : kLanguages) {
    SCOPED_TRACE(std::string(languageCode(language)));
    EXPECT_EQ(PictureKind::PleaseWait, pictureKind(pleaseWaitPicture(language)));
    EXPECT_EQ(language, pictureLanguage(pleaseWaitPicture(language)));
  }
  EXPECT_EQ(kDefaultLanguage, pictureLanguage("please-wait"));
  EXPECT_FALSE(pictureKind("skin.en"));
  EXPECT_FALSE(pictureKind("please-wait.fr"));
  EXPECT_FALSE(pictureKind("please-wait."));
}

// The status glyph is the one control in the symbol font, and One File
// writes only letters the views can draw without it.
TEST(ViewTextTest, TheStatusGlyphIsInTheSymbolFontWhoseLettersTheViewsDraw) {
  test::Window w;
  w.machine.file('E', "x.lnk", "L", attr::Hidden);
  frmMain& f = w.load();
  for (const Control* control : f.controls())
    EXPECT_EQ(control == &f.Label7, writesInSymbolFont(*control)) << control->name();
  EXPECT_EQ(SymbolGlyph::Check, symbolGlyph('P'));
  EXPECT_EQ(SymbolGlyph::Cross, symbolGlyph('O'));
  EXPECT_EQ(SymbolGlyph::None, symbolGlyph('p'));
  for (const std::string typed : {"", "E:\\x.lnk"}) {
    f.Text1.setText(typed);
    f.Command2.click();
    ASSERT_EQ(1u, f.Label7.caption().size()) << typed;
    EXPECT_NE(SymbolGlyph::None, symbolGlyph(f.Label7.caption()[0])) << typed;
  }
}

TEST(ViewTextTest, AButtonShowsEveryAmpersandOfItsCaption) {
  struct Case {
    std::string caption;
    std::string shown;
  };
  const Case cases[] = {
      {"Scan", "Scan"},
      {"Fish & Chips", "Fish && Chips"},
      {"&&", "&&&&"},
      {"&", "&&"},
      {"\xD8\xB3&\xD9\x84", "\xD8\xB3&&\xD9\x84"},  // between two Arabic letters
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, literalCaption(c.caption)) << c.caption;
}

// A move the model already says to the pixel leaves its twips alone: a
// window placed by its model must not creep by the rounding of a round
// trip. Any other move is written back.
TEST(OnScreenTest, AMoveReachesTheModelOnlyWhenItsPixelChanged) {
  const Scale scale(96, 96);
  Form2 prompt;
  prompt.setLeft(1000);  // 66.7 pixels, shown at 67
  prompt.setTop(2500);
  EXPECT_EQ((PixelPoint{67, 167}), placeOnScreen(prompt, scale));
  followMove(prompt, scale, {67, 167});
  EXPECT_EQ(1000, prompt.left());
  EXPECT_EQ(2500, prompt.top());
  followMove(prompt, scale, {68, 167});
  EXPECT_EQ(1020, prompt.left());
  EXPECT_EQ(2500, prompt.top());
  followMove(prompt, scale, {68, 0});
  EXPECT_EQ(0, prompt.top());
}

TEST(OnScreenTest, ThePromptStandsWhereItIsPutTheRenamedFoldersCentred) {
  test::TestMachine machine;
  Platform platform = machine.platform();
  Form2 prompt;
  Form3 renamed(platform);
  const DialogLook promptLook = dialogLook(prompt);
  EXPECT_FALSE(promptLook.closeBox);
  EXPECT_FALSE(promptLook.centred);
  EXPECT_FALSE(promptLook.renamedFoldersIcon);
  const DialogLook renamedLook = dialogLook(renamed);
  EXPECT_TRUE(renamedLook.closeBox);
  EXPECT_TRUE(renamedLook.centred);
  EXPECT_TRUE(renamedLook.renamedFoldersIcon);
}

TEST(ListRowHeightTest, SmallFontsGetTheSmallRowOthersTheirFontsHeight) {
  const Font windowFont{"Microsoft Sans Serif", 8.25, false, Charset::Arabic};
  const Font largeWindowFont{"Microsoft Sans Serif", 12, false, Charset::Arabic};
  struct Case {
    const char* what;
    Font listFont;
    Font window;
    double dpi;
    int height;
    bool asksTheFont;
  };
  const Case cases[] = {
      {"own 8.25 pt", Font{"MS Sans Serif", 8.25}, windowFont, 96, 13, false},
      {"the window's 8.25 pt", Font{"", 14}, windowFont, 96, 13, false},
      {"smaller still", Font{"MS Sans Serif", 6}, largeWindowFont, 96, 13, false},
      {"8.25 pt at 144 dpi", Font{"MS Sans Serif", 8.25}, windowFont, 144, 20, false},
      {"own 9.75 pt", Font{"MS Sans Serif", 9.75}, windowFont, 96, 17, true},
      {"the window's 12 pt", Font{"", 8.25}, largeWindowFont, 96, 17, true},
  };
  for (const Case& c : cases) {
    Label list("List2", "");
    list.setFont(c.listFont);
    bool asked = false;
    const int height = listRowHeight(list, c.window, Scale(c.dpi, c.dpi), [&asked] {
      asked = true;
      return 16;
    });
    EXPECT_EQ(c.height, height) << c.what;
    EXPECT_EQ(c.asksTheFont, asked) << c.what;
  }
}

// A click of the user on the selected row runs the row's click again (the
// drive panel reopens a drive that way); the keyboard and a drag select,
// which raises nothing for the row already selected.
TEST(ListAccessTest, PressClicksTheSelectedRowAgainSelectDoesNot) {
  ListBox list("List2");
  list.setItems({"a:", "e:", "f:"});
  int clicks = 0;
  list.onClick = [&clicks] { ++clicks; };
  const ListAccess access = listAccess(list);
  access.select(1);
  access.select(1);
  EXPECT_EQ(1, clicks);
  access.press(1);
  EXPECT_EQ(2, clicks);
  EXPECT_EQ(1, access.index());
  EXPECT_EQ(list.items(), access.items());

  ASSERT_TRUE(access.top);
  access.setTop(2);
  EXPECT_EQ(2, list.topIndex());
  EXPECT_EQ(2, access.top());
  EXPECT_EQ(&list.onDblClick, access.onDblClick);
  EXPECT_EQ(&list.onMouseUp, access.onMouseUp);
}

}  // namespace
}  // namespace drivemend::ui
