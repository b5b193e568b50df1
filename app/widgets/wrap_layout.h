// A layout that flows its items in rows, left to right, and starts a new row when the next
// item does not fit: the pieces of a small block label that wraps within a narrow card.
//
// Items keep their size hints; each row is as tall as its tallest item, and the others are
// centred vertically in it. Unlike the palette's flow of blocks, its size hint is the one-row
// width, so a short label takes no more room than it needs. Its height follows its width.
#pragma once

#include <QLayout>
#include <QList>

namespace trevalin {

class WrapLayout : public QLayout {
 public:
  WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
  ~WrapLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect` (or only measures, when `apply` is false); answers the height
  // used, margins included.
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int horizontal_;
  int vertical_;
};

}  // namespace trevalin
