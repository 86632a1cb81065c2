#include "drivemend/gui/text_box_widget.h"

#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>

#include "drivemend/gui/look.h"

namespace drivemend::gui {

namespace {

// The password box shows the model's own mask character, not the style's.
class MaskStyle : public QProxyStyle {
 public:
  explicit MaskStyle(char mask) : m_mask(mask) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return m_mask;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  char m_mask;
};

}  // namespace

TextBoxWidget::TextBoxWidget(ui::TextBox& box, const ViewContext& context, QWidget* parent)
    : QLineEdit(parent), m_box(box), m_binding(box, *this, context, [this](ui::Change what) { apply(what); }) {
  setMouseTracking(true);
  setFrame(true);
  if (box.passwordChar() != '\0') {
    auto* style = new MaskStyle(box.passwordChar());
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
  }
  connect(this, &QLineEdit::textEdited, this, &TextBoxWidget::edited);
  m_binding.refresh();
  showText();
}

void TextBoxWidget::apply(ui::Change what) {
  if (what == ui::Change::Text) {
    // A scan writes the path and name fields several times for every file,
    // all within one tick that nobody sees, and laying a text out is most
    // of what a line edit costs: the text is shown once the tick is over,
    // or as soon as anything (a paint, a key, a click) reaches the box.
    if (m_textPending) return;
    m_textPending = true;
    QMetaObject::invokeMethod(this, &TextBoxWidget::showText, Qt::QueuedConnection);
  } else if (what == ui::Change::Style) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colorFor(m_box.backColor(), pal.color(QPalette::Base), pal));
    pal.setColor(QPalette::Text, colorFor(m_box.foreColor(), pal.color(QPalette::Text), pal));
    setPalette(pal);
  }
}

void TextBoxWidget::showText() {
  if (!m_textPending) return;
  m_textPending = false;
  const QString text = qt(m_box.text());
  if (this->text() != text) setText(text);
}

bool TextBoxWidget::event(QEvent* event) {
  // A paint shows what was shown before; the text follows at once, since
  // the change that left it to show has already asked for it.
  if (event->type() != QEvent::Paint) showText();
  return QLineEdit::event(event);
}

void TextBoxWidget::edited(const QString& text) {
  if (m_binding.applying()) return;
  // A code-page box keeps what the code page can show; the box then shows
  // that too (the model's change comes back through apply).
  const int cursor = cursorPosition();
  m_box.setText(utf8(text));
  const QString stored = qt(m_box.text());
  if (stored != text) {
    if (this->text() != stored) setText(stored);
    setCursorPosition(std::min(cursor, static_cast<int>(stored.size())));
  }
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  int code = 0;
  if (enter) code = 13;
  else if (event->text().size() == 1) code = event->text().at(0).unicode();
  if (code != 0 && m_box.onKeyPress) {
    // The handler may close the window this box lives in.
    QPointer<TextBoxWidget> self(this);
    m_box.onKeyPress(code);
    if (!self) return;
  }
  // Enter belongs to the key handler alone; a dialog must not also take it
  // as a press of its default button.
  if (enter) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TextBoxWidget::mouseMoveEvent(QMouseEvent* event) {
  QLineEdit::mouseMoveEvent(event);
  event->accept();
}

}  // namespace drivemend::gui
