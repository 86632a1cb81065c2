#include "drivemend/gui_qt/row_delegate.h"

#include <cmath>
#include <optional>

#include <QAbstractItemView>
#include <QPainter>

namespace drivemend::gui_qt {

namespace {

// A list shows a few dozen rows at a time: more than that kept is a list
// that scrolled through many, and they are dropped.
constexpr qsizetype kKeptRows = 64;

// The colour the view's rows lie on, when it is one plain colour the view
// fills itself with; otherwise a row is drawn in place.
std::optional<QColor> rowBackground(const QStyleOptionViewItem& option) {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  if (!view || !view->viewport() || !view->viewport()->autoFillBackground()) return std::nullopt;
  const QWidget* viewport = view->viewport();
  const QBrush brush = viewport->palette().brush(viewport->backgroundRole());
  if (brush.style() != Qt::SolidPattern || !brush.isOpaque()) return std::nullopt;
  return brush.color();
}

}  // namespace

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_height);
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem row = option;
  initStyleOption(&row, index);
  const std::optional<QColor> background = rowBackground(row);
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QTransform& at = painter->deviceTransform();
  // Kept only where a copy gives the very same pixels: a plain text row on
  // a plain background, placed on whole pixels.
  const bool plain = !(row.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) &&
                     row.backgroundBrush.style() == Qt::NoBrush;
  const bool whole = at.type() <= QTransform::TxTranslate && at.dx() == std::floor(at.dx()) &&
                     at.dy() == std::floor(at.dy()) && ratio == std::floor(ratio) && ratio >= 1;
  if (!background || !plain || !whole || row.rect.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  Look look;
  look.style = row.widget->style();
  look.palette = row.palette.cacheKey();
  look.background = background->rgba();
  look.font = row.font;
  look.ratio = ratio;
  look.layout = static_cast<int>(row.features) ^ (static_cast<int>(row.displayAlignment) << 8) ^
                (static_cast<int>(row.textElideMode) << 20) ^ (static_cast<int>(row.direction) << 24) ^
                (static_cast<int>(row.showDecorationSelected) << 28);
  if (!(look == m_look) || m_rows.size() >= kKeptRows) {
    m_rows.clear();
    m_look = look;
  }
  const RowKey key{row.text, static_cast<int>(row.state), row.rect.size()};
  auto kept = m_rows.constFind(key);
  if (kept == m_rows.constEnd()) {
    QPixmap picture(row.rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(*background);
    QPainter p(&picture);
    QStyleOptionViewItem atOrigin = option;
    atOrigin.rect.moveTo(0, 0);
    QStyledItemDelegate::paint(&p, atOrigin, index);
    p.end();
    kept = m_rows.insert(key, picture);
  }
  painter->drawPixmap(row.rect.topLeft(), *kept);
}

}  // namespace drivemend::gui_qt
