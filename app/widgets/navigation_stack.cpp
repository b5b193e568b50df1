#include "app/widgets/navigation_stack.h"

namespace trevalin {

NavigationStack::NavigationStack(QWidget* parent) : QStackedWidget(parent) {
  setObjectName("NavigationStack");
}

void NavigationStack::push(QWidget* screen, ResultHandler onResult) {
  addWidget(screen);
  handlers_.push_back(std::move(onResult));
  setCurrentWidget(screen);
  screen->setFocus();
  Q_EMIT topChanged(screen);
}

bool NavigationStack::pop(const QVariant& result) {
  if (count() <= 1) return false;
  QWidget* screen = currentWidget();
  ResultHandler handler = std::move(handlers_.back());
  handlers_.pop_back();
  removeWidget(screen);
  screen->deleteLater();
  setCurrentIndex(count() - 1);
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
  setCurrentWidget(screen);
  Q_EMIT topChanged(screen);
}

}  // namespace trevalin
