/*
 * Indents a container's column of blocks by 35 and paints a 5 wide bar at x 20 in the border
 * colour, from the column's overflow top down to the bottom.
 */
#include "app/widgets/program/container_body.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariant>

#include "app/widgets/program/overlap_column.h"

namespace trevalin {

ContainerBody::ContainerBody(QWidget* blocks, QColor border, QWidget* parent)
    : QWidget(parent), border_(std::move(border)), blocks_(blocks) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(35, 0, 0, 0);
  layout->addWidget(blocks, 0, Qt::AlignTop | Qt::AlignLeft);
  // This lets an enclosing OverlapColumn read the inner column's overflow through this wrapper.
  setProperty(kOverlapOverflowFrom, QVariant::fromValue<QObject*>(blocks));
}

void ContainerBody::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int top = overlapOverflowTop(blocks_);
  p.fillRect(QRect(20, top, 5, height() - top), border_);
}

}  // namespace trevalin
