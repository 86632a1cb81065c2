#include "drivemend/gui_qt/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "drivemend/gui_qt/artwork.h"
#include "drivemend/gui_qt/label_widget.h"
#include "drivemend/gui_qt/picture_widget.h"
#include "drivemend/ui/on_screen.h"

namespace drivemend::gui_qt {

namespace {

// A frame of a 60 Hz screen. A scan changes the lists every 10 ms tick, and
// drawing each change (and copying the window to the display) cost the
// window about as much as the scan's own work; no screen shows more.
constexpr qint64 kFrameMs = 16;

}  // namespace

MainWindow::MainWindow(ui::frmMain& form, const Scale& scale)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_form(form) {
  setWindowIcon(windowIcon());
  setMouseTracking(true);
  m_view = std::make_unique<FormView>(form, *this, scale);
  if (auto* title = m_view->widget<LabelWidget>(form.Label1)) title->setDragHandle(true);
  m_observer = m_form.observe([this](ui::Change what) { apply(what); });
  apply(ui::Change::Geometry);
}

MainWindow::~MainWindow() {
  m_form.unobserve(m_observer);
  // The widgets go before the window does; their models outlive them.
  m_view.reset();
}

bool MainWindow::rightButtonFree(const QPoint& at) const {
  QWidget* under = childAt(at);
  if (!under) return rect().contains(at);
  if (auto* label = qobject_cast<LabelWidget*>(under)) return !label->dragHandle();
  return qobject_cast<PictureWidget*>(under) != nullptr;
}

void MainWindow::apply(ui::Change what) {
  ++m_applying;
  if (what == ui::Change::Geometry) {
    const QSize size = m_view->size();
    if (this->size() != size) setFixedSize(size);
    if (m_placed) placeFromModel();
  } else if (what == ui::Change::Style) {
    const bool minimized = m_form.windowState() == ui::WindowState::Minimized;
    if (minimized && !isMinimized() && isVisible()) showMinimized();
    if (!minimized && isMinimized()) showNormal();
  }
  --m_applying;
}

void MainWindow::placeFromModel() {
  const ui::PixelPoint model = ui::placeOnScreen(m_form, m_view->context().scale);
  const QPoint at(model.x, model.y);
  if (pos() != at) move(at);
}

void MainWindow::centre() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  const Scale& s = m_view->context().scale;
  ++m_applying;
  m_form.setLeft(s.twipsX(pos().x()));
  m_form.setTop(s.twipsY(pos().y()));
  --m_applying;
  m_placed = true;
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::UpdateRequest) {
    // What changed since the last drawing waits for the next frame, where
    // it is drawn at once; nothing is ever left undrawn.
    const qint64 since = m_drawn.isValid() ? m_drawn.elapsed() : kFrameMs;
    if (since < kFrameMs) {
      if (!m_drawPending) {
        m_drawPending = true;
        QTimer::singleShot(static_cast<int>(kFrameMs - since), Qt::PreciseTimer, this, [this] {
          m_drawPending = false;
          QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
      }
      return true;
    }
    m_drawn.restart();
  }
  return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_placed) centre();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!m_placed || m_applying) return;
  // The user (or the desktop) moved the window: the model learns where it
  // is, unless it already says so to the pixel.
  ++m_applying;
  ui::followMove(m_form, m_view->context().scale, {pos().x(), pos().y()});
  --m_applying;
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || m_applying) return;
  // Minimized or restored from the task bar: the model's state follows, so
  // that the next press of "-" minimizes again.
  ++m_applying;
  m_form.setWindowState(isMinimized() ? ui::WindowState::Minimized : ui::WindowState::Normal);
  --m_applying;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!m_form.ended()) m_form.Form_Unload();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Only the bare background is the window's; moves over a control that
  // reach us are not.
  if (childAt(event->position().toPoint()) == nullptr) m_form.Form_MouseMove();
}

}  // namespace drivemend::gui_qt
