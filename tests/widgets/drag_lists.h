// Dragging lists in tests: a drag given through the window as the pointer gives it, and which
// scrolling lists inside a widget cannot be dragged with the mouse. Text views are left out (a
// drag selects text there), and so is anything that says it drags by itself.
#pragma once

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include "app/widgets/drag_scroller.h"

namespace trevalin::testing {

// A press at `from` (in `on`'s coordinates) and a move by `by` in six steps, through the
// window as the pointer gives them.
inline void dragThroughWindow(QWidget* on, QPoint from, QPoint by) {
  QWindow* window = on->window()->windowHandle();
  const QPoint start = on->mapTo(on->window(), from);
  QTest::mousePress(window, Qt::LeftButton, {}, start);
  for (int step = 1; step <= 6; ++step) QTest::mouseMove(window, start + by * step / 6);
  QTest::mouseRelease(window, Qt::LeftButton, {}, start + by);
}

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
