/*
 * Flows items into left-to-right rows for a block label: arrange does all the work, only measuring
 * for heightForWidth and placing for setGeometry, while sizeHint gives the one-row width. The
 * layout owns its items and deletes them when destroyed.
 */
#include "app/widgets/wrap_layout.h"

#include <QWidget>
#include <algorithm>

namespace trevalin {

WrapLayout::WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), horizontal_(horizontalSpacing), vertical_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

// takeAt answers null once the list is empty, which ends the loop; each item is deleted because
// the layout owns what addItem received.
WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapLayout::sizeHint() const {
  // Everything on one row.
  int width = 0, height = 0;
  for (int i = 0; i < items_.size(); ++i) {
    const QSize hint = items_.at(i)->sizeHint();
    width += hint.width() + (i > 0 ? horizontal_ : 0);
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

// Any item can sit alone on a row, so the minimum is the largest item's minimum in each direction,
// plus margins.
QSize WrapLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  struct Row {
    int first, end, height;
  };
  std::vector<Row> rows;
  int x = 0;
  for (int i = 0; i < items_.size(); ++i) {
    const QSize hint = items_.at(i)->sizeHint();
    // An item wraps only when its row already holds one (x > 0), so an item wider than the area
    // still gets a row of its own. With width 100, spacing 4 and widths 60, 30, 20: 60+4+30 = 94
    // fits, 94+4+20 = 118 does not, giving rows {60, 30} and {20}.
    const bool startsRow = rows.empty() || (x > 0 && x + horizontal_ + hint.width() > area.width());
    if (startsRow) {
      rows.push_back({i, i, 0});
      x = 0;
    } else {
      x += horizontal_;
    }
    x += hint.width();
    rows.back().end = i + 1;
    rows.back().height = std::max(rows.back().height, hint.height());
  }
  int y = area.top();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) y += vertical_;
    int left = area.left();
    for (int i = rows[r].first; i < rows[r].end; ++i) {
      QLayoutItem* item = items_.at(i);
      const QSize hint = item->sizeHint();
      if (apply) item->setGeometry(QRect(QPoint(left, y + (rows[r].height - hint.height()) / 2), hint));
      left += hint.width() + horizontal_;
    }
    y += rows[r].height;
  }
  // y began below the top margin, so the answer counts both margins; with no items it is just the
  // two margins.
  return y - rect.top() + contentsMargins().bottom();
}

}  // namespace trevalin
