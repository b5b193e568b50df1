/*
 * Draws a program tree from a retained ProgramLayout onto a scrolling viewport and turns taps and
 * palette drops into signals. setProgram, programChanged and blockChanged all go through relayout,
 * which rebuilds the layout, refits the scroll bars and serves any pending reveal before
 * repainting. A paint walks the layout's items in order, skips those outside the exposed area and
 * fades the dragged block's range of items, then draws the step marker on top. Program coordinates
 * are offset from viewport ones by kPadding and the scroll values, and toProgram and fromProgram
 * convert between them.
 */
#include "app/widgets/program_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "app/widgets/block_palette.h"

namespace trevalin {
namespace {

const QColor kBackground(0xFFFFFDF8);
const QColor kStepMarker(0xFF7A1030);
constexpr int kStepMarkerSize = 9;
constexpr double kDraggedOpacity = 0.3;

// The texture of a block of this look and size, painted once and shared with every other
// block (and block widget) of the same key through QPixmapCache.
QPixmap blockPixmap(const ScratchBlockPainter& painter, const QSize& size, double ratio) {
  // The key joins the painter's cacheKey with size and ratio, so the same look at another size or
  // device pixel ratio gets its own pixmap.
  const QString key =
      QStringLiteral("%1|%2x%3@%4").arg(painter.cacheKey()).arg(size.width()).arg(size.height()).arg(ratio);
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  // Device pixels are rounded up so a fractional ratio does not crop the edge: 101 wide at ratio
  // 1.25 gives 126.25, so 127.
  pixmap = QPixmap(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)));
  // With the ratio set, drawPixmap at a logical point draws it at its logical size.
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's contents are undefined, and block shapes are not rectangles, so it starts
  // transparent.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  painter.paint(p, QSizeF(size));
  p.end();
  // The cache may drop entries later, in which case a later call paints the texture again.
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

void paintHole(QPainter& p, const ProgramLayout::Item& item) {
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by half a pixel so the outline stays inside item.rect.
  const QRectF box = QRectF(item.rect).adjusted(0.5, 0.5, -0.5, -0.5);
  // A null text marks an empty hole, drawn as a dashed outline over a faint fill. An empty but
  // non-null text takes the filled branch and draws no text.
  if (item.text.isNull()) {
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.5, Qt::DashLine));
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(box, 6, 6);
    return;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 235));
  p.drawRoundedRect(box, 6, 6);
  p.setFont(item.font);
  p.setPen(item.textColor);
  p.drawText(item.rect, Qt::AlignCenter, item.text);
}

void paintStepMarker(QPainter& p, const QRect& picture) {
  // The dot sits 4 px left of the picture and 12 px below its top. With the picture at left 0 it
  // spans x from -13 to -4, inside the 16 px padding.
  const QRectF dot(picture.left() - 4 - kStepMarkerSize, picture.top() + 12, kStepMarkerSize, kStepMarkerSize);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  // The shadow is drawn 1 px lower first, so the marker covers all of it except its lower edge.
  p.drawEllipse(dot.translated(0, 1));
  p.setBrush(kStepMarker);
  p.drawEllipse(dot);
}

}  // namespace

ProgramView::ProgramView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("programView");
  setFrameShape(QFrame::NoFrame);
  // A QAbstractScrollArea delivers drag events to its viewport, so the viewport must accept drops.
  viewport()->setAcceptDrops(true);
  viewport()->setAutoFillBackground(false);
  // paintEvent fills every exposed rect with kBackground itself, so Qt need not clear it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scrollAnimation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&scrollAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
  // Builds the layout with a null program, which the layout draws as an empty program.
  relayout();
}

ProgramView::~ProgramView() = default;

void ProgramView::setProgram(BlockListPtr program) {
  program_ = std::move(program);
  relayout();
}

void ProgramView::programChanged() { relayout(); }

void ProgramView::blockChanged(const PlacedBlockPtr&) { relayout(); }

// Building first lets updateScrollBars size the range to the new layout, and honourReveal then
// clamps against that range. A reveal waiting for a block that was not laid out yet is served
// here.
void ProgramView::relayout() {
  layout_.build(program_, texts_, layoutWidth());
  updateScrollBars();
  honourReveal();
  viewport()->update();
}

// This is clamped at 0 for a narrow viewport: a width of 20 gives 20 - 32 = -12, so 0.
int ProgramView::layoutWidth() const { return std::max(0, viewport()->width() - 2 * kPadding); }

