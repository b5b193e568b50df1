/*
 * A scroll area that shows a program through a ProgramLayout, paints its items inside a padding,
 * and turns presses, long presses and drags into tap and drop signals. relayout rebuilds the
 * layout at the viewport's width, refits the scroll bars and honours a pending reveal; tree
 * changes, seam animations and hover changes all pass through it. A drag starts either from a long
 * press on a block or nested value (pick_) or from a chip brought in from outside (chipPayload_).
 * moveDrag finds the target (trash, an accepting hole or the nearest seam), setHover animates
 * seams and lights, and finishDrag resets every piece of drag state before emitting the drop.
 * toProgram and fromProgram convert between view points and program points by undoing padding and
 * scrolling.
 */
#include "app/widgets/program/program_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "app/widgets/program/program_painter.h"
#include "app/workspace/slot_rules.h"

namespace trevalin {
namespace {

const QColor kStepMarker(0xFF7A1030);
constexpr int kStepMarkerSize = 9;
// While a block is dragged, its own node stays in place, drawn at this opacity under the floating
// picture.
constexpr double kDraggedOpacity = 0.3;

// The picture that follows the pointer: a child of the window, above everything, letting the
// pointer through.
class FloatingPicture : public QWidget {
 public:
  // It is sized to the picture's logical size, so it covers exactly what it draws.
  FloatingPicture(QWidget* window, QPixmap picture, double opacity)
      : QWidget(window), picture_(std::move(picture)), opacity_(opacity) {
    setObjectName("floatingPicture");
    // Letting the mouse through keeps hits landing on what lies under the pointer, not on the
    // picture that follows it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(picture_.deviceIndependentSize().toSize());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity_);
    p.drawPixmap(0, 0, picture_);
  }

 private:
  QPixmap picture_;
  double opacity_;
};

// The nested block a hole hit stands for: the hole's whole value, or the group part.
PlacedBlockPtr nestedValueAt(const ProgramLayout::Hole& hole) {
  // A hole index beyond the values, a group part that is missing or out of range, or a value that
  // is not a block all give null, so the press falls back to the block under the point.
  if (hole.hole >= hole.block->values.size()) return nullptr;
  const SlotValue& value = hole.block->values[hole.hole];
  if (const auto* group = std::get_if<SlotGroup>(&value)) {
    if (!hole.part || *hole.part >= group->size()) return nullptr;
    const auto* part = std::get_if<PlacedBlockPtr>(&(*group)[*hole.part]);
    return part ? *part : nullptr;
  }
  const auto* nested = std::get_if<PlacedBlockPtr>(&value);
  return nested ? *nested : nullptr;
}

void paintStepMarker(QPainter& p, const QRect& picture) {
  // The dot sits 4 left of the picture and 12 below its top; for a picture at (0, 0) it spans x
  // -13 to -4.
  const QRectF dot(picture.left() - 4 - kStepMarkerSize, picture.top() + 12, kStepMarkerSize, kStepMarkerSize);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  // The shadow is the same dot one pixel lower, drawn first so the marker covers all of it but its
  // lower edge.
  p.drawEllipse(dot.translated(0, 1));
  p.setBrush(kStepMarker);
  p.drawEllipse(dot);
}

}  // namespace

ProgramView::ProgramView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("programView");
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  // The viewport paints its whole background itself, so Qt need not clear it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  longPress_.setSingleShot(true);
  longPress_.setInterval(kLongPressMs);
  connect(&longPress_, &QTimer::timeout, this, &ProgramView::startDrag);
  seamGrowth_.setDuration(kSeamGrowMs);
  seamGrowth_.setEasingCurve(QEasingCurve::OutCubic);
  // Each step stores the extra height, hands it to the layout for the seam now hovered (none
  // unless the hover is a seam) and rebuilds, since a taller seam moves everything below it.
  connect(&seamGrowth_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    grownExtra_ = value.toInt();
    layout_.setGrownSeam(hover_.kind == DropTarget::Kind::seam ? hover_.list : nullptr, hover_.index, grownExtra_);
    relayout();
  });
  seamEaseBack_.setDuration(kSeamGrowMs);
  seamEaseBack_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&seamEaseBack_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    easing_.extra = value.toInt();
    // Once the extra reaches 0, a null list clears the easing seam from the layout.
    layout_.setEasingSeam(easing_.extra > 0 ? easing_.list : nullptr, easing_.index, easing_.extra);
    relayout();
  });
  emptyZoneLight_.setDuration(kEmptyZoneMs);
  connect(&emptyZoneLight_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The light changes only paint, not placement, so a repaint is enough without a rebuild.
    emptyLight_ = value.toDouble();
    viewport()->update();
  });
  scrollAnimation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&scrollAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });
  relayout();
}

