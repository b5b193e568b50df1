#include "app/widgets/keyboard_focus.h"

#include <QApplication>
#include <QEvent>
#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <vector>

namespace trevalin {
namespace {

QPointer<KeyboardFocus> theTracker;
// The layers holding the keyboard, oldest first.
std::vector<KeyboardHold*> holds;

bool isPointerPress(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      return true;
    default:
      return false;
  }
}

bool takesTabWithin(const QWidget* root, const QWidget* widget) {
  return widget != root && root->isAncestorOf(widget) && widget->window() == root->window() &&
         (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isEnabled() &&
         widget->isVisibleTo(root);
}

}  // namespace

KeyboardFocus::KeyboardFocus(QApplication& app) : QObject(&app) {
  setObjectName("keyboardFocus");
  app.installEventFilter(this);
}

KeyboardFocus* KeyboardFocus::install(QApplication& app) {
  if (!theTracker) theTracker = new KeyboardFocus(app);
  return theTracker;
}

KeyboardFocus* KeyboardFocus::instance() { return theTracker; }

QWidget* KeyboardFocus::marked() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && focus == marked_ ? focus : nullptr;
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    lastInputWasKey_ = true;
  } else if (isPointerPress(type)) {
    lastInputWasKey_ = false;
  } else if (type == QEvent::FocusIn && watched->isWidgetType() && watched == QApplication::focusWidget()) {
    focusArrived(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
  }
  return false;
}

void KeyboardFocus::focusArrived(QWidget* widget, Qt::FocusReason reason) {
  QWidget* before = marked_;
  switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      marked_ = widget;
      break;
    case Qt::MouseFocusReason:
      marked_ = nullptr;
      break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
      // The focus comes back to where it was: so does its mark, or its lack of one.
      if (marked_ != widget) marked_ = nullptr;
      break;
    default:
      // Moved by the game itself, on behalf of the last input: marked only after a key.
      marked_ = lastInputWasKey_ ? widget : nullptr;
      break;
  }
  if (before && before != marked_) before->update();
  if (marked_) marked_->update();
  Q_EMIT markMoved(marked_);
}

bool showsKeyboardFocus(const QWidget* widget) {
  if (!widget || !theTracker) return false;
  // hasFocus() follows the widget's focus proxies to the widget that holds the focus.
  return theTracker->marked() && widget->hasFocus();
}

void markKeyMoveWithin(QWidget* widget) {
  if (!theTracker || !widget || !widget->hasFocus() || theTracker->marked_ == QApplication::focusWidget()) return;
  theTracker->marked_ = QApplication::focusWidget();
  widget->update();
  Q_EMIT theTracker->markMoved(theTracker->marked_);
}

// ---- KeyboardHold ---------------------------------------------------------------------------

KeyboardHold::KeyboardHold(QWidget* layer) : QObject(layer), layer_(layer) {
  holds.push_back(this);
  layer->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
  if (layer->isVisible()) layer->setFocus(Qt::OtherFocusReason);
}

KeyboardHold::~KeyboardHold() { holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end()); }

bool KeyboardHold::holdsTheNewest() const {
  for (auto it = holds.rbegin(); it != holds.rend() && *it != this; ++it)
    if ((*it)->layer_->isVisible() && (*it)->layer_->window() == layer_->window()) return false;
  return true;
}

void KeyboardHold::focusMoved(QWidget* now) {
  if (!now || !layer_->isVisible()) return;
  if (now == layer_ || layer_->isAncestorOf(now)) {
    lastInside_ = now;
    return;
  }
  QWidget* host = layer_->parentWidget();
  if (!host || (now != host && !host->isAncestorOf(now)) || !holdsTheNewest()) return;
  if (now != host) claimedBehind_ = now;
  returnFocus(lastInside_, layer_);
}

bool KeyboardHold::eventFilter(QObject* watched, QEvent* event) {
  if (watched != layer_) return false;
  if (event->type() == QEvent::Show) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != layer_ && !layer_->isAncestorOf(focus))) layer_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  // Reached here, the key went unused by the control that has the focus and the ones around it
  // (a button presses itself on Space only).
  auto* key = static_cast<QKeyEvent*>(event);
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
      (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)))
    return false;
  auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
  if (!button || !layer_->isAncestorOf(button) || !button->isEnabled() || !button->isVisible()) return false;
  // Held down, the key repeats: the first press acts, on this layer only.
  if (!key->isAutoRepeat()) button->click();
  return true;
}

void returnFocus(QWidget* preferred, QWidget* fallback) {
  const bool usable = preferred && fallback && preferred->isVisible() && preferred->isEnabled() &&
                      preferred->window() == fallback->window();
  if (QWidget* to = usable ? preferred : fallback) to->setFocus(Qt::OtherFocusReason);
}

bool moveFocusWithin(QWidget* root, bool next) {
  QWidget* focus = QApplication::focusWidget();
  const bool inside = focus && (focus == root || root->isAncestorOf(focus));
  if (inside && focus != root && (!focus->isVisibleTo(root) || !focus->isEnabled())) {
    root->setFocus(Qt::OtherFocusReason);
    return true;
  }
  QWidget* start = inside ? focus : root;
  // The window's tab chain is a ring: walking it from the focus meets every control inside
  // `root` in tab order before it comes back.
  QWidget* w = start;
  for (int steps = 0; steps < 100000; ++steps) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) break;
    if (takesTabWithin(root, w)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  if (!inside) root->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace trevalin
