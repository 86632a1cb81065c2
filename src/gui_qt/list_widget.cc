#include "drivemend/gui_qt/list_widget.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "drivemend/gui_qt/look.h"
#include "drivemend/gui_qt/row_delegate.h"

namespace drivemend::gui_qt {

ListWidget::ListWidget(ui::Control& control, ui::ListAccess access, const ViewContext& context, QWidget* parent)
    : QListWidget(parent),
      m_access(std::move(access)),
      m_binding(control, *this, context, [this](ui::Change what) { apply(what); }) {
  setItemDelegate(new RowDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideNone);
  setUniformItemSizes(true);
  // Scrolling to each row as it is selected asks the display server for the
  // geometry every time, and a scan selects every file of a folder in one
  // tick: the selected row is scrolled to once, when the burst is over.
  setAutoScroll(false);
  setAutoFillBackground(true);
  setFrameShape(QFrame::WinPanel);
  setFrameShadow(QFrame::Sunken);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  connect(this, &QListWidget::currentRowChanged, this, &ListWidget::currentMoved);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ListWidget::scrolled);
  // The view asks the display server where the pointer is at every scroll,
  // to find the row under it; a scan scrolls the lists at every tick, with
  // the pointer nowhere near them. Asked only while the pointer is over
  // the list, where that row can be. (The handler's other duty, fetching
  // more rows at the end, has nothing to do here: a list widget holds all
  // its rows.)
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
    const bool vertical = bar == verticalScrollBar();
    // By name: that is how the view connected them.
    disconnect(bar, SIGNAL(valueChanged(int)), this,
               vertical ? SLOT(verticalScrollbarValueChanged(int)) : SLOT(horizontalScrollbarValueChanged(int)));
    connect(bar, &QScrollBar::valueChanged, this, [this, vertical](int value) {
      if (!viewport()->underMouse()) return;
      if (vertical) verticalScrollbarValueChanged(value);
      else horizontalScrollbarValueChanged(value);
    });
  }
  m_binding.refresh();
}

void ListWidget::apply(ui::Change what) {
  switch (what) {
    case ui::Change::Items:
      applyItems();
      applyIndex();
      applyTop();
      noteIndexAndTop();
      break;
    case ui::Change::Index:
      // One kind of change for both: the selection and the first row. A
      // scan selects every file of a folder within one tick, and selecting
      // a row of the view costs far more than of the model: the rows are
      // shown once the tick is over, or as soon as the user reaches the
      // list.
      noteIndexAndTop();
      if (m_indexPending) break;
      m_indexPending = true;
      QMetaObject::invokeMethod(this, &ListWidget::showIndex, Qt::QueuedConnection);
      break;
    case ui::Change::Style: applyStyle(); break;
    default: break;
  }
}

void ListWidget::applyItems() {
  const std::vector<std::string>& items = m_access.items();
  // Rows appended one by one (a list being filled) only add theirs.
  bool appended = count() <= static_cast<int>(items.size());
  for (int i = 0; appended && i < count(); ++i) appended = item(i)->text() == qt(items[i]);
  if (!appended) clear();
  for (int i = count(); i < static_cast<int>(items.size()); ++i) addItem(qt(items[i]));
  executeDelayedItemsLayout();
}

void ListWidget::showIndex() {
  if (!m_indexPending) return;
  m_indexPending = false;
  m_binding.mirror([&] {
    if (m_access.index() != m_shownIndex) applyIndex();
    if (m_access.top && m_access.top() != m_shownTop) applyTop();
  });
  if (m_topLast) {
    // A first row set after the selection is where the list stands.
    m_scrollPending = false;
  } else {
    // The burst of selections is over already, and the model's own change
    // too: the row is brought into view now, and the model told where the
    // list then stands.
    scrollToCurrent(true);
  }
}

void ListWidget::noteIndexAndTop() {
  const int index = m_access.index();
  const int top = m_access.top ? m_access.top() : 0;
  if (index != m_seenIndex) m_topLast = false;
  if (top != m_seenTop) m_topLast = true;
  m_seenIndex = index;
  m_seenTop = top;
}

bool ListWidget::needsIndexShown(const QEvent* event) {
  // A paint shows what was shown before; the rows follow at once, since
  // the change that left them to show has already asked for it.
  return event->type() != QEvent::Paint && event->type() != QEvent::UpdateRequest &&
         event->type() != QEvent::MetaCall;
}

bool ListWidget::event(QEvent* event) {
  if (needsIndexShown(event)) showIndex();
  return QListWidget::event(event);
}

bool ListWidget::viewportEvent(QEvent* event) {
  if (needsIndexShown(event)) showIndex();
  return QListWidget::viewportEvent(event);
}

void ListWidget::applyIndex() {
  const int index = m_access.index();
  m_shownIndex = index;
  showSelection(index);
  // Selecting a row scrolls it into view, as the model's list would.
  if (index >= 0) scrollLater();
}

