#include "app/widgets/console/console_input_field.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace trevalin {
namespace {

// The platform's caret inverts the pixels under it (light grey on the console's dark face),
// whatever the palette says: the input field's style gives it no width, and the field draws
// its own.
class CaretlessStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    return metric == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
  }
  // One for the application, freed with it.
  static QStyle* instance() {
    static QPointer<CaretlessStyle> style;
    if (!style) {
      style = new CaretlessStyle;
      style->setParent(qApp);
    }
    return style;
  }
};

}  // namespace

ConsoleInputField::ConsoleInputField() {
  setStyle(CaretlessStyle::instance());
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  blink_.setInterval(std::max(1, flash / 2));
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    update();
  });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { showCaret(); });
  connect(this, &QLineEdit::textChanged, this, [this] { showCaret(); });
}

void ConsoleInputField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  showCaret();
}

void ConsoleInputField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  blink_.stop();
  caretOn_ = false;
  update();
}

void ConsoleInputField::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (!caretOn_ || !hasFocus()) return;
  // Qt's cursor box is the area it repaints around the caret, as wide on both sides of it; of
  // our style's caret it keeps no width, so the caret's column is the box's middle. It is a
  // pixel taller than the line.
  const QRect box = cursorRect();
  const int x = static_cast<int>(std::lround(QRectF(box).center().x()));
  QPainter(this).fillRect(QRect(x, box.top(), 1, box.height() - 1), QColor::fromRgba(kInk));
}

void ConsoleInputField::showCaret() {
  caretOn_ = true;
  if (QGuiApplication::styleHints()->cursorFlashTime() > 0) blink_.start();
  update();
}

}  // namespace trevalin