void ProgramView::updateScrollBars() {
  // For example, a layout 900 high in a viewport 600 high gives content 932 and a vertical range
  // of 0 to 332.
  const QSize content = layout_.size() + QSize(2 * kPadding, 2 * kPadding);
  const QSize visible = viewport()->size();
  verticalScrollBar()->setPageStep(visible.height());
  verticalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setRange(0, std::max(0, content.height() - visible.height()));
  horizontalScrollBar()->setPageStep(visible.width());
  horizontalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setRange(0, std::max(0, content.width() - visible.width()));
}

void ProgramView::setStepBlock(PlacedBlockPtr block) {
  if (block == stepBlock_) return;
  stepBlock_ = std::move(block);
  viewport()->update();
}

void ProgramView::setDraggingBlock(PlacedBlockPtr block) {
  if (block == draggingBlock_) return;
  draggingBlock_ = std::move(block);
  viewport()->update();
}

void ProgramView::scrollToBlock(const PlacedBlockPtr& block, double alignment, int durationMs) {
  if (!block) return;
  // The reveal is kept even if the block is not laid out yet, and it replaces any earlier pending
  // one.
  pendingReveal_ = Reveal{block, alignment, durationMs};
  honourReveal();
}

void ProgramView::honourReveal() {
  if (!pendingReveal_) return;
  const ProgramLayout::Block* box = layout_.find(pendingReveal_->block.get());
  // If the block is not in the layout, the reveal stays pending for the next relayout.
  if (!box) return;
  const Reveal reveal = *pendingReveal_;
  pendingReveal_.reset();
  const QRect picture = box->picture;
  // With a picture at top 400 and 40 high, a viewport 600 high and alignment 0.5, free is 560. The
  // target is then 16 + 400 - 280 = 136, clamped to the scroll range.
  const double free = viewport()->height() - picture.height();
  const int target = std::clamp(static_cast<int>(std::lround(kPadding + picture.top() - free * reveal.alignment)),
                                verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
  // Stopping the animation keeps an earlier one from overwriting the new target.
  scrollAnimation_.stop();
  if (reveal.durationMs <= 0 || !isVisible()) {
    verticalScrollBar()->setValue(target);
    return;
  }
  scrollAnimation_.setStartValue(verticalScrollBar()->value());
  scrollAnimation_.setEndValue(target);
  scrollAnimation_.setDuration(reveal.durationMs);
  scrollAnimation_.start();
}

QPoint ProgramView::toProgram(QPoint viewPoint) const {
  // With the viewport at (10, 10) and the scroll at (0, 100), the program point is (-6, 94).
  const QPoint inViewport = viewport()->mapFrom(this, viewPoint);
  return inViewport + QPoint(horizontalScrollBar()->value() - kPadding, verticalScrollBar()->value() - kPadding);
}

QPoint ProgramView::fromProgram(QPoint programPoint) const {
  const QPoint inViewport =
      programPoint - QPoint(horizontalScrollBar()->value() - kPadding, verticalScrollBar()->value() - kPadding);
  return viewport()->mapTo(this, inViewport);
}

QRect ProgramView::blockRect(const PlacedBlock* block) const {
  const ProgramLayout::Block* box = layout_.find(block);
  if (!box) return {};
  // The rect can lie outside the visible area when the block is scrolled away.
  return QRect(fromProgram(box->picture.topLeft()), box->picture.size());
}

void ProgramView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Unlike relayout, this neither builds the layout again nor serves a pending reveal. It only
  // passes the new width to the layout and refits the scroll bars.
  layout_.setWidth(layoutWidth());
  updateScrollBars();
}

// Nothing is scrolled pixel by pixel: the whole viewport repaints, reading the new origin from the
// scroll bars.
void ProgramView::scrollContentsBy(int, int) { viewport()->update(); }

