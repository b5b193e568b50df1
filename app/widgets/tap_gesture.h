// A tap on a painted control: a left press on it and the release of that press inside it.
//
// A control acts on the release only when it saw the press. A release arrives without its
// press when the press went elsewhere: to what stood there before the control was shown (the
// button that opened a dialog), or to a guard that swallowed it (the second press of a double
// click). The second press of a double click starts no tap either: the first click acted.
#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <functional>

namespace trevalin {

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

// Calls `onTap` on each tap on `control`, watched from outside (the control draws, this
// listens); the release of a tap goes no further. Owned by the control.
class TapWatcher : public QObject {
 public:
  TapWatcher(QWidget* control, std::function<void()> onTap) : QObject(control), onTap_(std::move(onTap)) {
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || watched != parent()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: gesture_.press(*static_cast<QMouseEvent*>(event)); return false;
      case QEvent::MouseButtonRelease:
        if (!gesture_.release(*control, *static_cast<QMouseEvent*>(event))) return false;
        if (onTap_) onTap_();
        return true;
      default: return false;
    }
  }

 private:
  std::function<void()> onTap_;
  TapGesture gesture_;
};

}  // namespace trevalin
