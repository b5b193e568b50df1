// The workspace's guidance on screen: the countdown banner of a boss or a secret level, the
// tutorial's banners, the intro card, the drag ghost with its pointing hand, the hint button's
// pulse and Duz's dialogs. Each takes plain values and reports taps through signals or callbacks; the
// rules behind them live in app/workspace/ (guidance_looks, hints, program_files).
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/models/models.h"
#include "app/widgets/pulse_button.h"
#include "app/workspace/guidance_looks.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;

namespace trevalin {

class OutlinedLabel;
class PixelPanel;
class PlainTextBlock;

// The countdown: the boss's emoji, name and time over its tagline and a progress bar.
class CountdownBanner : public QWidget {
  Q_OBJECT
 public:
  // `ownBoss`: the challenge's own boss (red); otherwise the secret zone (violet).
  CountdownBanner(BossInfo boss, bool ownBoss, QWidget* parent = nullptr);
  void setSecondsLeft(std::int64_t secondsLeft);
  QString timeText() const;
  const CountdownLook& look() const { return look_; }

 private:
  BossInfo boss_;
  bool ownBoss_;
  CountdownLook look_;
  std::optional<std::int64_t> shownSeconds_;
  PixelPanel* panel_ = nullptr;
  OutlinedLabel* time_ = nullptr;
  QWidget* bar_ = nullptr;
};

// The tutorial's instruction for steps 0–3, and the closing banner with "Volver al inicio".
class TutorialBanner : public QWidget {
  Q_OBJECT
 public:
  explicit TutorialBanner(QWidget* parent = nullptr);
  void setStep(int step);
  int step() const { return step_; }
  QString text() const;
  QPushButton* finishButton() const { return finish_; }

 Q_SIGNALS:
  void finishRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int step_ = -1;
  QString shownText_;
  QSpacerItem* gapAfterTitle_ = nullptr;
  QSpacerItem* gapBeforeButton_ = nullptr;
  QLabel* icon_ = nullptr;
  QLabel* title_ = nullptr;
  PlainTextBlock* text_ = nullptr;
  QPushButton* finish_ = nullptr;
};

// The card above the work area: the challenge's prompt (or the free-mode text) with its mark,
// or, collapsed, a one-line label. A tap anywhere on it toggles it; the change of height takes
// 150 ms. The flag lives here: the card is made once per screen and never rebuilt.
class IntroCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxTextHeight = 90;
  static constexpr int kResizeMs = 150;
  static constexpr std::uint32_t kAccent = 0xFF4B8BBE;
  static constexpr std::uint32_t kSecretAccent = 0xFF00E5FF;
  static constexpr std::uint32_t kSecretFill = 0xFF141B2E;

  // `freeMode`: the free-mode picture as the mark, else a flag in the accent colour.
  IntroCard(const QString& fullText, const QString& label, bool freeMode, bool secret, QWidget* parent = nullptr);
  bool collapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed);
  // What the card shows now: the full text, or the label while collapsed.
  QString shownText() const;
  QColor accent() const { return accent_; }
  // The card's panel inside the outer margins.
  QWidget* panel() const { return panel_; }
  // Whether the height is still moving towards the new state.
  bool resizing() const { return resize_.state() == QAbstractAnimation::Running; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyState();
  void fitText();
  int naturalHeight() const;

  QString fullText_;
  QString label_;
  bool freeMode_;
  bool secret_;
  bool collapsed_ = false;
  bool pressed_ = false;
  QColor accent_;
  QWidget* panel_ = nullptr;
  QLabel* mark_ = nullptr;
  QScrollArea* textScroll_ = nullptr;
  PlainTextBlock* text_ = nullptr;
  QLabel* line_ = nullptr;
  QVariantAnimation resize_;
};

// The light-bulb button of the app bar, beating with the heartbeat while it pulses.
class HintButton : public PulseButton {
  Q_OBJECT
 public:
  explicit HintButton(QWidget* parent = nullptr);
};

// The ghost of the first drag over the workspace and the palette: the block's picture glides
// from the palette to the program with the pointing hand, fading in and out, every 2,600 ms.
// It takes no pointer input.
class DragGhost : public QWidget {
  Q_OBJECT
 public:
  DragGhost(const BlockDefPtr& def, QWidget* parent);
  // Where the palette's first chip is, in this widget's coordinates (none: not laid out).
  void setStart(std::optional<QPointF> start) { start_ = start; }
  // The frame at `t` (0..1), without the animation (tests, screenshots).
  void showFrame(double t);
  QPointF position() const;
  // Whether the glide is playing: only while the ghost is shown, and not after showFrame().
  bool animating() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QPixmap block_;
  QPixmap hand_;
  std::optional<QPointF> start_;
  double t_ = 0;
  bool frozen_ = false;
  QVariantAnimation animation_;
};

// The pointing hand on the palette's first chip, beating with the heartbeat.
class PointingHand : public QWidget {
  Q_OBJECT
 public:
  explicit PointingHand(QWidget* parent);
  // Places the hand against `chip` (in the parent's coordinates).
  void pointAt(const QRect& chip);
  double scale() const { return scale_; }
  // Whether the beat is playing: only while the hand is shown.
  bool animating() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QPixmap hand_;
  double scale_ = 1;
  QVariantAnimation animation_;
};

// Duz's dialogs over `host`.
void openHintQuestion(QWidget* host, const std::string& body, std::function<void(bool)> done);
void openHintAnswer(QWidget* host, const std::string& body, const BlockDefPtr& block);
void openDuzGuide(QWidget* host, std::function<void()> closed = {});
// The name dialog of saving and importing: answers the typed text, or none.
void openProgramNameDialog(QWidget* host, const std::string& title, const std::string& initial,
                           std::function<void(std::optional<std::string>)> done);

}  // namespace trevalin
