#include "app/screens/start/splash_screen.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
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
class LogoButton : public PictureView {
 public:
  LogoButton(const QSizeF& box, std::function<void()> onTap, QWidget* parent)
      : PictureView(images::kSplashTitulo02, box, parent), onTap_(std::move(onTap)) {
    setObjectName("splashLogoButton");
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    tap_.press(*event);
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (tap_.release(*this, *event)) onTap_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) onTap_();
    else PictureView::keyPressEvent(event);
  }

 private:
  std::function<void()> onTap_;
  TapGesture tap_;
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

void SplashBackground::paintEvent(QPaintEvent*) {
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
  QPainter p(this);
  p.drawPixmap(0, 0, pattern_);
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
  logo_ = new LogoButton(splashLogoBox(kLogoMaxWidth / kLogoWidthShare) * kBreathMax, [this] { _play(); }, this);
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
  breathe();
}

void SplashScreen::breathe() {
  // The view is the box at the largest breath; the picture fills the box at scale 1.
  logo_->setScale(breathScale() / kBreathMax);
}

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
