// Whether a font draws code sign by sign. The code face's ligatures keep their cells' width
// ("==" is as wide as two "="), so widths alone cannot tell; the pixels can: text drawn at once
// must look exactly like its characters drawn one by one, each at its own advance.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>

namespace trevalin::testing {

inline QImage drawnSigns(const QFont& font, const QString& text, bool oneByOne) {
  QImage image(24 + 3 * font.pixelSize() * static_cast<int>(text.size()) + 40, 60, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  if (!oneByOne) {
    painter.drawText(QPointF(10, 40), text);
    return image;
  }
  const QFontMetricsF metrics(font);
  double x = 10;
  for (const QChar c : text) {
    painter.drawText(QPointF(x, 40), QString(c));
    x += metrics.horizontalAdvance(QString(c));
  }
  return image;
}

inline bool drawsSignBySign(const QFont& font, const QString& text) {
  return drawnSigns(font, text, false) == drawnSigns(font, text, true);
}

// The pairs and runs of signs the code face would join.
inline const QString kJoinableSigns[] = {"==", "===", "!=", "<=", ">=", "->", "//", "**"};

}  // namespace trevalin::testing
