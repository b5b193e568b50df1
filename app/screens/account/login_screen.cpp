/*
 * Builds the sign-in screen: a coloured panel centred in a drag-scrollable area, holding the
 * title, the subtitle, a slot for the sign-in controls and an error line. Everything that changes
 * is drawn by _redraw from account::LoginState. It throws away the controls widget and builds a
 * new one: a spinner while busy, otherwise the Google control and the Apple button. It then sets
 * the error text. _signInWithGoogle marks the state busy, redraws, runs the sign-in and redraws
 * again with the result. A subscription to the auth user moves to the home screen when a user
 * appears.
 */
#include "app/screens/account/login_screen.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "app/app_root.h"
#include "app/screens/navigator.h"
#include "app/screens/screen_support.h"
#include "app/theme.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/overlays.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/shown_only.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {
namespace {

constexpr QRgb kBackground = 0xFF4B8BBE;
constexpr QRgb kPanelColor = 0xFF306998;
constexpr QRgb kProviderText = 0xFF1E4A6E;
constexpr int kProviderWidth = 280;
const QColor kDimWhite(255, 255, 255, 178);  // white at 70 %

// A white arc turning once a second, while a sign-in runs.
class Spinner : public QWidget {
 public:
  Spinner() {
    setObjectName("loginSpinner");
    setFixedSize(36, 36);
    // Each 16 ms tick turns the arc by 6°, so a full turn takes 60 ticks, or 960 ms, about one
    // second.
    timer_.setInterval(16);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      // The modulo keeps the angle in the range 0 to 354.
      angle_ = (angle_ + 6) % 360;
      update();
    });
    ShownOnly::timer(this, &timer_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arc angles in sixteenths of a degree, and a negative start angle turns the arc
    // clockwise as angle_ grows. The 270° span leaves a 90° gap. The 28-wide rectangle sits at 4
    // and the 4-wide pen reaches 2 past it, so the stroke stays inside the 36×36 widget.
    p.drawArc(QRectF(4, 4, 28, 28), -angle_ * 16, 270 * 16);
  }

 private:
  QTimer timer_;
  int angle_ = 0;
};

}  // namespace

LoginScreen::LoginScreen(AppRoot& root, QWidget* parent) : QWidget(parent), root_(root) {
  setObjectName("LoginScreen");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(kBackground));
  setPalette(palette);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* title = new OutlinedLabel("Trevalin", TextStyle{kInterfaceFamily, 800, 30, Qt::white});
  title->setObjectName("loginTitle");
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  auto* subtitle = new OutlinedLabel("Inicia sesión para guardar tu progreso", TextStyle{kInterfaceFamily, 600, 16, Qt::white},
                                     pixelTextOutline(1));
  subtitle->setObjectName("loginSubtitle");
  subtitle->setAlignment(Qt::AlignCenter);
  column->addWidget(subtitle);
  column->addSpacing(14);
  // The error text stands 16 below the buttons; hidden, it takes no room and no gap.
  auto* lower = new QVBoxLayout;
  lower->setContentsMargins(0, 0, 0, 0);
  lower->setSpacing(16);
  // controlsSlot_ is the fixed holder into which every redraw puts its new controls; being first
  // in `lower`, it keeps the controls above the error line.
  controlsSlot_ = new QVBoxLayout;
  controlsSlot_->setContentsMargins(0, 0, 0, 0);
  lower->addLayout(controlsSlot_);
  error_ = styledLabel("", TextStyle{kInterfaceFamily, 600, 14, Qt::white}, nullptr, true);
  error_->setObjectName("loginError");
  error_->setAlignment(Qt::AlignCenter);
  lower->addWidget(error_);
  column->addLayout(lower);

  const QColor color(kPanelColor);
  auto* panel = new PixelPanel(content, color, darkenColor(color), QMargins(28, 28, 28, 28), 20, 7);
  panel->setObjectName("loginPanel");
  panel->setMaximumWidth(420);

  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* centre = new QVBoxLayout(body);
  centre->setContentsMargins(24, 24, 24, 24);
  centre->addStretch();
  centre->addWidget(panel, 0, Qt::AlignHCenter);
  centre->addStretch();
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The scroll area and its viewport are made transparent so the screen's own window colour shows
  // behind the panel.
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  scroll->setWidget(body);
  styleScrollBars(scroll, QColor(0, 0, 0, 0));  // over the screen's colour: a light handle on no track
  new DragScroller(scroll);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // The first drawing happens before the user subscription is made, so the controls and the error
  // line exist before any user change can arrive.
  _redraw();
  userSubscription_ = AuthManager::instance().user().subscribe([this](const auto&) { _onUserChanged(); });
}