ProgramView::~ProgramView() {
  delete floating_;
  if (chipEnded_) chipEnded_();
}

void ProgramView::setBackground(const QColor& color) {
  background_ = color;
  // Only a fully opaque colour lets the viewport skip clearing; any translucency makes both the
  // view and its viewport translucent, so what lies behind shows through.
  const bool opaque = color.alpha() == 255;
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  viewport()->setAttribute(Qt::WA_TranslucentBackground, !opaque);
  setAttribute(Qt::WA_TranslucentBackground, !opaque);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  viewport()->update();
}

void ProgramView::setProgram(BlockListPtr program) {
  program_ = std::move(program);
  relayout();
}

void ProgramView::programChanged() { relayout(); }

void ProgramView::blockChanged(const PlacedBlockPtr&) { relayout(); }

void ProgramView::relayout() {
  // The width is read again on every build, so blocks always wrap within the current viewport.
  layout_.build(program_, texts_, layoutWidth());
  updateScrollBars();
  // A reveal asked for before its block was laid out is carried out by the first build that places
  // it.
  honourReveal();
  viewport()->update();
}

// A view not shown yet has not sized its viewport: its own width stands for it until then.
int ProgramView::layoutWidth() const {
  const int width = isVisible() ? viewport()->width() : contentsRect().width();
  // The padding comes off both sides; a view narrower than twice the padding gives 0, where blocks
  // never wrap.
  return std::max(0, width - 2 * kPadding);
}

void ProgramView::updateScrollBars() {
  // The content is the layout plus padding on every side; each range is how far the content
  // exceeds the viewport, never below 0.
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
  // A new reveal replaces any pending one and is tried at once; if the block is not laid out yet,
  // it waits for a later relayout.
  pendingReveal_ = Reveal{block, alignment, durationMs};
  honourReveal();
}

void ProgramView::honourReveal() {
  if (!pendingReveal_) return;
  const ProgramLayout::Block* box = layout_.find(pendingReveal_->block.get());
  if (!box) return;
  const Reveal reveal = *pendingReveal_;
  pendingReveal_.reset();
  const QRect picture = box->picture;
  // `free` is the height the picture leaves; alignment 0 puts its top at the top, 1 its bottom at
  // the bottom, 0.5 centres it. With a 600 viewport and a 40 tall picture at 1000, 0.5 aims at
  // kPadding + 1000 - 280, clamped to the scroll range.
  const double free = viewport()->height() - picture.height();
  const int target = std::clamp(static_cast<int>(std::lround(kPadding + picture.top() - free * reveal.alignment)),
                                verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
  scrollAnimation_.stop();
  // A hidden view or a zero duration jumps straight to the target.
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
  const QPoint inViewport = viewport()->mapFrom(this, viewPoint);
  // Program point = viewport point + scroll value - padding; viewport y 50 with the bar at 100 is
  // program y 150 - kPadding.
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
  // The rect is the block's own picture (a container's header, not its body) in view coordinates,
  // or empty when the block is not drawn.
  return QRect(fromProgram(box->picture.topLeft()), box->picture.size());
}

// Blocks wrap within the width: a narrower (or wider) view lays them out again, unless none
// wrapped and all still fit, when only the seams follow the new edge.
void ProgramView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A rebuild is needed when something wrapped or the widest block no longer fits; otherwise only
  // seams and bodies stretch to the new edge.
  if (!layout_.fitsWithoutRewrap(layoutWidth())) {
    relayout();
    return;
  }
  layout_.setWidth(layoutWidth());
  updateScrollBars();
}

// Scrolling changes only the origin paintEvent uses, so a full repaint replaces the base class's
// pixel scroll.
void ProgramView::scrollContentsBy(int, int) { viewport()->update(); }

