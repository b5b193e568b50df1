// Finds text and pictures that a widget tree draws outside its box: a label shorter or
// narrower than its text needs, a picture larger than its label, a button narrower than its
// caption, a painted panel shorter than it measures itself, or any of them lying outside a
// parent that clips it. Inside a scroll area the limit is the scrolled content, and that
// content must be reachable (its end within the scroll range; no sideways overflow where the
// area does not scroll sideways), and a dialog's card scrolls only once it is as tall as its
// window allows.
//
// Each finding is one line naming the widget and its text, so a failing test reads as a list
// of what a learner would see cut.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace trevalin::testing {

namespace fit_detail {

inline QString describe(const QWidget* w) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
  else if (const auto* field = qobject_cast<const QLineEdit*>(w)) text = field->placeholderText();
  text.replace('\n', ' ');
  if (text.size() > 48) text = text.left(45) + "...";
  return QString("%1 \"%2\"").arg(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName(), text);
}

// The size `w` needs to show all it holds, or an invalid size when it holds nothing to measure.
inline QSize neededSize(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    const QMargins m = label->contentsMargins();
    const int extra = 2 * label->margin();
    const QPixmap pixmap = label->pixmap();
    if (!pixmap.isNull()) {
      const QSize picture = (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
      return picture + QSize(m.left() + m.right() + extra, m.top() + m.bottom() + extra);
    }
    if (label->text().isEmpty()) return {};
    if (label->wordWrap()) return QSize(0, label->heightForWidth(label->width()));
    return label->sizeHint();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
    if (button->text().isEmpty() && button->icon().isNull()) return {};
    return button->minimumSizeHint();
  }
  if (qobject_cast<const QLineEdit*>(w)) return QSize(0, w->minimumSizeHint().height());
  // A painted widget that measures itself by its width (a reward banner, a wrapped card).
  if (!w->layout() && w->hasHeightForWidth() && w->children().isEmpty()) return QSize(0, w->heightForWidth(w->width()));
  return {};
}

inline bool isScrollMachinery(const QWidget* w) {
  for (const QWidget* a = w; a; a = a->parentWidget())
    if (qobject_cast<const QScrollBar*>(a)) return true;
  return false;
}

// Checks that `area`'s content can be scrolled into view whole.
inline void checkReachable(const QAbstractScrollArea* area, QStringList& out) {
  const auto* scroll = qobject_cast<const QScrollArea*>(area);
  const QWidget* content = scroll ? scroll->widget() : nullptr;
  if (!content) return;
  const QSize view = area->viewport()->size();
  const int reachHeight = view.height() + area->verticalScrollBar()->maximum();
  // A list that scrolls up and down without a sideways bar cannot be moved sideways (a strip
  // with neither bar is a row that the wheel turns sideways).
  const bool sideways = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                        area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
  const int reachWidth = view.width() + (sideways ? area->horizontalScrollBar()->maximum() : 0);
  int needHeight = content->height();
  if (content->hasHeightForWidth()) needHeight = std::max(needHeight, content->heightForWidth(content->width()));
  if (needHeight > reachHeight)
    out << QString("%1: content %2 tall, only %3 reachable").arg(describe(area)).arg(needHeight).arg(reachHeight);
  if (content->width() > reachWidth)
    out << QString("%1: content %2 wide, only %3 reachable").arg(describe(area)).arg(content->width()).arg(reachWidth);
}

// A dialog's card (the panel of a trevalin::ModalDialog or ResultDialog) grows with what it holds up to its window less
// 24 px above and below: a body that scrolls in a card short of that has been measured at
// another width or font than it is drawn in, and shows a slice of its text beside a bar.
inline void checkScrollsOnlyAtItsTallest(const QWidget* card, QStringList& out) {
  const QWidget* over = card->parentWidget();
  if (!over || card->height() >= over->height() - 48) return;
  for (const QAbstractScrollArea* area : card->findChildren<QAbstractScrollArea*>()) {
    if (!area->isVisibleTo(card)) continue;
    const QScrollBar* bar = area->verticalScrollBar();
    if (bar->maximum() > 0 || bar->isVisibleTo(card))
      out << QString("%1 scrolls (by %2 px) in a card %3 tall with %4 px of window: it could have grown")
                 .arg(describe(area)).arg(bar->maximum()).arg(card->height()).arg(over->height());
  }
}

}  // namespace fit_detail

// What `root` (and everything shown inside it) draws outside its box; empty when all fits.
// `root` itself must lie inside its window.
inline QStringList drawnOutsideTheirBox(QWidget* root) {
  using namespace fit_detail;
  QStringList out;
  const QWidget* window = root->window();
  if (!root->isVisible()) out << QString("%1 is not shown").arg(describe(root));
  const QRect rootInWindow(root->mapTo(window, QPoint(0, 0)), root->size());
  if (!window->rect().contains(rootInWindow))
    out << QString("%1 lies outside the window").arg(describe(root));

  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(window) || isScrollMachinery(w)) continue;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) checkReachable(area, out);
    if (w->parentWidget() == root && (root->inherits("trevalin::ModalDialog") || root->inherits("trevalin::ResultDialog")))
      checkScrollsOnlyAtItsTallest(w, out);
    const QSize need = neededSize(w);
    if (need.isValid()) {
      if (w->width() < need.width() || w->height() < need.height())
        out << QString("%1 needs %2x%3, has %4x%5")
                   .arg(describe(w)).arg(need.width()).arg(need.height()).arg(w->width()).arg(w->height());
    }
    if (w == root) continue;
    // Inside every ancestor up to `root`; a scroll area's viewport lets its content run on.
    QRect rect(QPoint(0, 0), w->size());
    QWidget* child = w;
    for (QWidget* parent = w->parentWidget(); child != root && parent; child = parent, parent = parent->parentWidget()) {
      rect.translate(child->pos());
      const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
      const bool viewport = area && area->viewport() == parent;
      if (!viewport && !parent->rect().contains(rect)) {
        out << QString("%1 drawn outside %2").arg(describe(w), describe(parent));
        break;
      }
      if (viewport) {
        // From here on the scroll area's own box is the limit; the content is checked above.
        rect = QRect(QPoint(0, 0), parent->size());
      }
    }
  }
  return out;
}

}  // namespace trevalin::testing
