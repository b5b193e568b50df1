/*
 * Builds the community page: a title bar whose back action pops the navigation stack, a tappable
 * card for the wiki, and a centred status line under it. The list is read once, in the
 * constructor's initializer, through CommunityService::collection(); the answer stays in stream_
 * for the screen's life, so the status text is chosen once and never refreshed. A tap on the card
 * runs _openWiki, which finds a URL opener, hands it to account::openWiki and shows any notice
 * that comes back, but only while this screen is still the shown one.
 */
#include "app/screens/account/community_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/platform/url_opener.h"
#include "app/progression/account_rules.h"
#include "app/screens/picture_title_bar.h"
#include "app/screens/screen_support.h"
#include "app/services/service_ports.h"
#include "app/widgets/account_icons.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/overlays.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

constexpr QRgb kCardBorder = 0xFFE3E3E0;
constexpr double kCardBorderWidth = 1.5;
constexpr double kCardRadius = 16;

// A white card with a light grey border that answers a tap.
class WikiCard : public QWidget {
 public:
  explicit WikiCard(std::function<void()> onTap) {
    setCursor(Qt::PointingHandCursor);
    new TapWatcher(this, std::move(onTap));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so the rectangle is inset by half the border width to keep
    // the whole stroke inside the widget; on a 300×80 card the path runs from 0.75 to 299.25
    // across and 0.75 to 79.25 down.
    const double half = kCardBorderWidth / 2;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setPen(QPen(QColor(kCardBorder), kCardBorderWidth));
    p.setBrush(Qt::white);
    p.drawPath(roundedRectPath(r, kCardRadius));
  }

};

}  // namespace

CommunityScreen::CommunityScreen(AppRoot& root, QWidget* parent)
    : QWidget(parent), root_(root), stream_(CommunityService::collection()) {
  setObjectName("CommunityScreen");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QPointer<CommunityScreen> self(this);
  // The callback holds a QPointer rather than a raw pointer, so a tap that arrives after the
  // screen is destroyed skips the pop.
  appBar_ = pictureTitleBar(images::kComunidadMenu, "Comunidad", [self, &root] {
    if (self) root.navigation().pop();
  }, this);
  outer->addWidget(appBar_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 16, 16, 16);
  body->setSpacing(16);
  body->addWidget(_wikiCard());
  // A successful read shows the empty-list text; a failed one shows the fixed prefix followed by
  // the readable form of the cloud error.
  const QString text = stream_.ok ? QString("Todavía no hay retos publicados.")
                                  : QString("No se pudieron cargar los retos de la comunidad: ") +
                                        QString::fromStdString(account::readableCloudError(stream_.error));
  status_ = styledLabel(text, TextStyle{kInterfaceFamily, 600, 15, QColor(0xFF1E4A6E)}, nullptr, true);
  status_->setObjectName("communityStatus");
  status_->setAlignment(Qt::AlignCenter);
  body->addWidget(status_);
  body->addStretch();
  outer->addLayout(body, 1);
}

QWidget* CommunityScreen::_wikiCard() {
  // The raw `this` in the tap callback is tied to the card's life: the card ends up inside the
  // screen's layout and so becomes the screen's child.
  wikiCard_ = new WikiCard([this] { _openWiki(); });
  wikiCard_->setObjectName("communityWikiCard");
  auto* row = new QHBoxLayout(wikiCard_);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  row->addWidget(new PictureView(images::kLibroLoreCp1, QSizeF(40, 40)));
  auto* title = styledLabel("Wiki del Zentoria", TextStyle{kInterfaceFamily, 800, 18, QColor(0xFF1B1B1B)});
  title->setObjectName("communityWikiTitle");
  row->addWidget(title, 1);
  auto* icon = new QLabel;
  icon->setPixmap(account_icons::openInNew(QColor(0xFF8A8A8A)).pixmap(22, 22));
  row->addWidget(icon);
  // Every child built so far is made transparent to the mouse, so a tap on the picture, the title
  // or the icon reaches the card's TapWatcher. This has to run after the children are added; a
  // child added later would take taps for itself.
  for (QWidget* child : wikiCard_->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return wikiCard_;
}

void CommunityScreen::_openWiki() {
  // The service port is tried first and the plugin registry only when the port is empty. The
  // opener can still be null here and is passed on as it is.
  platform::UrlOpener* opener = Services::ports().urlOpener.get();
  if (!opener) opener = root_.registry().get<platform::UrlOpener>(platform::kUrlOpenerPlugin).get();
  const auto notice = account::openWiki(opener);
  // A notice is posted only when openWiki returned one and the screen is still shown.
  if (notice && isShown(QPointer<QWidget>(this), root_.navigation())) Notice::post(this, QString::fromStdString(*notice));
}

}  // namespace trevalin
