// A tool button that beats with the workspace's heartbeat (the hint bulb, the palette's book):
// while it pulses, the whole button is drawn scaled about its centre by
// pulseScale(heartbeatScale(t)) over the 1,300 ms cycle, peaking at 1.352 and 1.192. Its box
// keeps its size, so nothing around it moves; callers leave room in the box for the peak.
#pragma once

#include <QToolButton>
#include <QVariantAnimation>

namespace trevalin {

class PulseButton : public QToolButton {
  Q_OBJECT
 public:
  static constexpr int kCycleMs = 1300;

  explicit PulseButton(QWidget* parent = nullptr);
  // Starting begins a cycle afresh; stopping draws the button at rest.
  void setPulsing(bool pulsing);
  bool pulsing() const { return pulse_.state() == QAbstractAnimation::Running; }
  // The scale the button is drawn at now (1 while it does not pulse).
  double scale() const { return scale_; }
  // The beat at `t` (0..1 of the cycle), without the clock (tests, screenshots).
  void showBeatAt(double t);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double scale_ = 1;
  QVariantAnimation pulse_;
};

}  // namespace trevalin
