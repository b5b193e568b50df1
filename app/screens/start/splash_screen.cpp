#include "app/screens/start/splash_screen.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/screens/navigator.h"
#include "app/screens/screen_support.h"
#include "app/services/account_services.h"
#include "app/services/audio_manager.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/shown_only.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

constexpr double kBreathHalfCycleMs = 850;
constexpr double kBreathMin = 0.94;
constexpr double kBreathMax = 1.08;
constexpr double kLogoWidthShare = 0.85;
constexpr double kLogoMaxWidth = 520;

// The logo: a picture that runs the splash's play on a click (or Enter / Space when focused).
// It breathes in steps of four pixels of width (two on each side: no more than a frame moves
// it halfway through a breath, so only the slow turns show fewer frames), and each step's
// frame, the page's pattern under the view with the resampled logo over it, is made once and
// kept: a breath then costs copying a frame, not resampling the logo and blending it over the
// page thirty times a second, and about twenty frames a second instead of thirty. The frames
// (about twenty, some 12 MB) go with the splash.
class LogoButton : public PictureView {
 public:
  static constexpr int kWidthStep = 4;

  LogoButton(const QSizeF& box, SplashBackground* page, std::function<void()> onTap, QWidget* parent)
      : PictureView(images::kSplashTitulo02, box, parent), page_(page), onTap_(std::move(onTap)) {
    setObjectName("splashLogoButton");
    new TapWatcher(this, [this] { onTap_(); });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Each frame covers the whole view, the page's pattern included.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // The scale nearest `scale` whose picture is a whole step wide.
  double steppedScale(double scale) const {
    const double ratio = devicePixelRatioF();
    const double fitted = fittedRect().width() * ratio;
    if (!(fitted > 0)) return scale;
    // Steps of whole logical pixels: a finer screen keeps as many frames, each finer.
    const double step = kWidthStep * std::ceil(ratio);
    const double stepped = step * std::round(fitted * scale / step);
    return std::max(1.0, stepped) / fitted;
  }
  std::size_t keptFrames() const { return frames_.size(); }
  // The page under the view changed.
  void dropFrames() {
    frames_.clear();
    update();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) onTap_();
    else PictureView::keyPressEvent(event);
  }
  // A frame holds the page under the view: a new place or size needs new ones.
  void resizeEvent(QResizeEvent* event) override {
    PictureView::resizeEvent(event);
    frames_.clear();
  }
  void moveEvent(QMoveEvent* event) override {
    PictureView::moveEvent(event);
    frames_.clear();
  }
  void paintEvent(QPaintEvent*) override {
    const QRectF drawn = drawnRect();
    const qreal ratio = devicePixelRatioF();
    const int key = static_cast<int>(std::lround(drawn.width() * ratio));
    auto it = frames_.find(key);
    if (it == frames_.end()) it = frames_.emplace(key, frame(drawn, ratio)).first;
    QPainter p(this);
    p.drawPixmap(0, 0, it->second);
  }

 private:
  QPixmap frame(const QRectF& drawn, qreal ratio) const {
    QPixmap frame((QSizeF(size()) * ratio).toSize());
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::white);
    QPainter f(&frame);
    const QPixmap& page = page_->pattern();
    f.drawPixmap(QPointF(0, 0), page, QRectF(QPointF(pos() - page_->pos()) * ratio, QSizeF(frame.size())));
    const QSize pixels = (drawn.size() * ratio).toSize();
    const QPixmap source = loadPicture(images::kSplashTitulo02);
    if (!source.isNull() && !pixels.isEmpty()) {
      QPixmap logo = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      logo.setDevicePixelRatio(ratio);
      // At a whole device pixel, so the frame is drawn with plain copies.
      f.drawPixmap(QPointF(std::round(drawn.x() * ratio) / ratio, std::round(drawn.y() * ratio) / ratio), logo);
    }
    return frame;
  }

  SplashBackground* page_;
  std::function<void()> onTap_;
  std::map<int, QPixmap> frames_;  // by the logo's device width
};

// Uniform reals in [0, 1) from the generator's raw output, the same on every library.
double nextReal(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

}  // namespace

QSizeF splashLogoBox(double availableWidth) {
  const double w = std::min(kLogoWidthShare * std::max(0.0, availableWidth), kLogoMaxWidth);
  return {w, w * images::kSplashAspect};
}

double splashBreathScale(double elapsedMs) {
  static const QEasingCurve easeInOut = [] {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
  }();
  const double phase = std::fmod(std::max(0.0, elapsedMs), 2 * kBreathHalfCycleMs);
  const double forward = phase <= kBreathHalfCycleMs ? phase / kBreathHalfCycleMs : 2 - phase / kBreathHalfCycleMs;
  return kBreathMin + (kBreathMax - kBreathMin) * easeInOut.valueForProgress(forward);
}