void ListWidget::scrollLater() {
  if (m_scrollPending) return;
  m_scrollPending = true;
  QTimer::singleShot(0, this, [this] { scrollToCurrent(false); });
}

void ListWidget::scrollToCurrent(bool tellNow) {
  if (!m_scrollPending) return;
  m_scrollPending = false;
  QListWidgetItem* row = currentItem();
  if (!row || !isVisible()) return;
  scrollToItem(row);
  if (!m_access.top || !m_access.setTop || m_access.top() == verticalScrollBar()->value()) return;
  if (tellNow) {
    m_access.setTop(verticalScrollBar()->value());
  } else {
    pushTopLater();
  }
}

void ListWidget::showSelection(int index) {
  if (currentRow() != index) setCurrentRow(index);
  const QList<QListWidgetItem*> selected = selectedItems();
  QListWidgetItem* row = index < 0 ? nullptr : item(index);
  if (!row) {
    if (!selected.isEmpty()) clearSelection();
  } else if (selected.size() != 1 || selected.front() != row) {
    selectionModel()->select(indexFromItem(row), QItemSelectionModel::ClearAndSelect);
  }
}

void ListWidget::applyTop() {
  if (!m_access.top) return;
  m_shownTop = m_access.top();
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(m_shownTop);
}

void ListWidget::applyStyle() {
  const ui::Control& c = m_binding.control();
  QPalette pal = palette();
  // The defaults come from the active group: read plainly, a list inside a
  // disabled box would take the greyed disabled colours for every group.
  pal.setColor(QPalette::Base, colorFor(c.backColor(), pal.color(QPalette::Active, QPalette::Base), pal));
  pal.setColor(QPalette::Text, colorFor(c.foreColor(), pal.color(QPalette::Active, QPalette::Text), pal));
  // A list that is itself enabled looks so inside a disabled box too (the
  // drive sizes): the box only keeps the mouse and the keyboard away.
  if (c.enabled()) {
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
      pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
  }
  setPalette(pal);
  const ViewContext& context = m_binding.context();
  m_rowHeight = ui::listRowHeight(c, context.windowFont, context.scale, [this] { return QFontMetrics(font()).height(); });
  static_cast<RowDelegate*>(itemDelegate())->setRowHeight(m_rowHeight);
  scheduleDelayedItemsLayout();
}

void ListWidget::currentMoved(int row) {
  // The keyboard moves the current row; the mouse goes through its own
  // handlers, and a mirrored model change must not come back.
  if (m_binding.applying() || m_selecting) return;
  m_access.select(row);
}

void ListWidget::scrolled(int value) {
  if (m_binding.applying() || !m_access.setTop) return;
  m_access.setTop(value);
}

void ListWidget::pushTopLater() {
  // Told after the model's change is over, so that the model never hears
  // of a scroll in the middle of its own notification.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible() || !m_access.top || !m_access.setTop) return;
    if (m_access.top() != verticalScrollBar()->value()) m_access.setTop(verticalScrollBar()->value());
  });
}

void ListWidget::keyPressEvent(QKeyEvent* event) {
  QListWidget::keyPressEvent(event);
  // The model hears of the row a key moves to while the view is still busy
  // moving there, and may refuse it (a drive that is not ready): the view
  // then finishes selecting the refused row after the model's own change
  // was shown. What the model holds once the key is done is what shows.
  const QSignalBlocker quiet(this);
  showSelection(m_access.index());
}

void ListWidget::showEvent(QShowEvent* event) {
  QListWidget::showEvent(event);
  // A hidden list has no scroll range; the model's first row applies now.
  const QSignalBlocker quiet(verticalScrollBar());
  applyTop();
}

int ListWidget::rowAt(const QPoint& pos) const { return indexAt(pos).row(); }

void ListWidget::raise(const ui::Event* event) {
  if (event && *event) (*event)();
}

void ListWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) {
    m_dragging = true;
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) {
      m_selecting = true;
      (m_access.press ? m_access.press : m_access.select)(row);
      m_selecting = false;
    }
  }
  raise(m_access.onMouseDown);
}

void ListWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (m_dragging && (event->buttons() & Qt::LeftButton)) {
    const int row = rowAt(event->position().toPoint());
    if (row >= 0 && row != m_access.index()) {
      m_selecting = true;
      m_access.select(row);
      m_selecting = false;
    }
  }
  raise(m_access.onMouseMove);
}

void ListWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) m_dragging = false;
  raise(m_access.onMouseUp);
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const int row = rowAt(event->position().toPoint());
  if (row >= 0 && row != m_access.index()) {
    m_selecting = true;
    m_access.select(row);
    m_selecting = false;
  }
  raise(m_access.onDblClick);
}

}  // namespace drivemend::gui_qt
