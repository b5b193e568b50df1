/*
 * Builds the shop screen, a scrolling column of intro text, an XP banner and three sections of
 * purchase cards, and runs each purchase as a single guarded flow. `_itemCard` and `_chestCard`
 * build the cards; each card's icon pulses from one shared looping animation, `_pulseController`,
 * offset by that icon's own phase. A price button starts a flow: `beginFlow` admits only one flow
 * while `_flowRunning` is set, `_canAfford` refuses early with a notice, and a confirm dialog asks
 * the question. The answer then goes to the `shop::` purchase functions, and `endFlow` is called
 * on every path. The level chest adds a content-pack load and a bottom sheet of locked levels
 * before its confirm step. Callbacks hold a `QPointer` to the screen and check `stillShown()`
 * before posting notices.
 */
#include "app/screens/home/shop_screen.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/screens/picture_title_bar.h"
#include "app/screens/screen_support.h"
#include "app/services/content_loader.h"
#include "app/services/experience_keeper.h"
#include "app/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/overlays.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/shown_only.h"
#include "app/widgets/scroll_bars.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

// Upper bound on the content column's width.
constexpr int kMaxColumnWidth = 720;
constexpr int kGridCardHeight = 190;
// One full pulse cycle of the shared animation, in milliseconds.
constexpr int kPulseMs = 2000;
const QColor kGrey(0xFF757575);
const QColor kViolet(0xFF6F3FD4);

// A `string_view` need not be null-terminated, so its size is passed explicitly.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }
QString qs(const std::string& text) { return QString::fromStdString(text); }

QColor withAlpha(QColor color, double alpha) {
  // Replaces the colour's alpha outright. At 0.12 the banner gets only a faint violet tint.
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// A white card whose border takes the item's colour.
QFrame* card(const QColor& color) {
  // The `#shopCard` selector limits the border to this frame. Labels are `QFrame`s too, and an
  // unnamed rule would give every child label the same border.
  auto* frame = new QFrame;
  frame->setObjectName("shopCard");
  frame->setStyleSheet(QStringLiteral("QFrame#shopCard { background: white; border: 2px solid %1; border-radius: 16px; }")
                           .arg(cssColor(color)));
  return frame;
}

QPushButton* priceButtonFor(const QColor& color, const QString& label, const QString& name) {
  auto* button = new QPushButton(label);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  // The pressed state uses a darkened copy of the item colour; the normal state uses the colour
  // itself.
  button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                       " padding: 8px 18px; font-weight: 800; }"
                                       "QPushButton:pressed { background: %2; }")
                            .arg(cssColor(color), cssColor(darkenColor(color))));
  return button;
}

// One row of the level list: the challenge, its world under it, a crown for a boss.
class LevelEntry : public QFrame {
 public:
  LevelEntry(const shop::LockedLevel& level, std::function<void()> onTap) {
    new TapWatcher(this, std::move(onTap));
    setObjectName("levelEntry");
    // The challenge id is stored as a dynamic property so a row can be found by the challenge it
    // offers.
    setProperty("challengeId", QString::fromStdString(level.challenge->id));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet("QFrame#levelEntry { border-bottom: 1px solid #E0E0E0; }"
                  "QFrame#levelEntry:hover { background: #F3EEFC; }");
    const Theme theme = buildTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(styledLabel(qs(level.challenge->title), theme.text.titleMedium.withWeight(700), nullptr, true));
    texts->addWidget(styledLabel(qs(level.world->title), theme.text.bodySmall.withColor(kGrey)));
    row->addLayout(texts, 1);
    // Only boss challenges get the crown, at the row's right end.
    if (level.challenge->boss) row->addWidget(styledLabel("👑", TextStyle{kEmojiFamily, 400, 18, Qt::black}));
  }

 protected:

};

// The level list's content: as tall as asked, whatever its rows would like, so the sheet takes
// its share of the screen and the rows scroll inside it.
class FixedHeightBox : public QWidget {
 public:
  // A fixed height, together with `hasHeightForWidth()` returning false, stops the word-wrapped
  // rows from changing the sheet's height; they scroll instead.
  explicit FixedHeightBox(int height) : height_(height) { setFixedHeight(height); }
  bool hasHeightForWidth() const override { return false; }
  QSize sizeHint() const override { return {QWidget::sizeHint().width(), height_}; }

