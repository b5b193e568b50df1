// A tap on a painted control: a left press on it and the release of that press inside it.
//
// A control acts on the release only when it saw the press. A release arrives without its
// press when the press went elsewhere: to what stood there before the control was shown (the
// button that opened a dialog), or to a guard that swallowed it (the second press of a double
// click). The second press of a double click starts no tap either: the first click acted. A
// press that a drag scroller turned into a scroll ends no tap: the scroller sends the pressed
// widget and its parents a `tapCancelEvent()` when the drag starts.
#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace trevalin {

// The event a drag scroller sends to the widgets under a press it turned into a drag.
inline QEvent::Type tapCancelEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class TapGesture {
 public:
  // The control's press (or double-click press).
  void press(const QMouseEvent& event) {
    pressed_ = event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton;
  }
  // The control's release: whether it ends a tap inside `control`.
  bool release(const QWidget& control, const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return false;
    const bool tapped = pressed_ && control.rect().contains(event.position().toPoint());
    pressed_ = false;
    return tapped;
  }
  // The press became something else (a drag, a scroll) and ends no tap.
  void cancel() { pressed_ = false; }
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
};

// Makes `control` tappable from outside (the control draws, this listens): calls `onTap` on
// each tap, with the release's place in the control. The press is the control's own, so it
// never travels on to what lies behind (a sheet's scrim would take it as a dismissal); the
// release of a tap goes no further. Owned by the control.
class TapWatcher : public QObject {
 public:
  TapWatcher(QWidget* control, std::function<void(QPoint)> onTapAt)
      : QObject(control), onTapAt_(std::move(onTapAt)) {
    control->installEventFilter(this);
  }
  TapWatcher(QWidget* control, std::function<void()> onTap)
      : TapWatcher(control, [tap = std::move(onTap)](QPoint) {
          if (tap) tap();
        }) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || watched != parent()) return false;
    if (event->type() == tapCancelEvent()) {
      gesture_.cancel();
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        gesture_.press(*mouse);
        mouse->accept();
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!gesture_.release(*control, *mouse)) return false;
        if (onTapAt_) onTapAt_(mouse->position().toPoint());
        return true;
      }
      default: return false;
    }
  }

 private:
  std::function<void(QPoint)> onTapAt_;
  TapGesture gesture_;
};

}  // namespace trevalin
