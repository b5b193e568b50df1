#include "app/widgets/navigation_stack.h"

#include <QApplication>

#include "app/widgets/keyboard_focus.h"

namespace trevalin {

NavigationStack::NavigationStack(QWidget* parent) : QStackedWidget(parent) {
  setObjectName("NavigationStack");
}

void NavigationStack::push(QWidget* screen, ResultHandler onResult) {
  if (!coveredFocus_.empty()) {
    QWidget* focus = QApplication::focusWidget();
    coveredFocus_.back() = focus && currentWidget() && currentWidget()->isAncestorOf(focus) ? focus : nullptr;
  }
  addWidget(screen);
  handlers_.push_back(std::move(onResult));
  coveredFocus_.emplace_back();
  setCurrentWidget(screen);
  screen->setFocus();
  Q_EMIT topChanged(screen);
}

bool NavigationStack::pop(const QVariant& result) {
  if (count() <= 1) return false;
  QWidget* screen = currentWidget();
  ResultHandler handler = std::move(handlers_.back());
  handlers_.pop_back();
  coveredFocus_.pop_back();
  removeWidget(screen);
  screen->deleteLater();
  setCurrentIndex(count() - 1);
  returnFocus(coveredFocus_.back(), currentWidget());
  Q_EMIT topChanged(currentWidget());
  if (handler) handler(result);
  return true;
}

void NavigationStack::replace(QWidget* screen) {
  if (count() == 0) {
    push(screen);
    return;
  }
  QWidget* old = currentWidget();
  ResultHandler handler = std::move(handlers_.back());
  handlers_.pop_back();
  removeWidget(old);
  old->deleteLater();
  addWidget(screen);
  handlers_.push_back(std::move(handler));
  coveredFocus_.back() = nullptr;
  setCurrentWidget(screen);
  screen->setFocus();
  Q_EMIT topChanged(screen);
}

bool NavigationStack::focusNextPrevChild(bool next) {
  // A Tab moves on from a control in sight; Qt moves on in the same way from one that has just
  // been hidden or disabled (a closed dialog, the input row, a button disabled by a run).
  QWidget* focus = QApplication::focusWidget();
  QWidget* screen = currentWidget();
  if (focus && screen && screen->isVisible() && isAncestorOf(focus) && (!focus->isVisible() || !focus->isEnabled())) {
    screen->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return QStackedWidget::focusNextPrevChild(next);
}

}  // namespace trevalin
