/*
 * Stacks child widgets so each sits at the running height plus its offset, which lets negative
 * offsets overlap neighbours. layoutOverlapColumn does the arithmetic on plain sizes.
 * OverlapColumnLayout::place measures each item and splits off the part a child draws above its
 * own top, its overflow. It then stacks the rest and works out how far the column reaches above y
 * 0. setGeometry moves every child down by that amount and up by its own overflow.
 * overlapOverflowTop reads the same value from a column directly, or recursively through a
 * wrapper's kOverlapOverflowFrom property.
 */
#include "app/widgets/program/overlap_column.h"

#include <QWidgetItem>
#include <algorithm>
#include <cmath>

namespace trevalin {
namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

int rounded(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

OverlapPlacement layoutOverlapColumn(const std::vector<double>& offsets, const std::vector<QSizeF>& childSizes,
                                     const QSizeF& minSize, const QSizeF& maxSize) {
  OverlapPlacement placement;
  double y = 0;
  double width = 0;
  for (std::size_t i = 0; i < childSizes.size(); ++i) {
    // When there are fewer offsets than children, the remaining children get 0; extra offsets are
    // ignored.
    const double offset = i < offsets.size() ? offsets[i] : 0.0;
    placement.positions.emplace_back(0, y + offset);
    y += offset + childSizes[i].height();
    width = std::max(width, childSizes[i].width());
  }
  width = std::max(width, minSize.width());
  const double height = std::max(y, 0.0);
  // The max on each upper bound keeps std::clamp's low bound at or below its high bound. When
  // maxSize is smaller than minSize, the minimum wins.
  placement.size = QSizeF(std::clamp(width, minSize.width(), std::max(minSize.width(), maxSize.width())),
                          std::clamp(height, minSize.height(), std::max(minSize.height(), maxSize.height())));
  return placement;
}

int overlapOverflowTop(const QWidget* widget) {
  if (!widget) return 0;
  if (const auto* column = qobject_cast<const OverlapColumn*>(widget)) return column->overflowTop();
  const QVariant from = widget->property(kOverlapOverflowFrom);
  if (from.isValid()) {
    const auto* inner = qobject_cast<const QWidget*>(from.value<QObject*>());
    // A property that points at the widget itself is skipped, since following it would recurse
    // forever.
    if (inner && inner != widget) return overlapOverflowTop(inner);
  }
  return 0;
}

// ---- OverlapColumnLayout ----------------------------------------------------------------

OverlapColumnLayout::OverlapColumnLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

OverlapColumnLayout::~OverlapColumnLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void OverlapColumnLayout::setOffsets(const std::vector<double>& offsets) {
  if (offsets == offsets_) return;
  offsets_ = offsets;
  invalidate();
}

void OverlapColumnLayout::addItem(QLayoutItem* item) { items_.append(item); }

void OverlapColumnLayout::insertItemAt(int index, QLayoutItem* item) {
  items_.insert(std::clamp(index, 0, static_cast<int>(items_.size())), item);
  invalidate();
}

void OverlapColumnLayout::insertWidget(int index, QWidget* widget) {
  addChildWidget(widget);
  insertItemAt(index, new QWidgetItem(widget));
}

QLayoutItem* OverlapColumnLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* OverlapColumnLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int OverlapColumnLayout::count() const { return static_cast<int>(items_.size()); }

OverlapColumnLayout::Placement OverlapColumnLayout::place(double maxWidth) const {
  Placement p;
  std::vector<QSizeF> sizes;
  for (QLayoutItem* item : items_) {
    Child child{QSizeF(0, 0), 0};
    // Empty items keep a zero size and zero overflow but still take their offset in the stack.
    if (!item->isEmpty()) {
      const double w = std::min(static_cast<double>(item->sizeHint().width()), maxWidth);
      const int iw = static_cast<int>(std::floor(std::max(0.0, w)));
      const int h = item->hasHeightForWidth() ? item->heightForWidth(iw) : item->sizeHint().height();
      // Overflow is clamped to the child's height, so its stacked height never goes negative.
      child.overflow = std::clamp(overlapOverflowTop(item->widget()), 0, h);
      child.size = QSizeF(iw, h - child.overflow);
    }
    p.children.push_back(child);
    sizes.push_back(child.size);
  }
  p.stack = layoutOverlapColumn(offsets_, sizes, QSizeF(0, 0), QSizeF(maxWidth, kUnbounded));
  for (std::size_t i = 0; i < p.children.size(); ++i)
    p.overflowTop = std::max(p.overflowTop, p.children[i].overflow - rounded(p.stack.positions[i].y()));
  return p;
}

double OverlapColumnLayout::availableWidth() const {
  const QRect g = geometry();
  // Before the layout has a usable geometry the width is unbounded, so overflowTop is measured at
  // each child's preferred width.
  return g.isValid() && g.width() > 0 ? g.width() : kUnbounded;
}

int OverlapColumnLayout::overflowTop() const { return place(availableWidth()).overflowTop; }

QSize OverlapColumnLayout::sizeHint() const {
  const Placement p = place(kUnbounded);
  // The height adds overflowTop because the widget grows upward to hold what its children draw
  // above the stack.
  return QSize(rounded(p.stack.size.width()), rounded(p.stack.size.height()) + p.overflowTop);
}

// The width may shrink to 0, but the height stays the one measured at unbounded width.
QSize OverlapColumnLayout::minimumSize() const { return QSize(0, sizeHint().height()); }

bool OverlapColumnLayout::hasHeightForWidth() const {
  return std::any_of(items_.begin(), items_.end(), [](QLayoutItem* item) { return item->hasHeightForWidth(); });
}

int OverlapColumnLayout::heightForWidth(int width) const {
  const Placement p = place(width);
  return rounded(p.stack.size.height()) + p.overflowTop;
}

void OverlapColumnLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const Placement p = place(rect.width());
  for (int i = 0; i < items_.size(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    const Child& child = p.children[k];
    const QPointF& pos = p.stack.positions[k];
    // Each child's box starts its overflow above its stacked place and is that much taller, and
    // the whole stack sits overflowTop lower. With overflowTop 14, a child at y 0 with overflow 14
    // starts at rect.top().
    items_[i]->setGeometry(QRect(rect.left() + rounded(pos.x()),
                                 rect.top() + p.overflowTop + rounded(pos.y()) - child.overflow,
                                 rounded(child.size.width()), rounded(child.size.height()) + child.overflow));
  }
}

// ---- OverlapColumn ----------------------------------------------------------------------

OverlapColumn::OverlapColumn(const std::vector<double>& offsets, const QList<QWidget*>& children, QWidget* parent)
    : QWidget(parent), layout_(new OverlapColumnLayout(this)) {
  layout_->setOffsets(offsets);
  for (QWidget* child : children) addChild(child);
}

void OverlapColumn::addChild(QWidget* child) { insertChild(layout_->count(), child); }

void OverlapColumn::insertChild(int index, QWidget* child) {
  if (!child) return;
  layout_->insertWidget(index, child);
  // Raising after every insertion keeps later children on top, even when one is inserted in the
  // middle.
  restack();
}

void OverlapColumn::removeChild(QWidget* child) {
  for (int i = 0; i < layout_->count(); ++i) {
    if (layout_->itemAt(i)->widget() == child) {
      // Deleting the item leaves the widget alive and still parented here. invalidate is called
      // because takeAt does not call it.
      delete layout_->takeAt(i);
      layout_->invalidate();
      return;
    }
  }
}

QList<QWidget*> OverlapColumn::columnChildren() const {
  QList<QWidget*> out;
  for (int i = 0; i < layout_->count(); ++i)
    if (QWidget* w = layout_->itemAt(i)->widget()) out.append(w);
  return out;
}

void OverlapColumn::restack() {
  // Raising in column order leaves the last child on top, so it draws over the others and gets the
  // pointer first.
  for (QWidget* child : columnChildren()) child->raise();
}

}  // namespace trevalin
