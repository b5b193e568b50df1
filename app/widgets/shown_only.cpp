/*
 * Runs a start action and a stop action as a widget is shown and hidden: the constructor installs
 * the gate as the widget's event filter and applies the widget's current visibility, and each
 * later Show or Hide event applies it again. The two factories wrap a timer or an animation in
 * guarded pointers, so either may die first without the gate calling into it.
 */
#include "app/widgets/shown_only.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace trevalin {

// The timer or animation may be a member of the widget, gone before the widget's own
// destructor hides it: the gates hold it by a guarded pointer.
ShownOnly* ShownOnly::timer(QWidget* widget, QTimer* timer) {
  const QPointer<QTimer> guarded(timer);
  return new ShownOnly(
      widget,
      [guarded] {
        if (guarded) guarded->start();
      },
      [guarded] {
        if (guarded) guarded->stop();
      });
}

ShownOnly* ShownOnly::animation(QWidget* widget, QAbstractAnimation* animation) {
  const QPointer<QAbstractAnimation> guarded(animation);
  return new ShownOnly(
      widget,
      [guarded] {
        if (!guarded) return;
        if (guarded->state() == QAbstractAnimation::Paused) guarded->resume();
        else if (guarded->state() == QAbstractAnimation::Stopped) guarded->start();
      },
      [guarded] {
        if (guarded && guarded->state() == QAbstractAnimation::Running) guarded->pause();
      });
}

ShownOnly::ShownOnly(QWidget* widget, std::function<void()> start, std::function<void()> stop)
    : QObject(widget), widget_(widget), start_(std::move(start)), stop_(std::move(stop)) {
  widget_->installEventFilter(this);
  follow(widget_->isVisible());
}

bool ShownOnly::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && event->type() == QEvent::Show) follow(widget_->isVisible());
  if (watched == widget_ && event->type() == QEvent::Hide) follow(false);
  return QObject::eventFilter(watched, event);
}

void ShownOnly::follow(bool visible) {
  // A repeated Show or Hide changes nothing, so start and stop always alternate and neither runs
  // twice in a row.
  if (visible == running_) return;
  running_ = visible;
  if (visible) start_();
  else stop_();
}

}  // namespace trevalin
