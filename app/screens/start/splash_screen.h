// The first screen: the logo breathing over a fixed pixel pattern, waiting for a tap.
//
// Creating it loads the four progress stores and starts the account layer; showing it starts
// the audio service (then the menu music), the profile and push services. A tap on the logo
// shows the chapter welcome on the very first run — the seen-flag is written before it opens,
// so closing the game on it never shows it twice — and then replaces the splash with the home
// screen, so going back never returns here. A second tap while that is under way is ignored.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace trevalin {

class AppRoot;
class PictureView;

// The logo's box for the available width: 0.85 of it, at most 520 px wide, in the logo's
// proportions.
QSizeF splashLogoBox(double availableWidth);

// The breathing scale of the logo `elapsedMs` after it started: 0.94 → 1.08 over 850 ms with
// an ease-in-out curve, then back, without end.
double splashBreathScale(double elapsedMs);

// The background's squares for an area of `size`: 70 clusters of one to three 10 × 10 px
// squares drawn from a generator seeded with 1337, so every paint gives the same pattern.
struct SplashSquare {
  QRectF rect;
  QColor color;
};
std::vector<SplashSquare> splashPattern(const QSizeF& size);

// Paints the white page with its pattern; the pattern is painted again only on a new size.
class SplashBackground : public QWidget {
  Q_OBJECT
 public:
  explicit SplashBackground(QWidget* parent = nullptr);
  int paintedPatterns() const { return paintedPatterns_; }
  // The page as painted, made again on a new size.
  const QPixmap& pattern();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap pattern_;
  int paintedPatterns_ = 0;
};

class SplashScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SplashScreen(AppRoot& root, QWidget* parent = nullptr);
  ~SplashScreen() override;

  // What a tap on the logo does.
  void _play();
  QWidget* logoButton() const;
  double breathScale() const;
  // The breathing logo's resampled pictures kept so far, one per width it has been drawn at.
  std::size_t keptLogoFrames() const;
  bool playing() const { return _playing; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _leave();
  void placeLogo();
  void breathe();

  AppRoot& root_;
  SplashBackground* background_;
  PictureView* logo_;
  QTimer _breathController;
  QElapsedTimer breathClock_;
  bool _servicesStarted = false;
  bool _playing = false;
};

}  // namespace trevalin
