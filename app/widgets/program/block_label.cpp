/*
 * Draws one line of text from a QStaticText in a TextStyle, with optional shadows underneath. Each
 * text or style change goes through relayout, which rebuilds the font, prepares the static text
 * and measures hint_. A shadow change only repaints. The fixed size policy keeps layouts from
 * stretching or shrinking it.
 */
#include "app/widgets/program/block_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace trevalin {

BlockLabel::BlockLabel(const QString& text, const TextStyle& style, QWidget* parent)
    : QWidget(parent), style_(style) {
  text_.setTextFormat(Qt::PlainText);
  text_.setPerformanceHint(QStaticText::AggressiveCaching);
  text_.setText(text);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  relayout();
}

void BlockLabel::setText(const QString& text) {
  if (text == text_.text()) return;
  text_.setText(text);
  relayout();
}

void BlockLabel::setStyle(const TextStyle& style) {
  if (style == style_) return;
  style_ = style;
  relayout();
}

void BlockLabel::setShadows(std::vector<TextShadow> shadows) {
  if (shadows == shadows_) return;
  shadows_ = std::move(shadows);
  update();
}

void BlockLabel::relayout() {
  font_ = style_.font();
  setFont(font_);
  // The static text is laid out for the font ahead of painting.
  text_.prepare(QTransform(), font_);
  const QFontMetricsF metrics(font_);
  // The width is the text's advance and the height is the font's line height, both rounded up.
  hint_ = QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_.text()))),
                static_cast<int>(std::ceil(metrics.height())));
  updateGeometry();
  update();
}

void BlockLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font_);
  const QPointF origin(0, (height() - hint_.height()) / 2.0);  // centred when given more height
  // Shadows are drawn in order at their offsets, and the text is drawn last so it sits on top.
  for (const TextShadow& shadow : shadows_) {
    p.setPen(shadow.color);
    p.drawStaticText(origin + shadow.offset, text_);
  }
  p.setPen(style_.color);
  p.drawStaticText(origin, text_);
}

}  // namespace trevalin