std::vector<SplashSquare> splashPattern(const QSizeF& size) {
  std::mt19937_64 rng(1337);
  const QColor from(0xFFDDE0E4), to(0xFFEFF1F3);
  const auto mix = [](int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  std::vector<SplashSquare> squares;
  for (int cluster = 0; cluster < 70; ++cluster) {
    const double fx = nextReal(rng), fy = nextReal(rng), fc = nextReal(rng);
    const int k = static_cast<int>(rng() % 3);
    const QPointF centre(fx * size.width(), fy * size.height());
    const QColor color(mix(from.red(), to.red(), fc), mix(from.green(), to.green(), fc),
                       mix(from.blue(), to.blue(), fc), mix(from.alpha(), to.alpha(), fc));
    for (int i = 0; i <= k; ++i) {
      const double jx = nextReal(rng), jy = nextReal(rng);
      squares.push_back({QRectF(centre + QPointF((jx - 0.5) * 20, (jy - 0.5) * 20), QSizeF(10, 10)), color});
    }
  }
  return squares;
}

// ---- background ----------------------------------------------------------------------

SplashBackground::SplashBackground(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

const QPixmap& SplashBackground::pattern() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (pattern_.size() != pixels || pattern_.devicePixelRatio() != ratio) {
    pattern_ = QPixmap(pixels);
    pattern_.setDevicePixelRatio(ratio);
    pattern_.fill(Qt::white);
    QPainter p(&pattern_);
    for (const SplashSquare& square : splashPattern(QSizeF(size()))) p.fillRect(square.rect, square.color);
    ++paintedPatterns_;
  }
  return pattern_;
}

void SplashBackground::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, pattern());
}

// ---- the splash ----------------------------------------------------------------------

SplashScreen::SplashScreen(AppRoot& root, QWidget* parent)
    : QWidget(parent), root_(root), background_(new SplashBackground(this)) {
  setObjectName("SplashScreen");
  // The loads run now, one after the other; they are plain reads of the preference store and
  // have completed before the first tap can arrive.
  ScoreKeeper::load();
  GemKeeper::load();
  KeyKeeper::load();
  ExperienceKeeper::load();
  AuthManager::instance().init();

  // Room for the largest breath: the picture is fitted into the box and scaled inside the view.
  logo_ = new LogoButton(splashLogoBox(kLogoMaxWidth / kLogoWidthShare) * kBreathMax, background_, [this] { _play(); }, this);
  // Thirty frames a second: the breath is slow, and each frame repaints the whole logo.
  _breathController.setInterval(33);
  connect(&_breathController, &QTimer::timeout, this, &SplashScreen::breathe);
  breathClock_.start();
  ShownOnly::timer(this, &_breathController);
}

SplashScreen::~SplashScreen() { _breathController.stop(); }

QWidget* SplashScreen::logoButton() const { return logo_; }

double SplashScreen::breathScale() const { return splashBreathScale(static_cast<double>(breathClock_.elapsed())); }

void SplashScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_servicesStarted) return;
  _servicesStarted = true;
  breathe();
  // Music starts as soon as the audio service is ready, tap or no tap.
  AudioManager& audio = AudioManager::instance();
  audio.init();
  audio.playMusic(MusicTrack::menu);
  ProfileManager::instance().init();
  PushNotificationManager::instance().init();
}

void SplashScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  background_->setGeometry(rect());
  placeLogo();
}

void SplashScreen::placeLogo() {
  const QSizeF box = splashLogoBox(width());
  const QSizeF view = box * kBreathMax;
  logo_->setFixedSize(view.toSize());
  logo_->move(static_cast<int>((width() - view.width()) / 2), static_cast<int>((height() - view.height()) / 2));
  static_cast<LogoButton*>(logo_)->dropFrames();
  breathe();
}

void SplashScreen::breathe() {
  // The view is the box at the largest breath; the picture fills the box at scale 1. A tick
  // that does not reach the next step of width draws nothing.
  logo_->setScale(static_cast<LogoButton*>(logo_)->steppedScale(breathScale() / kBreathMax));
}

std::size_t SplashScreen::keptLogoFrames() const { return static_cast<const LogoButton*>(logo_)->keptFrames(); }

void SplashScreen::_play() {
  if (_playing) return;
  _playing = true;
  NavigationStack& stack = root_.navigation();
  QPointer<QWidget> self(this);
  if (!StoryIntroKeeper::hasSeen()) {
    // Stored before the welcome opens: it shows on the very first run only.
    StoryIntroKeeper::markSeen();
    if (!isShown(self, stack)) return;
    root_.navigator().open(ScreenName::chapterWelcome, {}, [this, self, &stack](const QVariant&) {
      if (!isShown(self, stack)) return;
      _leave();
    });
    return;
  }
  _leave();
}

void SplashScreen::_leave() {
  if (root_.navigation().top() != this) return;
  // Never true while the account layer is inactive: then the splash always leads home.
  root_.navigator().replaceTop(AuthManager::instance().requiresLogin() ? ScreenName::login : ScreenName::home);
}

}  // namespace trevalin
