// Which scrolling lists inside a widget cannot be dragged with the mouse. Text views are left
// out (a drag selects text there), and so is anything that says it drags by itself.
#pragma once

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

#include "app/widgets/drag_scroller.h"

namespace trevalin::testing {

inline QStringList listsWithoutDragScrolling(const QWidget* root, const QList<const QWidget*>& dragByThemselves = {}) {
  QStringList out;
  for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
    if (qobject_cast<const QPlainTextEdit*>(area) || qobject_cast<const QTextEdit*>(area)) continue;
    if (dragByThemselves.contains(area)) continue;
    if (!area->findChild<DragScroller*>(QString(), Qt::FindDirectChildrenOnly))
      out << (area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className()) : area->objectName());
  }
  return out;
}

}  // namespace trevalin::testing
