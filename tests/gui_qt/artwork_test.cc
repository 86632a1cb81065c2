// The pictures drawn in code: the sizes the window was laid out for, and
// the colours that tie them to the controls they sit in.

#include <QImage>

#include "drivemend/gui_qt/artwork.h"
#include "drivemend/ui/artwork.h"
#include "gui_fixture.h"

namespace drivemend::test {
namespace {

TEST(ArtworkTest, EveryPictureHasItsSize) {
  const struct {
    const char* name;
    QSize size;
  } pictures[] = {
      {"skin", {807, 483}},         {"skin-right", {8, 483}},     {"banner", {586, 26}},
      {"please-wait", {157, 42}},   {"drive-hdd", {22, 13}},      {"drive-cd", {22, 13}},
      {"drive-removable", {22, 13}}, {"icon", {32, 32}},
  };
  for (const auto& p : pictures) EXPECT_EQ(p.size, gui_qt::picture(p.name).size()) << p.name;
  EXPECT_TRUE(gui_qt::picture("").isNull());
  EXPECT_TRUE(gui_qt::picture("no-such-picture").isNull());
}

TEST(ArtworkTest, DriveIconsSitOnTheDriveListsGreenAndDiffer) {
  const QColor listGreen(0xE1, 0xFF, 0xA4);
  QList<QImage> icons;
  for (const char* name : {"drive-hdd", "drive-cd", "drive-removable"}) {
    const QImage image = gui_qt::picture(name).toImage();
    EXPECT_EQ(listGreen, QColor(image.pixel(0, 0))) << name;
    EXPECT_EQ(listGreen, QColor(image.pixel(21, 12))) << name;
    for (const QImage& other : icons) EXPECT_NE(other, image) << name;
    icons << image;
  }
}

TEST(ArtworkTest, SkinHasBlueTitleTealTabAndBodyAndItsOwnRightEdge) {
  const QImage skin = gui_qt::picture("skin").toImage();
  const QColor title(skin.pixel(400, 10));
  EXPECT_GT(title.blue(), 200);
  EXPECT_LT(title.red(), 0x94);
  EXPECT_EQ(title.red(), title.green());
  EXPECT_EQ(QColor(0x5C, 0x96, 0xA7), QColor(skin.pixel(12, 12)));  // the tab behind the small icon
  EXPECT_EQ(QColor(0x8E, 0xB5, 0xBB), QColor(skin.pixel(400, 200)));  // the body
  // The right edge is the skin's own last columns, title strip and frame.
  const QImage edge = gui_qt::picture("skin-right").toImage();
  for (int y : {0, 10, 23, 200, 470, 482}) EXPECT_EQ(skin.pixel(807 - 8 + 7, y), edge.pixel(7, y)) << y;
}

// The notice in each language: the same size, the same blue band and
// white frame, each with its own words in white.
TEST(ArtworkTest, ThePleaseWaitNoticeIsDrawnAlikeInEachLanguage) {
  QList<QImage> notices;
  for (ui::Language language : ui::kLanguages) {
    const std::string name = ui::pleaseWaitPicture(language);
    const QImage image = gui_qt::picture(name).toImage();
    ASSERT_EQ(QSize(157, 42), image.size()) << name;
    EXPECT_EQ(QColor(Qt::white), QColor(image.pixel(2, 2))) << name;
    EXPECT_EQ(QColor(Qt::white), QColor(image.pixel(154, 39))) << name;
    EXPECT_GT(QColor(image.pixel(6, 6)).blue(), 200) << name;
    int white = 0;
    for (int y = 6; y < 36; ++y)
      for (int x = 6; x < 151; ++x) white += QColor(image.pixel(x, y)) == QColor(Qt::white);
    EXPECT_GT(white, 40) << name << ": its words";
    for (const QImage& other : notices) EXPECT_NE(other, image) << name;
    notices << image;
  }
  EXPECT_EQ(gui_qt::picture("please-wait").toImage(), notices.front()) << "Kurdish, as ever";
}

TEST(ArtworkTest, WindowIconsComeInBothSizes) {
  const QIcon icon = gui_qt::windowIcon();
  EXPECT_EQ(QSize(32, 32), icon.actualSize(QSize(32, 32)));
  EXPECT_EQ(QSize(16, 16), icon.pixmap(QSize(16, 16)).size());
  EXPECT_FALSE(gui_qt::renamedFoldersIcon().isNull());
  // The folder is yellow.
  const QImage big = icon.pixmap(QSize(32, 32)).toImage();
  const QColor folder(big.pixel(6, 20));
  EXPECT_GT(folder.red(), 200);
  EXPECT_GT(folder.green(), 150);
  EXPECT_LT(folder.blue(), 120);
}

}  // namespace
}  // namespace drivemend::test
