/*
 * Paints plain text that wraps to the widget's width with a fixed line height. Every height query
 * and every paint builds a new QTextDocument through layOut from the current text, font, line
 * height, alignment and width. Nothing is cached, so the setters only store a value and ask for
 * new geometry and a repaint.
 */
#include "app/widgets/plain_text_block.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <memory>

namespace trevalin {
namespace {

std::unique_ptr<QTextDocument> layOut(const QString& text, const QFont& font, double lineHeight,
                                      Qt::Alignment alignment, double width) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(font);
  doc->setDocumentMargin(0);
  // setPlainText keeps markup in the text as literal characters.
  doc->setPlainText(text);
  QTextCursor cursor(doc.get());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat format;
  // A line height as a multiple of the font size, not of the face's own line spacing.
  const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
  // FixedHeight makes every line exactly this tall, whatever the face's ascent and descent.
  format.setLineHeight(lineHeight * size, QTextBlockFormat::FixedHeight);
  format.setAlignment(alignment);
  cursor.mergeBlockFormat(format);
  doc->setTextWidth(width);
  return doc;
}

}  // namespace

PlainTextBlock::PlainTextBlock(const QString& text, const QFont& font, const QColor& color, double lineHeight,
                               Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), text_(text), color_(color), lineHeight_(lineHeight), alignment_(alignment) {
  setFont(font);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void PlainTextBlock::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

void PlainTextBlock::setLineHeight(double lineHeight) {
  if (lineHeight == lineHeight_) return;
  lineHeight_ = lineHeight;
  updateGeometry();
  update();
}

void PlainTextBlock::setWholePixelLineHeight(double lineHeight) {
  const double size = font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF() * 96.0 / 72.0;
  // For a 13 px font, 1.4 gives 18.2 px, which rounds to 18, so the factor becomes 18/13 ≈ 1.385.
  // With a size of 0 the factor passes through unchanged.
  setLineHeight(size > 0 ? std::round(size * lineHeight) / size : lineHeight);
}

int PlainTextBlock::heightForWidth(int width) const {
  // The text is laid out at the asked width and the height is rounded up to whole pixels.
  return static_cast<int>(std::ceil(layOut(text_, font(), lineHeight_, alignment_, width)->size().height()));
}

// The preferred width is a fixed 300, and the height is whatever the text needs at that width.
QSize PlainTextBlock::sizeHint() const { return QSize(300, heightForWidth(300)); }

void PlainTextBlock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto doc = layOut(text_, font(), lineHeight_, alignment_, width());
  QAbstractTextDocumentLayout::PaintContext context;
  // Only the Text role is set, so the layout draws the text in color_.
  context.palette.setColor(QPalette::Text, color_);
  doc->documentLayout()->draw(&painter, context);
}

}  // namespace trevalin
