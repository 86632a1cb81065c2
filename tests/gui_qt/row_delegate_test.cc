// A list row copied from the picture kept of it looks exactly as the row
// drawn in place, and a kept picture never outlives what it showed.

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include "drivemend/gui_qt/row_delegate.h"

namespace drivemend::test {
namespace {

constexpr QSize kCanvas(160, 60);
// Off the canvas's origin, as rows lie inside a list.
constexpr QRect kRow(7, 23, 120, 14);

struct RowCase {
  const char* name;
  QString text;
  QStyle::State state;
};

// The row painted over the list's own background, by the delegate given.
QImage painted(QListWidget& list, QStyledItemDelegate& delegate, const RowCase& c) {
  QPixmap canvas(kCanvas);
  canvas.fill(list.viewport()->palette().color(list.viewport()->backgroundRole()));
  QPainter p(&canvas);
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.widget = &list;
  option.rect = kRow;
  option.state = c.state;
  option.font = list.font();
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = Qt::ElideNone;
  list.item(0)->setText(c.text);
  delegate.paint(&p, option, list.model()->index(0, 0));
  p.end();
  return canvas.toImage();
}

const RowCase kCases[] = {
    {"plain", "photo 12.jpg", QStyle::State_Enabled | QStyle::State_Active},
    {"selected", "photo 12.jpg", QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected},
    {"selected with focus", "photo 12.jpg",
     QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected | QStyle::State_HasFocus},
    {"selected, window inactive", "photo 12.jpg", QStyle::State_Enabled | QStyle::State_Selected},
    {"disabled", "photo 12.jpg", QStyle::State_Active},
    {"wider than the row", QString(40, QLatin1Char('W')), QStyle::State_Enabled | QStyle::State_Active},
    {"right to left", QString::fromUtf8("فايلهكان چاك بوونهوه"), QStyle::State_Enabled | QStyle::State_Active},
};

TEST(RowDelegateTest, AKeptRowLooksExactlyAsTheRowDrawnInPlace) {
  QListWidget list;
  list.addItem(QString());
  QStyledItemDelegate inPlace;
  gui_qt::RowDelegate kept(&list);
  for (const RowCase& c : kCases) {
    const QImage expected = painted(list, inPlace, c);
    EXPECT_EQ(expected, painted(list, kept, c)) << c.name << ": drawn the first time";
    EXPECT_EQ(expected, painted(list, kept, c)) << c.name << ": copied from the kept picture";
  }
}

TEST(RowDelegateTest, AKeptRowFollowsTheListsColoursAndFont) {
  QListWidget list;
  list.addItem(QString());
  QStyledItemDelegate inPlace;
  gui_qt::RowDelegate kept(&list);
  const RowCase c = kCases[1];
  const QImage before = painted(list, kept, c);

  QPalette palette = list.palette();
  palette.setColor(QPalette::Highlight, Qt::darkGreen);
  palette.setColor(QPalette::Base, Qt::yellow);
  list.setPalette(palette);
  const QImage recoloured = painted(list, kept, c);
  EXPECT_NE(before, recoloured);
  EXPECT_EQ(painted(list, inPlace, c), recoloured);

  QFont font = list.font();
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  list.setFont(font);
  const QImage refonted = painted(list, kept, c);
  EXPECT_NE(recoloured, refonted);
  EXPECT_EQ(painted(list, inPlace, c), refonted);
}

}  // namespace
}  // namespace drivemend::test