void ProgramView::paintEvent(QPaintEvent* event) {
  ++paints_;
  QPainter p(viewport());
  // A fully transparent background fills nothing.
  if (background_.alpha() > 0) p.fillRect(event->rect(), background_);
  const QPoint origin(kPadding - horizontalScrollBar()->value(), kPadding - verticalScrollBar()->value());
  p.translate(origin);
  // The clip is moved into program coordinates so that item rects can be tested against it
  // directly.
  const QRect clip = event->rect().translated(-origin);
  const double ratio = viewport()->devicePixelRatioF();

  // The dragged block's node (its picture, holes, body and arm) is drawn faded.
  std::size_t fadedFrom = 0;
  // An empty range fades nothing, which is the case with no drag, or when the dragged thing is not
  // drawn here, such as a chip brought from outside.
  std::size_t fadedTo = 0;
  if (draggingBlock_) {
    if (const ProgramLayout::Block* box = layout_.find(draggingBlock_.get())) {
      fadedFrom = box->firstItem;
      fadedTo = box->endItem;
    }
  }
  ItemHighlight lit;
  if (hover_.kind == DropTarget::Kind::hole) {
    lit.block = hover_.block.get();
    lit.hole = hover_.hole;
  } else if (hover_.kind == DropTarget::Kind::seam && hover_.list && hover_.list->empty()) {
    lit.list = hover_.list.get();
  }
  lit.emptyProgram = emptyLight_;
  const std::vector<ProgramLayout::Item>& items = layout_.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ProgramLayout::Item& item = items[i];
    // Items are painted in layout order, so later ones cover earlier ones; those outside the
    // damaged area are skipped.
    if (!item.rect.intersects(clip)) continue;
    const bool faded = i >= fadedFrom && i < fadedTo;
    p.setOpacity(faded ? kDraggedOpacity : 1.0);
    paintProgramItem(p, item, ratio, lit);
  }
  p.setOpacity(1.0);
  // The step marker comes last, at full opacity, over everything.
  if (stepBlock_) {
    if (const ProgramLayout::Block* box = layout_.find(stepBlock_.get())) paintStepMarker(p, box->picture);
  }
}

// ---- input --------------------------------------------------------------------------------

void ProgramView::mousePressEvent(QMouseEvent* event) {
  // Other buttons, and any press during a drag, go to the scroll area unchanged.
  if (event->button() != Qt::LeftButton || dragging_) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  // The press is kept in the view's own coordinates, the ones toProgram, moveDrag and the tap
  // checks take.
  pressedAt_ = viewport()->mapTo(this, event->position().toPoint());
  event->accept();
  // A value nested in a hole is picked up before the block that holds it.
  const QPoint at = toProgram(*pressedAt_);
  pick_ = nullptr;
  pickNested_ = false;
  // Holes are tested before blocks, so a press on a nested value picks the value, not its owner.
  if (const ProgramLayout::Hole* hole = layout_.holeAt(at)) {
    pick_ = nestedValueAt(*hole);
    pickNested_ = pick_ != nullptr;
  }
  if (!pick_) {
    // A nested reporter taken by its label or by one of its own holes is still a value.
    if (const ProgramLayout::Block* block = layout_.blockAt(at)) {
      pick_ = block->block;
      pickNested_ = block->owner != nullptr;
    }
  }
  // The drag itself begins only when the timer fires startDrag; a move past kTapSlop or an early
  // release stops it.
  if (pick_) longPress_.start();
}

void ProgramView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = viewport()->mapTo(this, event->position().toPoint());
  if (dragging_) {
    moveDrag(point);
    event->accept();
    return;
  }
  // Moving too far before the long press cancels the drag; the release then counts as neither tap
  // nor drag.
  if (pressedAt_ && (point - *pressedAt_).manhattanLength() > kTapSlop) longPress_.stop();
  QAbstractScrollArea::mouseMoveEvent(event);
}

