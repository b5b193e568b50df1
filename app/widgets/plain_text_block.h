// A block of plain text that wraps to its width with a chosen line height (1.4 of the font
// size, say), which a QLabel cannot do without rich text. The text is never read as markup.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace trevalin {

class PlainTextBlock : public QWidget {
 public:
  PlainTextBlock(const QString& text, const QFont& font, const QColor& color, double lineHeight,
                 Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  // Lines `lineHeight` times the font's size apart.
  void setLineHeight(double lineHeight);
  // The same, rounded to whole pixels: lines `size` × `lineHeight` apart on every line.
  void setWholePixelLineHeight(double lineHeight);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor color_;
  double lineHeight_;
  Qt::Alignment alignment_;
};

}  // namespace trevalin
