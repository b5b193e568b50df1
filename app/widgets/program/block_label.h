// One line of static text in a TextStyle, laid out once and drawn from the cached layout
// (QStaticText): the label of a block, a chip or a caption over a texture. A QLabel shapes its
// text again on every paint, which a workspace of hundreds of blocks cannot afford.
//
// Optional shadows (pixelTextOutline for white text over textures) are drawn under the text
// and do not change the label's size.
#pragma once

#include <QStaticText>
#include <QWidget>
#include <vector>

#include "app/theme.h"

namespace trevalin {

class BlockLabel : public QWidget {
  Q_OBJECT
 public:
  BlockLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

  QString text() const { return text_.text(); }
  const TextStyle& style() const { return style_; }
  void setText(const QString& text);
  void setStyle(const TextStyle& style);
  void setShadows(std::vector<TextShadow> shadows);

  QSize sizeHint() const override { return hint_; }
  QSize minimumSizeHint() const override { return hint_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void relayout();

  QStaticText text_;
  TextStyle style_;
  QFont font_;
  std::vector<TextShadow> shadows_;
  QSize hint_;
};

}  // namespace trevalin