// The const_cast is needed only because QPointer<QWidget> takes a non-const pointer.
bool LoginScreen::_shown() const { return isShown(QPointer<QWidget>(const_cast<LoginScreen*>(this)), root_.navigation()); }

void LoginScreen::_redraw() {
  if (controls_) {
    // The old controls are hidden at once so they never show beside the new ones. They are deleted
    // later rather than now because a redraw can start inside one of their own click handlers.
    controls_->hide();
    controls_->deleteLater();
  }
  controls_ = new QWidget;
  controls_->setObjectName("loginControls");
  auto* rows = new QVBoxLayout(controls_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(14);
  // While busy, only the spinner is shown, so no second sign-in can be started from this screen.
  if (state_.busy()) {
    rows->addWidget(new Spinner, 0, Qt::AlignHCenter);
  } else {
    rows->addWidget(_googleButton(), 0, Qt::AlignHCenter);
    rows->addWidget(_providerButton("Continuar con Apple (próximamente)", [this] { _appleComingSoon(); }, true), 0,
                    Qt::AlignHCenter);
  }
  controlsSlot_->addWidget(controls_);
  const auto& error = state_.errorText();
  error_->setText(error ? QString::fromStdString(*error) : QString());
  // With no error, the label is hidden, and the layout then gives it no room and no 16 gap.
  error_->setVisible(error.has_value());
}

QWidget* LoginScreen::_googleButton() {
  // The Google button is offered only when the auth manager allows it; otherwise a dim notice text
  // stands in its place.
  if (AuthManager::instance().canUseGoogleButton())
    return _providerButton("Continuar con Google", [this] { _signInWithGoogle(); });
  auto* text = styledLabel(account::kGoogleUnavailable, TextStyle{kInterfaceFamily, 600, 14, kDimWhite}, nullptr, true);
  text->setObjectName("loginGoogleUnavailable");
  text->setAlignment(Qt::AlignCenter);
  return text;
}

QPushButton* LoginScreen::_providerButton(const QString& label, std::function<void()> action, bool disabled) {
  auto* button = new QPushButton(label);
  button->setObjectName("loginProviderButton");
  button->setFixedWidth(kProviderWidth);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("disabledLook", disabled);
  const QString background = disabled ? "rgba(255, 255, 255, 115)" : "white";
  const QString text = disabled ? "#9E9E9E" : cssColor(QColor(kProviderText));
  button->setStyleSheet(QString("QPushButton { background: %1; color: %2; border: none; border-radius: 14px;"
                                " padding: 14px 6px; font-family: '%3'; font-weight: 800; font-size: 14px; }")
                            .arg(background, text, kInterfaceFamily));
  // The action is moved into the slot, and `this` as the context object disconnects the slot when
  // the screen goes.
  connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
  return button;
}

void LoginScreen::_signInWithGoogle() {
  // The state is marked busy and redrawn before the call, so the spinner replaces the buttons
  // while the sign-in runs.
  state_.begin();
  _redraw();
  QPointer<LoginScreen> self(this);
  const CloudResult result = AuthManager::instance().signInWithGoogle();
  // self is checked before _shown because the screen may have been destroyed during the sign-in.
  // When the screen is gone or no longer shown, the result is not recorded and nothing is redrawn.
  if (!self || !_shown()) return;
  state_.finish(result);
  _redraw();
}

void LoginScreen::_appleComingSoon() { Notice::post(this, account::kAppleComingSoon); }

void LoginScreen::_onUserChanged() {
  // Only a present user on a shown screen leads on; a user becoming empty does nothing here.
  // replaceTop swaps the login screen for home instead of stacking home on it.
  if (!_shown() || !AuthManager::instance().user().value()) return;
  root_.navigator().replaceTop(ScreenName::home);
}

}  // namespace trevalin
