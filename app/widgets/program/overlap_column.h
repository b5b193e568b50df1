// A column whose children may overlap: child i sits at the running height plus offset[i], so
// a negative offset pulls it up over the block above (the workspace stacks blocks with -14 so
// each tab sits in the notch above it). Later children draw over earlier ones and get the
// pointer first.
//
// The arithmetic is the plain function layoutOverlapColumn; OverlapColumnLayout applies it
// to Qt layout items, and OverlapColumn is the widget that owns the children.
//
// Overflow above the top: a child pulled above y = 0 (a container body whose first block's
// tab reaches into the header's notch) would be cut off, because a Qt widget cannot paint
// outside its parent. So the column grows upward by that amount (`overflowTop`): its widget
// is that much taller and its children sit that much lower inside it, while a parent
// OverlapColumn places it that much higher. The column's own height in the stacking stays
// the running total. A wrapper whose content starts with an OverlapColumn at its top edge
// names it with the property kOverlapOverflowFrom so the overflow passes through.
#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <limits>
#include <vector>

namespace trevalin {

struct OverlapPlacement {
  std::vector<QPointF> positions;  // top left of each child, in order
  QSizeF size;                     // the column's own size
};

// Places children of the given (already laid out) sizes top to bottom at x = 0. A missing
// offset counts as 0. The width is the widest child but at least minSize's; the height is the
// running total but never below 0; both are then brought within [minSize, maxSize].
OverlapPlacement layoutOverlapColumn(const std::vector<double>& offsets, const std::vector<QSizeF>& childSizes,
                                     const QSizeF& minSize = QSizeF(0, 0),
                                     const QSizeF& maxSize = QSizeF(std::numeric_limits<double>::infinity(),
                                                                    std::numeric_limits<double>::infinity()));

// Property of a wrapper widget: a QObject* to the OverlapColumn at the wrapper's top edge.
inline constexpr const char* kOverlapOverflowFrom = "overlapOverflowFrom";
// How far `widget`'s drawing reaches above its place in a stack (0 for most widgets).
int overlapOverflowTop(const QWidget* widget);

// The column's layout object. Each child's position lives in its QLayoutItem's geometry, so
// there is no separate per-child record. (No leading underscore: before a capital letter it
// is reserved in C++.)
class OverlapColumnLayout : public QLayout {
  Q_OBJECT
 public:
  explicit OverlapColumnLayout(QWidget* parent = nullptr);
  ~OverlapColumnLayout() override;

  const std::vector<double>& offsets() const { return offsets_; }
  // Asks for a new layout only when the offsets differ from the current ones.
  void setOffsets(const std::vector<double>& offsets);
  void insertItemAt(int index, QLayoutItem* item);
  // Makes `widget` a child of the layout's widget and inserts it at `index`.
  void insertWidget(int index, QWidget* widget);
  // How far the children reach above the column's top.
  int overflowTop() const;

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  Qt::Orientations expandingDirections() const override { return {}; }

 private:
  struct Child {
    QSizeF size;   // as stacked: without the child's own overflow
    int overflow;  // how far it draws above its place
  };
  struct Placement {
    std::vector<Child> children;
    OverlapPlacement stack;
    int overflowTop = 0;
  };
  // Each child laid out with widths from 0 to `maxWidth` and unbounded height.
  Placement place(double maxWidth) const;
  double availableWidth() const;

  QList<QLayoutItem*> items_;
  std::vector<double> offsets_;
};

class OverlapColumn : public QWidget {
  Q_OBJECT
 public:
  explicit OverlapColumn(const std::vector<double>& offsets = {}, const QList<QWidget*>& children = {},
                         QWidget* parent = nullptr);

  const std::vector<double>& offsets() const { return layout_->offsets(); }
  void setOffsets(const std::vector<double>& offsets) { layout_->setOffsets(offsets); }
  int overflowTop() const { return layout_->overflowTop(); }

  // Children in paint order; the column becomes their parent.
  void addChild(QWidget* child);
  void insertChild(int index, QWidget* child);
  // Takes `child` out of the column (it keeps the column as parent until reparented).
  void removeChild(QWidget* child);
  QList<QWidget*> columnChildren() const;

 private:
  // Raises the children in order so the stacking follows the paint order.
  void restack();

  OverlapColumnLayout* layout_;
};

}  // namespace trevalin
