/*
 * Checks how children are stacked into an overlapping column, first as a pure calculation and then
 * as a widget. layoutOverlapColumn takes per-child offsets and sizes and returns each child's
 * position and the column's size: each child is placed at the running height plus its own offset.
 * OverlapColumn applies that placement to real widgets, lets a later child sit on top of and take
 * the pointer from an earlier one, and reports how far a child is pulled above its top, so that a
 * parent can place it higher.
 */
#include "app/widgets/program/overlap_column.h"

#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

#include "widgets/pixel_probes.h"

namespace trevalin {
namespace {

TEST(OverlapLayout, PlacesChildrenAtTheRunningHeightPlusTheirOffsets) {
  const struct {
    const char* what;
    std::vector<double> offsets;
    std::vector<QSizeF> sizes;
    std::vector<double> ys;
    QSizeF size;
  } cases[] = {
      {"blocks interlock", {0, -14, -14}, {{100, 30}, {80, 30}, {120, 30}}, {0, 16, 32}, {120, 62}},
      {"no offsets: plain stack", {}, {{10, 20}, {30, 5}}, {0, 20}, {30, 25}},
      {"fewer offsets than children", {4}, {{10, 20}, {10, 20}}, {4, 24}, {10, 44}},
      {"positive gap", {0, 10}, {{10, 20}, {10, 20}}, {0, 30}, {10, 50}},
      {"pulled above the top", {-50}, {{10, 20}}, {-50}, {10, 0}},
      {"offsets beyond the heights", {-30, -30}, {{10, 20}, {10, 20}}, {-30, -40}, {10, 0}},
      {"no children", {5}, {}, {}, {0, 0}},
  };
  for (const auto& c : cases) {
    const OverlapPlacement p = layoutOverlapColumn(c.offsets, c.sizes);
    ASSERT_EQ(p.positions.size(), c.ys.size()) << c.what;
    for (std::size_t i = 0; i < c.ys.size(); ++i) {
      EXPECT_EQ(p.positions[i].x(), 0) << c.what;
      EXPECT_EQ(p.positions[i].y(), c.ys[i]) << c.what << " child " << i;
    }
    EXPECT_EQ(p.size, c.size) << c.what;
  }
}

// A minimum raises the stacked 70 × 40 to 100 wide or 60 tall, and a maximum of 60 × 30 brings
// both down.
TEST(OverlapLayout, SizeIsBroughtWithinTheConstraints) {
  const std::vector<QSizeF> sizes = {{50, 20}, {70, 20}};
  EXPECT_EQ(layoutOverlapColumn({}, sizes, QSizeF(100, 0)).size, QSizeF(100, 40));
  EXPECT_EQ(layoutOverlapColumn({}, sizes, QSizeF(0, 60)).size, QSizeF(70, 60));
  EXPECT_EQ(layoutOverlapColumn({}, sizes, QSizeF(0, 0), QSizeF(60, 30)).size, QSizeF(60, 30));
}

QWidget* box(int w, int h) {
  auto* child = new QWidget;
  child->setFixedSize(w, h);
  return child;
}

TEST(OverlapColumnView, LaysOutChildrenAndPutsTheLaterOneOnTop) {
  QWidget* a = box(100, 30);
  QWidget* b = box(80, 30);
  QWidget* c = box(120, 30);
  OverlapColumn column({0, -14, -14}, {a, b, c});
  testing::layOut(column);
  EXPECT_EQ(column.size(), QSize(120, 62));
  EXPECT_EQ(a->geometry(), QRect(0, 0, 100, 30));
  EXPECT_EQ(b->geometry(), QRect(0, 16, 80, 30));
  EXPECT_EQ(c->geometry(), QRect(0, 32, 120, 30));
  // In the overlap of a and b, b is on top and gets the pointer.
  EXPECT_EQ(column.childAt(10, 20), b);
  EXPECT_EQ(column.childAt(10, 40), c);
  EXPECT_EQ(column.columnChildren(), (QList<QWidget*>{a, b, c}));
}

TEST(OverlapColumnView, InsertingAChildKeepsPaintOrderAndNewOffsetsRelayout) {
  QWidget* a = box(50, 30);
  QWidget* c = box(50, 30);
  OverlapColumn column({0, -10, -10}, {a, c});
  QWidget* b = box(50, 30);
  // Inserted at index 1, b takes offset −10: a is at 0, b at 30 − 10 = 20 and c at 50 − 10 = 40,
  // and b paints above a and below c.
  column.insertChild(1, b);
  testing::layOut(column);
  EXPECT_EQ(b->geometry().top(), 20);
  EXPECT_EQ(column.childAt(10, 25), b);  // above a, below c
  EXPECT_EQ(column.childAt(10, 45), c);

  // With zero offsets the stack is plain: c at 60, height 90; after b is removed it is 60.
  column.setOffsets({0, 0, 0});
  column.adjustSize();
  EXPECT_EQ(c->geometry().top(), 60);
  EXPECT_EQ(column.height(), 90);

  column.removeChild(b);
  column.adjustSize();
  EXPECT_EQ(column.height(), 60);
  EXPECT_EQ(column.columnChildren(), (QList<QWidget*>{a, c}));
  delete b;
}

TEST(OverlapColumnView, AChildPulledAboveTheTopIsKeptVisibleAndPlacedHigherByItsParent) {
  // A container body: a seam of 8, then the first block pulled 14 up, 6 above the body's top.
  QWidget* seam = box(50, 8);
  QWidget* first = box(60, 30);
  auto* body = new OverlapColumn({0, -14}, {seam, first});
  // The seam ends at 8 and first starts at 8 − 14 = −6, so 6 pixels stick out above the body.
  EXPECT_EQ(body->overflowTop(), 6);
  // The body sits in an indenting wrapper that names it, so the overflow passes through.
  auto* wrapper = new QWidget;
  auto* wl = new QHBoxLayout(wrapper);
  wl->setContentsMargins(35, 0, 0, 0);
  wl->addWidget(body, 0, Qt::AlignTop);
  wrapper->setProperty(kOverlapOverflowFrom, QVariant::fromValue<QObject*>(body));
  EXPECT_EQ(overlapOverflowTop(wrapper), 6);

  QWidget* header = box(100, 33);
  OverlapColumn container({0, 0}, {header, wrapper});
  testing::layOut(container);
  EXPECT_EQ(body->height(), 30);                // 8 - 14 + 30 = 24 stacked, plus 6 above
  EXPECT_EQ(first->geometry(), QRect(0, 0, 60, 30));
  // The container reads the overflow through the wrapper's property and raises it by 6 from the
  // header's bottom at 33, yet counts only the 24 stacked pixels in its height.
  EXPECT_EQ(wrapper->geometry().top(), 33 - 6);  // drawn 6 higher, over the header's bottom
  EXPECT_EQ(container.height(), 33 + 24);
  EXPECT_EQ(container.overflowTop(), 0);
  EXPECT_EQ(container.childAt(40, 30), first);  // the tab lies over the header
}

TEST(OverlapColumnView, ChildrenTakeTheirOwnWidthUpToTheColumns) {
  auto* wide = new QLabel("una etiqueta bastante larga");
  auto* narrow = new QLabel("si");
  OverlapColumn column({}, {narrow, wide});
  ASSERT_GT(wide->sizeHint().width(), 30);
  // The column's 30 caps the wide label, while the narrow one keeps its own hint width,
  // left-aligned.
  column.resize(30, 200);
  column.layout()->activate();
  EXPECT_EQ(wide->width(), 30);
  EXPECT_EQ(narrow->width(), narrow->sizeHint().width());
  EXPECT_EQ(narrow->x(), 0);
}

}  // namespace
}  // namespace trevalin