void ProgramView::mouseReleaseEvent(QMouseEvent* event) {
  // A chip drag has no pressedAt_, so its release must be caught before the press check below.
  if (event->button() == Qt::LeftButton && dragging_ && chipPayload_) {
    event->accept();
    moveDrag(viewport()->mapTo(this, event->position().toPoint()));
    finishDrag();
    return;
  }
  if (event->button() != Qt::LeftButton || !pressedAt_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  longPress_.stop();
  const QPoint pressed = *pressedAt_;
  // The press is cleared first so that no later event finds it still pending.
  pressedAt_.reset();
  event->accept();
  if (dragging_) {
    moveDrag(viewport()->mapTo(this, event->position().toPoint()));
    finishDrag();
    return;
  }
  const QPoint released = viewport()->mapTo(this, event->position().toPoint());
  // A release further than kTapSlop from the press is not a tap.
  if ((released - pressed).manhattanLength() > kTapSlop) return;
  const QPoint at = toProgram(pressed);
  if (const ProgramLayout::Hole* hole = layout_.holeAt(at)) {
    // A group part stands for its hole; the anchor is the whole hole.
    QRect rect = hole->rect;
    // The anchor is the rect of the whole hole (the entry with no part), so a tap on one group
    // part still anchors to its hole.
    for (const ProgramLayout::Hole& h : layout_.holes())
      if (h.block == hole->block && h.hole == hole->hole && !h.part) rect = h.rect;
    // The block is copied into a local shared pointer because a handler may rebuild the layout and
    // replace the entries `hole` points into.
    const PlacedBlockPtr block = hole->block;
    Q_EMIT holeTapped(block, hole->hole, hole->part, QRect(fromProgram(rect.topLeft()), rect.size()));
    return;
  }
  if (const ProgramLayout::Block* block = layout_.blockAt(at)) {
    const PlacedBlockPtr tapped = block->block;
    Q_EMIT blockTapped(tapped);
  }
}

void ProgramView::setTrashTarget(QWidget* trash) { trash_ = trash; }

QPixmap ProgramView::pictureOf(const PlacedBlockPtr& block, QPoint* topLeft) const {
  // A block of the tree with its body, or a nested value (a chip or a reporter's picture).
  const ProgramLayout::Block* box = layout_.find(block.get());
  *topLeft = box ? box->extent.topLeft() : QPoint();
  // topLeft is set even when nothing is drawn, so the caller always reads a defined point.
  if (!box || box->extent.isEmpty()) return {};
  const QRect area = box->extent;
  const double ratio = devicePixelRatioF();
  QPixmap picture(static_cast<int>(std::ceil(area.width() * ratio)), static_cast<int>(std::ceil(area.height() * ratio)));
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  // Item rects are in program coordinates; translating by the extent's corner puts the node at the
  // pixmap's origin.
  p.translate(-area.topLeft());
  // The node's item range covers its picture, holes, body and arm, drawn without highlight.
  paintProgramItems(p, layout_, box->firstItem, box->endItem, ratio);
  return picture;
}

void ProgramView::startDrag() {
  // The timer may fire after the release, or once a chip drag has begun; then nothing starts.
  if (!pick_ || !pressedAt_ || dragging_) return;
  QPoint topLeft;
  const QPixmap picture = pictureOf(pick_, &topLeft);
  dragging_ = true;
  // The offset is the press point's distance from the picture's corner, so the floating picture
  // keeps the spot it was grabbed by under the pointer.
  grabOffset_ = toProgram(*pressedAt_) - topLeft;
  if (!picture.isNull()) {
    // A block with no drawn picture is still dragged, just without a floating picture.
    floating_ = new FloatingPicture(window(), picture, kFloatingOpacity);
    floating_->show();
    floating_->raise();
  }
  setDraggingBlock(pick_);
  const PlacedBlockPtr block = pick_;
  // The signal gets a local shared pointer that stays valid whatever its handlers do to pick_.
  Q_EMIT dragStarted(block);
  // The first move places the picture and finds a target before the pointer moves at all.
  moveDrag(*pressedAt_);
}

void ProgramView::beginChipDrag(ChipDrag drag, QPoint global) {
  if (dragging_) {
    // A second drag is refused while one runs, but its ended callback still runs so its source can
    // tidy up.
    if (drag.ended) drag.ended();
    return;
  }
  longPress_.stop();
  pressedAt_.reset();
  pick_ = nullptr;
  dragging_ = true;
  chipPayload_ = std::move(drag.payload);
  chipEnded_ = std::move(drag.ended);
  grabOffset_ = drag.grabOffset;
  if (!drag.picture.isNull()) {
    floating_ = new FloatingPicture(window(), drag.picture, 1.0);
    floating_->show();
    floating_->raise();
  }
  // The grab makes moves and the release reach the view even though the press began in another
  // widget.
  viewport()->grabMouse();
  moveDrag(mapFromGlobal(global));
}

void ProgramView::moveChipDrag(QPoint global) {
  if (dragging_ && chipPayload_) moveDrag(mapFromGlobal(global));
}

void ProgramView::endChipDrag(QPoint global) {
  if (!dragging_ || !chipPayload_) return;
  moveDrag(mapFromGlobal(global));
  finishDrag();
}

ProgramView::DropTarget ProgramView::chipTargetAt(QPoint viewPoint) const {
  DropTarget target;
  if (!rect().contains(viewPoint)) return target;
  const QPoint at = toProgram(viewPoint);
  const ProgramLayout::Hole* hole = layout_.holeAt(at);
  // A block definition never goes into a hole, and other payloads only where holeAccepts takes
  // them; failing that, the nearest seam is the target.
  if (hole && !std::holds_alternative<BlockDefPtr>(*chipPayload_) &&
      holeAccepts(*hole->block, hole->hole, asHolePayload(*chipPayload_))) {
    target.kind = DropTarget::Kind::hole;
    target.block = hole->block;
    target.hole = hole->hole;
    return target;
  }
  return seamNearest(at);
}

ProgramView::DropTarget ProgramView::seamNearest(QPoint programPoint) const {
  DropTarget target;
  // A seam with no list is not a target.
  if (const ProgramLayout::Seam* seam = layout_.nearestSeam(programPoint); seam && seam->list) {
    target.kind = DropTarget::Kind::seam;
    target.list = seam->list;
    target.index = seam->index;
  }
  return target;
}

void ProgramView::moveDrag(QPoint viewPoint) {
  // The floating picture is moved in window coordinates, less the grab offset.
  if (floating_) floating_->move(mapTo(window(), viewPoint) - grabOffset_);
  if (chipPayload_) {
    setHover(chipTargetAt(viewPoint));
    return;
  }
  DropTarget target;
  const QPoint global = mapToGlobal(viewPoint);
  // The trash is tested first, in its own coordinates, so it wins over anything in the view.
  if (trash_ && trash_->isVisible() && trash_->rect().contains(trash_->mapFromGlobal(global))) {
    target.kind = DropTarget::Kind::trash;
  } else if (rect().contains(viewPoint)) {
    const QPoint at = toProgram(viewPoint);
    const ProgramLayout::Hole* hole = layout_.holeAt(at);
    if (hole && holeAccepts(*hole->block, hole->hole, HolePayload(pick_))) {
      target.kind = DropTarget::Kind::hole;
      target.block = hole->block;
      target.hole = hole->hole;
    } else if (const ProgramLayout::Block* over = layout_.blockAt(at); !over || over->block != pick_) {
      // Anywhere but over its own picture (let go there, it stays where it is), the seam
      // nearest the pointer, as for a block brought from the palette.
      target = seamNearest(at);
    }
  }
  setHover(target);
}

void ProgramView::setHover(const DropTarget& target) {
  const bool sameSeam = target.kind == DropTarget::Kind::seam && hover_.kind == DropTarget::Kind::seam &&
                        target.list == hover_.list && target.index == hover_.index;
  const bool wasTrash = hover_.kind == DropTarget::Kind::trash;
  const bool isTrash = target.kind == DropTarget::Kind::trash;
  const bool sameHole = target.kind == DropTarget::Kind::hole && hover_.kind == DropTarget::Kind::hole &&
                        target.block == hover_.block && target.hole == hover_.hole;
  // A target equal to the current one changes nothing, so moves within one target do not restart
  // the animations.
  if (sameSeam || sameHole || (wasTrash && isTrash) ||
      (target.kind == DropTarget::Kind::none && hover_.kind == DropTarget::Kind::none))
    return;
  const DropTarget left = hover_;
  hover_ = target;
  if (trash_ && wasTrash != isTrash) {
    trash_->setProperty("hovering", isTrash);
    trash_->update();
  }
  // The empty program lights only while the target is a seam of the empty top-level list.
  lightEmptyProgram(target.kind == DropTarget::Kind::seam && program_ && target.list == program_ && program_->empty());
  // The seam under the block grows from its resting height (or from where it stands while it
  // still eases back); the seam it leaves eases back to rest.
  const int leftAt = left.kind == DropTarget::Kind::seam ? grownExtra_ : 0;
  // leftAt, read before the growth stops and grownExtra_ is zeroed, is how far the left seam had
  // grown, so its ease back starts where it stood.
  seamGrowth_.stop();
  grownExtra_ = 0;
  int growFrom = 0;
  // Coming back to the seam that is easing back resumes from its current height and stops the
  // ease, so one seam never grows and shrinks at once.
  if (target.kind == DropTarget::Kind::seam && easing_.list == target.list && easing_.index == target.index) {
    growFrom = easing_.extra;
    stopEasingBack();
  }
  if (leftAt > 0) {
    // Only one seam eases back at a time; an earlier ease ends when a new one starts.
    stopEasingBack();
    easing_ = {left.list, left.index, leftAt};
    layout_.setEasingSeam(easing_.list, easing_.index, leftAt);
    seamEaseBack_.setStartValue(leftAt);
    seamEaseBack_.setEndValue(0);
    seamEaseBack_.start();
  }
  // The grown seam is cleared first, so a target that is not a seam leaves none grown.
  layout_.setGrownSeam(nullptr, 0, 0);
  if (target.kind == DropTarget::Kind::seam) {
    grownExtra_ = growFrom;
    layout_.setGrownSeam(target.list, target.index, growFrom);
    seamGrowth_.setStartValue(growFrom);
    // The seam grows until its total height reaches kSeamHoverHeight, that is, an extra of the
    // hover height less the resting 8.
    seamGrowth_.setEndValue(kSeamHoverHeight - ProgramLayout::kSeamHeight);
    seamGrowth_.start();
  }
  // Grown and easing seams take effect only at a build, so the layout is rebuilt here.
  relayout();
}

void ProgramView::stopEasingBack() {
  seamEaseBack_.stop();
  easing_ = {};
  layout_.setEasingSeam(nullptr, 0, 0);
}

void ProgramView::lightEmptyProgram(bool lit) {
  const double to = lit ? 1.0 : 0.0;
  // The check compares with where a running fade is heading, or with the current light when idle,
  // so repeated calls for the same state never restart the fade.
  if (emptyZoneLight_.state() == QAbstractAnimation::Running ? emptyZoneLight_.endValue().toDouble() == to
                                                              : emptyLight_ == to)
    return;
  emptyZoneLight_.stop();
  // Starting from the current value lets a fade reverse midway without a jump.
  emptyZoneLight_.setStartValue(emptyLight_);
  emptyZoneLight_.setEndValue(to);
  emptyZoneLight_.start();
}

void ProgramView::finishDrag() {
  const PlacedBlockPtr block = pick_;
  const DropTarget target = hover_;
  // Every piece of drag state is taken into locals and reset before any signal, so handlers that
  // change the tree or start a new drag meet an idle view.
  const std::optional<DropPayload> chip = std::move(chipPayload_);
  chipPayload_.reset();
  const std::function<void()> chipEnded = std::move(chipEnded_);
  chipEnded_ = nullptr;
  // This releases the grab that beginChipDrag took.
  if (chip) viewport()->releaseMouse();
  dragging_ = false;
  pick_ = nullptr;
  delete floating_;
  floating_ = nullptr;
  seamGrowth_.stop();
  grownExtra_ = 0;
  stopEasingBack();
  lightEmptyProgram(false);
  hover_ = DropTarget{};
  if (trash_) {
    trash_->setProperty("hovering", false);
    trash_->update();
  }
  layout_.setGrownSeam(nullptr, 0, 0);
  if (chip) {
    // A chip drag ends by rebuilding and calling its ended callback before the drop signal; it
    // emits no dragEnded and leaves draggingBlock_ alone.
    relayout();
    if (chipEnded) chipEnded();
    if (target.kind == DropTarget::Kind::seam) {
      Q_EMIT droppedOnSeam(*chip, target.list, target.index);
    } else if (target.kind == DropTarget::Kind::hole) {
      Q_EMIT valueDroppedInHole(*chip, target.block, target.hole);
    }
    return;
  }
  // The block is un-faded before the rebuild so its node is drawn whole again.
  setDraggingBlock(nullptr);
  relayout();
  switch (target.kind) {
    case DropTarget::Kind::seam: Q_EMIT droppedOnSeam(DropPayload(block), target.list, target.index); break;
    case DropTarget::Kind::hole: Q_EMIT droppedInHole(block, target.block, target.hole); break;
    case DropTarget::Kind::trash: Q_EMIT droppedOnTrash(block); break;
    case DropTarget::Kind::none: break;
  }
  // dragEnded follows every block drag, whether it dropped anywhere or not.
  Q_EMIT dragEnded(block);
}

}  // namespace trevalin