void ProgramView::paintEvent(QPaintEvent* event) {
  ++paints_;
  QPainter p(viewport());
  p.fillRect(event->rect(), kBackground);
  const QPoint origin(kPadding - horizontalScrollBar()->value(), kPadding - verticalScrollBar()->value());
  p.translate(origin);
  // The exposed rect is converted into program coordinates so it can be compared with item rects.
  const QRect clip = event->rect().translated(-origin);
  const double ratio = viewport()->devicePixelRatioF();

  // The dragged block's node (its picture, holes, body and arm) is drawn faded.
  std::size_t fadedFrom = 0;
  // When nothing is being dragged, both stay 0, so the range is empty and nothing is faded.
  std::size_t fadedTo = 0;
  if (draggingBlock_) {
    if (const ProgramLayout::Block* box = layout_.find(draggingBlock_.get())) {
      // Fading covers the items in [firstItem, endItem), so this relies on a node's items being
      // contiguous in items().
      fadedFrom = box->firstItem;
      fadedTo = box->endItem;
    }
  }
  const std::vector<ProgramLayout::Item>& items = layout_.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ProgramLayout::Item& item = items[i];
    if (!item.rect.intersects(clip)) continue;
    const bool faded = i >= fadedFrom && i < fadedTo;
    p.setOpacity(faded ? kDraggedOpacity : 1.0);
    switch (item.kind) {
      case ProgramLayout::Item::Kind::picture:
        p.drawPixmap(item.rect.topLeft(), blockPixmap(item.painter, item.rect.size(), ratio));
        break;
      case ProgramLayout::Item::Kind::label:
        p.setFont(item.label->font);
        p.setPen(item.textColor);
        p.drawStaticText(item.rect.topLeft(), item.label->text);
        break;
      case ProgramLayout::Item::Kind::hole:
        // paintHole changes the render hint, pen, brush and font, so the painter's state is saved
        // and restored around it.
        p.save();
        paintHole(p, item);
        p.restore();
        break;
      case ProgramLayout::Item::Kind::bar:
        p.fillRect(item.rect, item.color);
        break;
      case ProgramLayout::Item::Kind::emptyProgram:
        break;
    }
  }
  // Opacity is reset so the step marker is drawn at full strength, above every item.
  p.setOpacity(1.0);
  if (stepBlock_) {
    if (const ProgramLayout::Block* box = layout_.find(stepBlock_.get())) paintStepMarker(p, box->picture);
  }
}

// ---- input --------------------------------------------------------------------------------

void ProgramView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  // The event position is in viewport coordinates. It is stored in view coordinates so that
  // toProgram can map it.
  pressedAt_ = viewport()->mapTo(this, event->position().toPoint());
  event->accept();
}

void ProgramView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressedAt_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  const QPoint pressed = *pressedAt_;
  pressedAt_.reset();
  const QPoint released = viewport()->mapTo(this, event->position().toPoint());
  event->accept();
  // Moving 4 px right and 3 px down gives a Manhattan length of 7, which is more than 6, so it is
  // not a tap.
  if ((released - pressed).manhattanLength() > kTapSlop) return;
  // Hit testing uses the press point, not the release point.
  const QPoint at = toProgram(pressed);
  // Holes are tested before blocks, so a tap inside a hole emits only holeTapped.
  if (const ProgramLayout::Hole* hole = layout_.holeAt(at)) {
    // A group part stands for its hole; the anchor is the whole hole.
    QRect rect = hole->rect;
    // If an entry for the same block and hole has no part, that whole-hole rect replaces a part's
    // rect. Otherwise the part's own rect is kept.
    for (const ProgramLayout::Hole& h : layout_.holes())
      if (h.block == hole->block && h.hole == hole->hole && !h.part) rect = h.rect;
    // Pointers are copied out before emitting, so the arguments do not refer into the layout,
    // which a connected slot may rebuild.
    const PlacedBlockPtr block = hole->block;
    Q_EMIT holeTapped(block, hole->hole, hole->part, QRect(fromProgram(rect.topLeft()), rect.size()));
    return;
  }
  if (const ProgramLayout::Block* block = layout_.blockAt(at)) {
    const PlacedBlockPtr tapped = block->block;
    Q_EMIT blockTapped(tapped);
  }
}

void ProgramView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kPaletteBlockMime)) event->acceptProposedAction();
}

void ProgramView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(kPaletteBlockMime)) event->acceptProposedAction();
}

void ProgramView::dropEvent(QDropEvent* event) {
  bool ok = false;
  // The payload is the palette index as text. If it does not parse, the drop is left unaccepted.
  const int index = event->mimeData()->data(kPaletteBlockMime).toInt(&ok);
  if (!ok) return;
  const QPoint at = toProgram(viewport()->mapTo(this, event->position().toPoint()));
  const ProgramLayout::Seam* seam = layout_.nearestSeam(at);
  // A drop with no nearby seam, or on a seam without a list, is left unaccepted.
  if (!seam || !seam->list) return;
  event->acceptProposedAction();
  const BlockListPtr list = seam->list;
  const std::size_t place = seam->index;
  Q_EMIT paletteBlockDropped(index, list, place);
}

}  // namespace trevalin
