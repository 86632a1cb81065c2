#pragma once
// How a list's rows are drawn: every row at the list's row height, and a
// row drawn once kept as its picture. Laying out a row's text is most of
// what a list's paint costs, and a scan paints the same file names in every
// folder, once a tick: a row whose text, state and size were drawn before,
// in the same font, colours and style, is copied from what it looked like
// then.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace drivemend::gui_qt {

class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  // Every row has this height, whatever height the font that stands in
  // for the window's own would ask for: the drive icons beside the drive
  // list are placed row by row at exactly that pitch.
  void setRowHeight(int height) { m_height = height; }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // Everything a row's look depends on besides its own text, state and
  // size; the kept rows go when any of it changes.
  struct Look {
    const QStyle* style = nullptr;
    qint64 palette = 0;
    QRgb background = 0;
    QFont font;
    qreal ratio = 1;
    int layout = 0;  // features, alignment, elision, direction
    bool operator==(const Look& o) const {
      return style == o.style && palette == o.palette && background == o.background && font == o.font &&
             ratio == o.ratio && layout == o.layout;
    }
  };
  struct RowKey {
    QString text;
    int state;
    QSize size;
    bool operator==(const RowKey& o) const { return state == o.state && size == o.size && text == o.text; }
  };
  friend size_t qHash(const RowKey& key, size_t seed) noexcept {
    return qHashMulti(seed, key.text, key.state, key.size.width(), key.size.height());
  }

  int m_height = 13;
  mutable Look m_look;
  mutable QHash<RowKey, QPixmap> m_rows;
};

}  // namespace drivemend::gui_qt
