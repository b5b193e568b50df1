// The body of a container block: a bar in the category's dark colour down the left and the
// body's blocks indented so their tabs fall under the header's notch (20 of margin, a 5 wide
// bar, 10 of padding: 35 + 13 = 48). Drawn from the first block's top, which may sit above the
// body when that block is pulled up into the header.
#pragma once

#include <QColor>
#include <QWidget>

namespace trevalin {

class ContainerBody : public QWidget {
 public:
  ContainerBody(QWidget* blocks, QColor border, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor border_;
  QWidget* blocks_;  // the body's column of blocks, a child of this widget
};

}  // namespace trevalin
