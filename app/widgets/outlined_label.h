// A wrapping plain-text label drawn with hard shadows under it: white text with a pixel outline
// (pixelTextOutline) over a textured panel. Sizes itself as a word-wrapped QLabel does; the
// shadows do not change its size.
#pragma once

#include <QLabel>
#include <vector>

#include "app/theme.h"

namespace trevalin {

class OutlinedLabel : public QLabel {
  Q_OBJECT
 public:
  OutlinedLabel(const QString& text, const TextStyle& style, std::vector<TextShadow> shadows = pixelTextOutline(),
                QWidget* parent = nullptr);

  const TextStyle& style() const { return style_; }
  // The text's own colour (the shadows keep theirs).
  void setColor(const QColor& color);
  const std::vector<TextShadow>& shadows() const { return shadows_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TextStyle style_;
  std::vector<TextShadow> shadows_;
};

}  // namespace trevalin
