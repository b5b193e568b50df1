#include "app/widgets/outlined_label.h"

#include <QPainter>

namespace trevalin {

OutlinedLabel::OutlinedLabel(const QString& text, const TextStyle& style, std::vector<TextShadow> shadows, QWidget* parent)
    : QLabel(text, parent), style_(style), shadows_(std::move(shadows)) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setFont(style_.font());
  // Room for the outline, so the shadows of the edge letters are not cut off.
  setContentsMargins(2, 2, 2, 2);
}

void OutlinedLabel::setColor(const QColor& color) {
  if (style_.color == color) return;
  style_.color = color;
  update();
}

void OutlinedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The widget's font, so a caller may slant it; the colour and shadows are the style's.
  p.setFont(font());
  const QRectF area(contentsRect());
  const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
  for (const TextShadow& shadow : shadows_) {
    p.setPen(shadow.color);
    p.drawText(area.translated(shadow.offset), flags, text());
  }
  p.setPen(style_.color);
  p.drawText(area, flags, text());
}

}  // namespace trevalin
