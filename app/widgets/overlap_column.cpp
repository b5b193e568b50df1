/*
 * Stacks widgets in a column where each child may be pulled up over the one before it by its own
 * offset. layoutOverlapColumn does the arithmetic on plain sizes. OverlapColumnLayout measures its
 * items into those sizes and places them. OverlapColumn wraps the layout in a widget and keeps
 * later children painted over earlier ones. Offset i belongs to child i, in layout order.
 */
#include "app/widgets/overlap_column.h"

#include <QWidgetItem>
#include <algorithm>
#include <cmath>

namespace trevalin {

// Each child starts where the previous one ended, plus its own offset, so a negative offset
// overlaps: offsets {0, -10} with heights 30 and 20 place the children at y 0 and 20, and the
// total height is 40. A child with no offset gets 0.
OverlapPlacement layoutOverlapColumn(const std::vector<double>& offsets, const std::vector<QSizeF>& childSizes,
                                     const QSizeF& minSize, const QSizeF& maxSize) {
  OverlapPlacement placement;
  double y = 0;
  double width = 0;
  for (std::size_t i = 0; i < childSizes.size(); ++i) {
    const double offset = i < offsets.size() ? offsets[i] : 0.0;
    placement.positions.emplace_back(0, y + offset);
    y += offset + childSizes[i].height();
    width = std::max(width, childSizes[i].width());
  }
  width = std::max(width, minSize.width());
  // A total pulled below zero by large negative offsets counts as no height.
  const double height = std::max(y, 0.0);
  // The upper bound is raised to at least the lower one, so std::clamp always gets a valid range,
  // even when maxSize is smaller than minSize.
  placement.size = QSizeF(std::clamp(width, minSize.width(), std::max(minSize.width(), maxSize.width())),
                          std::clamp(height, minSize.height(), std::max(minSize.height(), maxSize.height())));
  return placement;
}

// ---- OverlapColumnLayout ----------------------------------------------------------------

OverlapColumnLayout::OverlapColumnLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// The layout owns its items and deletes them; deleting a QWidgetItem leaves its widget alive with
// its parent.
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
  // An out-of-range index lands at the nearest end: -1 inserts first, and a large index appends.
  items_.insert(std::clamp(index, 0, static_cast<int>(items_.size())), item);
  invalidate();
}

// addChildWidget reparents the widget to the layout's widget before the item manages it.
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

std::vector<QSizeF> OverlapColumnLayout::childSizes(double maxWidth) const {
  std::vector<QSizeF> sizes;
  for (QLayoutItem* item : items_) {
    // A hidden item takes no room, but its offset still moves the items after it.
    if (item->isEmpty()) {
      sizes.emplace_back(0, 0);
      continue;
    }
    // The preferred width is cut to maxWidth and floored to whole pixels, so heightForWidth is
    // asked at the exact width the item will be given.
    const double w = std::min(static_cast<double>(item->sizeHint().width()), maxWidth);
    const int iw = static_cast<int>(std::floor(std::max(0.0, w)));
    const double h = item->hasHeightForWidth() ? item->heightForWidth(iw) : item->sizeHint().height();
    sizes.emplace_back(iw, h);
  }
  return sizes;
}

OverlapPlacement OverlapColumnLayout::place(double maxWidth) const {
  return layoutOverlapColumn(offsets_, childSizes(maxWidth), QSizeF(0, 0),
                             QSizeF(maxWidth, std::numeric_limits<double>::infinity()));
}

QSize OverlapColumnLayout::sizeHint() const {
  // With no width limit, the width is the widest child's preferred width.
  return place(std::numeric_limits<double>::infinity()).size.toSize();
}

// Any width is accepted, but the column needs its full natural height.
QSize OverlapColumnLayout::minimumSize() const { return QSize(0, sizeHint().height()); }

bool OverlapColumnLayout::hasHeightForWidth() const {
  return std::any_of(items_.begin(), items_.end(), [](QLayoutItem* item) { return item->hasHeightForWidth(); });
}

int OverlapColumnLayout::heightForWidth(int width) const {
  return static_cast<int>(std::lround(place(width).size.height()));
}

void OverlapColumnLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const std::vector<QSizeF> sizes = childSizes(rect.width());
  // The sizes are kept, so each item gets exactly the size its position was computed from.
  const OverlapPlacement placement =
      layoutOverlapColumn(offsets_, sizes, QSizeF(0, 0), QSizeF(rect.width(), std::numeric_limits<double>::infinity()));
  for (int i = 0; i < items_.size(); ++i) {
    const QPointF& pos = placement.positions[static_cast<std::size_t>(i)];
    const QSizeF& sz = sizes[static_cast<std::size_t>(i)];
    // Items keep their measured width rather than stretching to the rect, and are left-aligned at
    // the rect's left edge.
    items_[i]->setGeometry(QRect(rect.left() + static_cast<int>(std::lround(pos.x())),
                                 rect.top() + static_cast<int>(std::lround(pos.y())),
                                 static_cast<int>(std::lround(sz.width())), static_cast<int>(std::lround(sz.height()))));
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
  restack();
}

void OverlapColumn::removeChild(QWidget* child) {
  for (int i = 0; i < layout_->count(); ++i) {
    if (layout_->itemAt(i)->widget() == child) {
      // Only the layout item is deleted; the widget stays a child of this column but is no longer
      // placed.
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
  // Raising in column order leaves the last child on top, so where offsets make children overlap,
  // each one covers the one before it.
  for (QWidget* child : columnChildren()) child->raise();
}

}  // namespace trevalin
