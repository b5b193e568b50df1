/*
 * Lays out one placed block as a ProgramLayout and paints it with the program painter, either in a
 * fixed-size widget or into a transparent pixmap. The widget and freshBlockPixmap share one
 * text-measure cache. The widget sizes itself to the layout whenever the layout is rebuilt.
 */
#include "app/widgets/program/block_picture.h"

#include <QPainter>

#include <cmath>

#include "app/widgets/program/program_painter.h"

namespace trevalin {
namespace {

// Pictures share one cache of measured texts: they show the same few labels again and again
// (a palette is rebuilt on every change of what it shows).
TextMeasureCache& pictureTexts() {
  static TextMeasureCache texts;
  return texts;
}

}  // namespace

BlockPicture::BlockPicture(PlacedBlockPtr block, int maxWidth, QWidget* parent)
    : QWidget(parent), block_(std::move(block)), maxWidth_(std::max(0, maxWidth)) {
  setObjectName("blockPicture");
  layout_.buildBlock(block_, pictureTexts(), maxWidth_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(layout_.size());
}

void BlockPicture::setMaxWidth(int maxWidth) {
  maxWidth = std::max(0, maxWidth);
  if (maxWidth == maxWidth_) return;
  // This is checked against the old layout before maxWidth_ changes. A new limit that the current
  // rows still fit only records the width, with no rebuild or resize.
  const bool flowsAgain = !layout_.fitsWithoutRewrap(maxWidth);
  maxWidth_ = maxWidth;
  if (!flowsAgain) return;
  layout_.buildBlock(block_, pictureTexts(), maxWidth_);
  setFixedSize(layout_.size());
  updateGeometry();
  update();
}

namespace {

QPixmap pixmapOf(const ProgramLayout& layout, double ratio) {
  const QSize size = layout.size();
  // Image pixels are rounded up so a fractional ratio never cuts the last row or column: 101 units
  // at 1.5 gives 152 pixels, not 151.
  QPixmap pixmap(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  paintProgramItems(p, layout, 0, layout.items().size(), ratio);
  return pixmap;
}

}  // namespace

QPixmap BlockPicture::toPixmap(double ratio) const { return pixmapOf(layout_, ratio); }

void BlockPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintProgramItems(p, layout_, 0, layout_.items().size(), devicePixelRatioF());
}

QPixmap freshBlockPixmap(const BlockDefPtr& def, double ratio, int maxWidth) {
  if (!def) return {};
  ProgramLayout layout;
  layout.buildBlock(PlacedBlock::create(def), pictureTexts(), maxWidth);
  return pixmapOf(layout, ratio);
}

}  // namespace trevalin