 private:
  int height_;
};

}  // namespace

// ---- PulseIcon ------------------------------------------------------------------------

PulseIcon::PulseIcon(QVariantAnimation* pulse, int phase, std::string_view picture, QWidget* parent)
    : QWidget(parent), phase_(phase), scale_(shop::pulseScale(0, phase)), path_(qs(picture)), pixmap_(loadPicture(picture)) {
  // The widget is 10 % larger than the picture's side, so the picture can be drawn up to 1.10
  // times that side without clipping. A side of 80 gives an 88 px box.
  const int side = static_cast<int>(std::ceil(images::kShopPictureSide * 1.10));
  setFixedSize(side, side);
  // Every icon listens to the same animation; only `phase_` makes their scales differ at a given
  // moment.
  connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& t) { setPulse(t.toDouble()); });
}

void PulseIcon::setPulse(double t) {
  const double next = shop::pulseScale(t, phase_);
  // An unchanged scale causes no repaint, so idle icons cost nothing per frame.
  if (next == scale_) return;
  scale_ = next;
  update();
}

void PulseIcon::paintEvent(QPaintEvent*) {
  if (pixmap_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture is fitted into the square keeping its aspect ratio, scaled, then centred. Example:
  // 200×100 with side 80 becomes 80×40, at scale 1.05 becomes 84×42, and is centred in the 88 px
  // box at (2, 23).
  QSizeF fitted = pixmap_.deviceIndependentSize();
  fitted.scale(QSizeF(images::kShopPictureSide, images::kShopPictureSide), Qt::KeepAspectRatio);
  fitted *= scale_;
  const QRectF at((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
  p.drawPixmap(at, pixmap_, QRectF(pixmap_.rect()));
}

// ---- the screen -----------------------------------------------------------------------

ShopScreen::ShopScreen(AppRoot& root, QWidget* parent)
    : QWidget(parent), root_(root), _pulseController(new QVariantAnimation(this)) {
  setObjectName("ShopScreen");
  setAutoFillBackground(true);
  _pulseController->setStartValue(0.0);
  _pulseController->setEndValue(1.0);
  _pulseController->setDuration(kPulseMs);
  // A loop count of −1 repeats the 0→1 sweep without end.
  _pulseController->setLoopCount(-1);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The back callback goes through a `QPointer`, so it does nothing if the screen is already gone.
  QPointer<ShopScreen> self(this);
  appBar_ = pictureTitleBar(images::kTiendaMenu, "Tienda", [self] {
    if (self) self->root_.navigation().pop();
  }, this);
  outer->addWidget(appBar_);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(_body());
  new DragScroller(scroll);
  outer->addWidget(scroll);

  // The pulse is not started in this constructor; it is handed to `ShownOnly` together with the
  // screen.
  ShownOnly::animation(this, _pulseController);
}

// Stops the looping animation before the screen's children, the animation among them, are
// destroyed.
ShopScreen::~ShopScreen() { _pulseController->stop(); }

bool ShopScreen::stillShown() const {
  // The `const_cast` is needed only because `QPointer` wraps a non-const widget.
  return isShown(QPointer<QWidget>(const_cast<ShopScreen*>(this)), root_.navigation());
}

void ShopScreen::notice(const std::string& text) { Notice::post(this, qs(text)); }

// Price buttons are found by object name, which is "buy_" plus the pack id, or the chest names
// given below.
QPushButton* ShopScreen::priceButton(const QString& name) const { return findChild<QPushButton*>(name); }

QWidget* ShopScreen::_body() {
  const Theme theme = buildTheme();
  auto* page = new QWidget;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(16, 16, 16, 24);
  auto* column = new QWidget(page);
  column->setMaximumWidth(kMaxColumnWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);

  QLabel* intro = styledLabel(
      "La Máquina premia cada reto resuelto con Chispas de energía — tu XP. Cámbialas aquí por lo que necesites para "
      "seguir el Zentoria.",
      theme.text.bodySmall.withColor(kGrey), nullptr, true);
  intro->setObjectName("shopIntro");
  QFont italic = intro->font();
  italic.setItalic(true);
  intro->setFont(italic);
  layout->addWidget(intro);
  layout->addWidget(_xpBanner());

  layout->addWidget(_sectionHeader("Gemas",
                                   "Como toda variable del Zentoria, un Cofre solo revela su valor cuando lo abres — "
                                   "dentro esperan estas gemas. Úsalas para pedir pistas, o para saltarte un reto "
                                   "bloqueado."));
  auto* gems = new QGridLayout;
  gems->setSpacing(12);
  // Packs fill a two-column grid in catalogue order: row i / 2, column i % 2. The fourth pack, i =
  // 3, lands at row 1, column 1.
  int i = 0;
  for (const shop::GemPack& pack : shop::gemPacks()) {
    gems->addWidget(_gemPackCard(pack, pack.phase), i / 2, i % 2);
    ++i;
  }
  layout->addLayout(gems);

  layout->addWidget(_sectionHeader("Llaves",
                                   "La prueba de que dominaste lo suficiente para que la Máquina te deje seguir. Abren "
                                   "los cofres del camino de niveles; cada 3 normales se funden en 1 maestra — las "
                                   "maestras ya no se venden, se ganan fundiendo o al azar completando retos."));
  auto* keys = new QGridLayout;
  keys->setSpacing(12);
  i = 0;
  for (const shop::KeyPack& pack : shop::keyPacks()) {
    keys->addWidget(_keyPackCard(pack, pack.phase), i / 2, i % 2);
    ++i;
  }
  layout->addLayout(keys);

  layout->addWidget(_sectionHeader("Cofres especiales",
                                   "Archivos sellados del Zentoria: consigue de un solo golpe lo que normalmente "
                                   "ganarías jugando."));
  // Both special chests are full-width cards, one per row, built with their own fixed phases.
  layout->addWidget(_bigGemChestCard(shop::kBigChestPhase));
  layout->addWidget(_levelChestCard(shop::kLevelChestPhase));
  // The stretch keeps the cards at the top when the page is taller than they are.
  layout->addStretch();
  centre->addWidget(column);
  return page;
}

QWidget* ShopScreen::_xpBanner() {
  auto* band = new QFrame;
  band->setObjectName("xpBanner");
  band->setStyleSheet(QStringLiteral("QFrame#xpBanner { background: %1; border-radius: 14px; }").arg(cssColor(withAlpha(kViolet, 0.12))));
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(10);
  row->addWidget(new PictureView(images::kPuntosXp, QSizeF(28, 28)));
  xpText_ = styledLabel(QString(), TextStyle{kInterfaceFamily, 800, 18, kViolet});
  xpText_->setObjectName("xpBannerText");
  row->addWidget(xpText_, 1);
  // The banner is filled once with the current XP, then updated through the subscription kept in
  // `xpSubscription_`.
  const auto show = [this](std::int64_t xp) { xpText_->setText(QStringLiteral("%1 XP disponibles").arg(xp)); };
  show(ExperienceKeeper::xp().value());
  xpSubscription_ = ExperienceKeeper::xp().subscribe(show);
  return band;
}

QWidget* ShopScreen::_sectionHeader(const QString& title, const QString& text) {
  const Theme theme = buildTheme();
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->setSpacing(4);
  QLabel* heading = styledLabel(title, theme.text.titleLarge.withWeight(800));
  heading->setObjectName("sectionTitle");
  layout->addWidget(heading);
  layout->addWidget(styledLabel(text, theme.text.bodyMedium.withColor(kGrey), nullptr, true));
  return box;
}

QWidget* ShopScreen::_gemPackCard(const shop::GemPack& pack, int phase) {
  QPointer<ShopScreen> self(this);
  const shop::GemPack* item = &pack;  // the catalogue is a constant that outlives every screen
  return _itemCard(QColor::fromRgba(pack.color), pack.picture, phase,
                   [self, item] {
                     if (self) self->_confirmGemPurchase(*item);
                   },
                   qs(shop::priceLabel(pack.price)), qs(shop::gemPackLabel(pack)), QString::number(pack.gems),
                   QStringLiteral("buy_") + qs(pack.id));
}

QWidget* ShopScreen::_keyPackCard(const shop::KeyPack& pack, int phase) {
  // The pack's address is captured, as for gem packs, and is read only when its button is pressed.
  QPointer<ShopScreen> self(this);
  const shop::KeyPack* item = &pack;
  return _itemCard(QColor::fromRgba(pack.color), pack.picture, phase,
                   [self, item] {
                     if (self) self->_confirmKeyPurchase(*item);
                   },
                   qs(shop::priceLabel(pack.price)), qs(shop::kKeyPackLabel), QString::number(pack.keys),
                   QStringLiteral("buy_") + qs(pack.id));
}

QWidget* ShopScreen::_itemCard(const QColor& color, std::string_view picture, int phase, std::function<void()> buy,
                               const QString& priceLabel, const QString& label, const QString& amountLabel,
                               const QString& name) {
  QFrame* frame = card(color);
  // A fixed 190 px height keeps the two grid columns level whatever the label lengths.
  frame->setFixedHeight(kGridCardHeight);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(10, 8, 10, 10);
  layout->setSpacing(0);
  layout->addWidget(new PulseIcon(_pulseController, phase, picture), 0, Qt::AlignHCenter);
  QLabel* amount = styledLabel(amountLabel, TextStyle{kInterfaceFamily, 800, 24, color});
  amount->setObjectName("amount");
  layout->addWidget(amount, 0, Qt::AlignHCenter);
  QLabel* under = styledLabel(label, buildTheme().text.labelMedium.withColor(kGrey));
  under->setObjectName("amountLabel");
  layout->addWidget(under, 0, Qt::AlignHCenter);
  // The stretch pushes the price button to the bottom of the card.
  layout->addStretch();
  QPushButton* button = priceButtonFor(color, priceLabel, name);
  // `buy` is moved into the slot. With the screen as context, the slot goes away with the screen.
  connect(button, &QPushButton::clicked, this, [buy = std::move(buy)] { buy(); });
  layout->addWidget(button, 0, Qt::AlignHCenter);
  return frame;
}

QWidget* ShopScreen::_bigGemChestCard(int phase) {
  QPointer<ShopScreen> self(this);
  return _chestCard(QColor::fromRgba(shop::kBigChestColor), images::kCofreAbiertoGemasGrandes,
                    qs(shop::kBigChestDescription), phase,
                    [self] {
                      if (self) self->_buyBigGemChest();
                    },
                    qs(shop::priceLabel(shop::kBigChestPrice)), qs(shop::kBigChestTitle), "buy_big_chest");
}

QWidget* ShopScreen::_levelChestCard(int phase) {
  QPointer<ShopScreen> self(this);
  return _chestCard(QColor::fromRgba(shop::kLevelChestColor), images::kCofreAbiertoNivel,
                    qs(shop::kLevelChestDescription), phase,
                    [self] {
                      if (self) self->_pickLevelToUnlock();
                    },
                    qs(shop::priceLabel(shop::kLevelChestPrice)), qs(shop::kLevelChestTitle), "buy_level_chest");
}

QWidget* ShopScreen::_chestCard(const QColor& color, std::string_view picture, const QString& description, int phase,
                                std::function<void()> buy, const QString& priceLabel, const QString& title,
                                const QString& name) {
  QFrame* frame = card(color);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(12, 12, 16, 12);
  row->setSpacing(12);
  row->addWidget(new PulseIcon(_pulseController, phase, picture));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* heading = styledLabel(title, TextStyle{kInterfaceFamily, 800, 18, color});
  heading->setObjectName("chestTitle");
  texts->addWidget(heading);
  texts->addWidget(styledLabel(description, buildTheme().text.bodyMedium.withColor(kGrey), nullptr, true));
  row->addLayout(texts, 1);
  QPushButton* button = priceButtonFor(color, priceLabel, name);
  connect(button, &QPushButton::clicked, this, [buy = std::move(buy)] { buy(); });
  row->addWidget(button, 0, Qt::AlignVCenter);
  return frame;
}

// ---- purchases ------------------------------------------------------------------------

bool ShopScreen::beginFlow() {
  // A second tap while a flow is running, such as while a confirm dialog is open, is ignored until
  // `endFlow` runs.
  if (_flowRunning) return false;
  _flowRunning = true;
  return true;
}

bool ShopScreen::_canAfford(std::int64_t price) {
  // The refusal text is built from the current XP and the price.
  if (shop::canAfford(price)) return true;
  notice(shop::refusalText(ExperienceKeeper::xp().value(), price));
  return false;
}

void ShopScreen::_showPurchaseConfirm(const std::string& body, const std::string& title,
                                      std::function<void(std::optional<bool>)> answer) {
  ModalDialog::open(this, qs(title), qs(body), {{"Cancelar"}, {"Comprar"}},
                    [answer = std::move(answer)](std::optional<int> choice) {
                      // Button 1 ("Comprar") answers true and button 0 ("Cancelar") answers false.
                      // A dismissal with no choice answers nullopt.
                      if (choice) answer(*choice == 1);
                      else answer(std::nullopt);
                    });
}

void ShopScreen::finishPackPurchase(shop::Outcome outcome, std::int64_t price, const std::string& doneNotice) {
  // The flow ends first, so it is released even when the screen is no longer shown.
  endFlow();
  if (!stillShown()) return;
  if (outcome == shop::Outcome::done) notice(doneNotice);
  else if (outcome == shop::Outcome::shortOfXp) notice(shop::refusalText(ExperienceKeeper::xp().value(), price));
}

void ShopScreen::_confirmGemPurchase(const shop::GemPack& pack) {
  if (!beginFlow()) return;
  // `return endFlow();` ends the flow and leaves in one step, since both return void.
  if (!_canAfford(pack.price)) return endFlow();
  QPointer<ShopScreen> self(this);
  // The amounts are copied into the closure, which runs later when the dialog answers.
  const std::int64_t gems = pack.gems, price = pack.price;
  _showPurchaseConfirm(shop::spendQuestion(price), shop::gemConfirmTitle(gems, price),
                       [self, gems, price](std::optional<bool> yes) {
                         if (!self) return;
                         // `yes != true` covers both "Cancelar" and a dismissal.
                         if (yes != true) return self->endFlow();
                         self->finishPackPurchase(shop::buyGems(gems, price), price, shop::gemDoneNotice(gems));
                       });
}

void ShopScreen::_confirmKeyPurchase(const shop::KeyPack& pack) {
  if (!beginFlow()) return;
  if (!_canAfford(pack.price)) return endFlow();
  QPointer<ShopScreen> self(this);
  const std::int64_t keys = pack.keys, price = pack.price;
  _showPurchaseConfirm(shop::spendQuestion(price), shop::keyConfirmTitle(keys, price),
                       [self, keys, price](std::optional<bool> yes) {
                         if (!self) return;
                         if (yes != true) return self->endFlow();
                         self->finishPackPurchase(shop::buyKeys(keys, price), price, shop::keyDoneNotice(keys));
                       });
}

void ShopScreen::_buyBigGemChest() {
  if (!beginFlow()) return;
  if (!_canAfford(shop::kBigChestPrice)) return endFlow();
  QPointer<ShopScreen> self(this);
  _showPurchaseConfirm(std::string(shop::kBigChestConfirmBody), std::string(shop::kBigChestConfirmTitle),
                       [self](std::optional<bool> yes) {
                         if (!self) return;
                         if (yes != true) return self->endFlow();
                         self->finishPackPurchase(shop::buyGems(shop::kBigChestGems, shop::kBigChestPrice),
                                                  shop::kBigChestPrice, shop::gemDoneNotice(shop::kBigChestGems));
                       });
}

const std::optional<ContentPack>& ShopScreen::awaitPack() {
  // `started` makes the load run at most once. A failed load leaves `pack` empty, and later calls
  // return that empty result without retrying.
  if (!_packFuture.started) {
    _packFuture.started = true;
    try {
      // The pack is loaded synchronously, inside this call.
      _packFuture.pack = ContentLoader::loadPack();
    } catch (const std::exception&) {
      // A pack that cannot be read ends the level chest quietly; the home screen reports it.
    }
  }
  return _packFuture.pack;
}

void ShopScreen::_pickLevelToUnlock() {
  if (!beginFlow()) return;
  if (!_canAfford(shop::kLevelChestPrice)) return endFlow();
  const std::optional<ContentPack>& pack = awaitPack();
  // The screen is checked again after the load, and the flow ends if there is no pack or the
  // screen was left.
  if (!pack || !stillShown()) return endFlow();
  std::vector<shop::LockedLevel> locked = shop::lockedLevels(*pack);
  if (locked.empty()) {
    notice(std::string(shop::kNothingLocked));
    return endFlow();
  }
  // The flow stays running here; it ends in the sheet's answer or in `confirmLevelUnlock`.
  openLevelList(std::move(locked));
}

void ShopScreen::openLevelList(std::vector<shop::LockedLevel> locked) {
  const Theme theme = buildTheme();
  // 60 % of the screen for the whole sheet, its grab bar included.
  auto* content = new FixedHeightBox(std::max(120, height() * 6 / 10 - BottomSheet::kGrabBarRoom));
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(8);
  QLabel* heading = styledLabel(qs(shop::kPickHeading), theme.text.titleLarge.withWeight(800));
  heading->setObjectName("pickHeading");
  heading->setContentsMargins(20, 0, 20, 0);
  layout->addWidget(heading);

  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // The rows are built before the sheet exists, so they share this holder. The sheet is stored in
  // it once opened, and the `QPointer` reads null if the sheet is gone.
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  for (std::size_t i = 0; i < locked.size(); ++i)
    rows->addWidget(new LevelEntry(locked[i], [sheet, i] {
      // A row's tap answers the sheet with that row's index in `locked`.
      if (*sheet) (*sheet)->answer(static_cast<int>(i));
    }));
  rows->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setObjectName("levelList");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(list);
  styleScrollBars(scroll, Qt::white);
  new DragScroller(scroll);
  layout->addWidget(scroll, 1);

  QPointer<ShopScreen> self(this);
  *sheet = BottomSheet::open(this, content, [self, locked = std::move(locked)](std::optional<int> chosen) {
    if (!self) return;
    // No choice, an out-of-range index or a screen no longer shown all end the flow.
    if (!chosen || *chosen < 0 || static_cast<std::size_t>(*chosen) >= locked.size() || !self->stillShown())
      return self->endFlow();
    // The flow continues into the confirm dialog and is not ended here.
    self->confirmLevelUnlock(locked[static_cast<std::size_t>(*chosen)]);
  });
}

void ShopScreen::confirmLevelUnlock(const shop::LockedLevel& level) {
  QPointer<ShopScreen> self(this);
  const std::string title = level.challenge->title;
  // The title and indices are copied, so the confirm closure does not depend on the sheet's
  // vector.
  const std::size_t w = level.worldIndex, c = level.challengeIndex;
  _showPurchaseConfirm(std::string(shop::kLevelConfirmBody), shop::levelConfirmTitle(title),
                       [self, title, w, c](std::optional<bool> yes) {
                         if (!self) return;
                         // The flow ends for every answer, before the answer is even looked at.
                         self->endFlow();
                         // Nothing is bought without a "Comprar" answer and a loaded pack.
                         if (yes != true || !self->_packFuture.pack) return;
                         const shop::Outcome outcome = shop::buyLevelUnlock(*self->_packFuture.pack, w, c);
                         // The purchase has already happened; a screen no longer shown only skips
                         // the notice.
                         if (!self->stillShown()) return;
                         if (outcome == shop::Outcome::done) self->notice(shop::levelDoneNotice(title));
                         else if (outcome == shop::Outcome::alreadyOpen) self->notice(shop::levelAlreadyOpenNotice(title));
                         else self->notice(shop::refusalText(ExperienceKeeper::xp().value(), shop::kLevelChestPrice));
                       });
}

}  // namespace trevalin
