// Keeps a timer or an animation running only while a widget is on screen.
//
// A screen under another one on the navigation stack is hidden, and so is every screen of a
// minimised window: nobody sees its breathing logo or travelling wave, so it should cost
// nothing. The gate watches the widget's show and hide events (a hidden ancestor hides it
// too) and starts and stops the timer, or resumes and pauses the animation, to match. A
// paused animation goes on from where it stopped; a timer that reads a clock on every tick
// catches up by itself. The gate is a child of the widget and ends with it.
#pragma once

#include <QObject>
#include <functional>

class QAbstractAnimation;
class QTimer;
class QWidget;

namespace trevalin {

class ShownOnly : public QObject {
 public:
  // Runs `timer` (with its own interval) while `widget` is visible, from now on.
  static ShownOnly* timer(QWidget* widget, QTimer* timer);
  // Runs `animation` while `widget` is visible; the first show starts it, later ones resume it.
  static ShownOnly* animation(QWidget* widget, QAbstractAnimation* animation);

  // The general gate: `start` when the widget becomes visible, `stop` when it is hidden.
  ShownOnly(QWidget* widget, std::function<void()> start, std::function<void()> stop);

  bool running() const { return running_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(bool visible);

  QWidget* widget_;
  std::function<void()> start_;
  std::function<void()> stop_;
  bool running_ = false;
};

}  // namespace trevalin
