/*
 * Builds the home screen: a title bar of counter chips (streak, XP, gems, keys with master keys
 * and the forge) and a "Más" button, above a scrolling column of world sections, each a world card
 * with its level path below. The chips follow the keepers' observables through subscriptions kept
 * in subscriptions_, while the body is rebuilt whole by _redraw when a challenge, the shop, the
 * tour or an unlock returns to this screen. Deferred callbacks capture a QPointer and check
 * stillShown before they change anything. Taps on a path come back through PathActions into
 * _openChallenge, the locked dialog and the chest handlers, and _openChallenge turns a
 * ChallengeLaunch into the challenge screen's arguments.
 */
#include "app/screens/home/home_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/platform/asset_bundle.h"
#include "app/screens/home/level_path_view.h"
#include "app/screens/navigator.h"
#include "app/screens/screen_support.h"
#include "app/services/account_services.h"
#include "app/services/content_loader.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "app/services/service_ports.h"
#include "app/services/update_checker.h"
#include "app/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/overlays.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

// Left, top and right margin of the body's page; the bottom has none.
constexpr int kPageMargin = 16;

// Returns the colour with its alpha replaced, such as 0.16 for a chip's translucent fill.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// A counter chip's box: a rounded box (radius 16, 1.2 px border). With a tap it is a button: a
// press darkens it until the release, and a release inside it taps. Controls inside it (the
// forge) take their own presses.
class ChipFrame : public QFrame {
 public:
  static constexpr double kRadius = 16;
  static constexpr double kBorderWidth = 1.2;

  void setColors(const QColor& background, const QColor& border) {
    background_ = background;
    border_ = border;
    update();
  }
  const QColor& background() const { return background_; }
  const QColor& border() const { return border_; }
  void setTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Without a tap, or for another button, the press goes to QFrame, so a chip without a tap
    // never darkens.
    if (!onTap_ || event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    pressed_ = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Taps only when the press started on this chip and the release lands inside it; releasing
    // after dragging off cancels.
    const bool tapped = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    // The pressed state is already cleared when the tap runs.
    if (tapped) onTap_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border's middle runs half its width inside the box; a radius beyond half the height
    // makes the ends round, as it would anywhere.
    const QRectF box = QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    // A 28 px chip gives a box 26.8 tall and a radius of min(16, 13.4) = 13.4, a pill.
    const double radius = std::min(kRadius, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, background_);
    // The press adds a translucent black layer over the fill and under the border.
    if (pressed_) p.fillPath(shape, QColor(0, 0, 0, 0x1F));
    p.strokePath(shape, QPen(border_, kBorderWidth));
  }

 private:
  QColor background_ = Qt::transparent;
  QColor border_ = Qt::transparent;
  std::function<void()> onTap_;
  bool pressed_ = false;
};

// One row of the "Más" sheet: the picture at 28 × 28 and the title; a release inside taps.
class MenuRow : public QWidget {
 public:
  MenuRow(const home::MoreMenuEntry& entry, std::function<void()> onTap) {
    new TapWatcher(this, std::move(onTap));
    setObjectName("moreMenuEntry");
    setProperty("title", QString::fromStdString(entry.title));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 10, 24, 10);
    row->setSpacing(16);
    row->addWidget(new PictureView(entry.picture, QSizeF(28, 28)));
    row->addWidget(styledLabel(QString::fromStdString(entry.title), buildTheme().text.bodyLarge.withWeight(600)), 1);
  }

 protected:
  // Hover highlight only: a faint dark fill while under the mouse; the WA_Hover attribute set in
  // the constructor makes Qt repaint on enter and leave.
  void paintEvent(QPaintEvent*) override {
    if (!underMouse()) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 0x0F));
  }

};

// A rounded chip: picture (or text), 3 px, the value in bold 13 px, then an optional trailing
// part.
struct Chip {
  // The chip's box; text is the value label the caller keeps up to date, and row lets the caller
  // append trailing parts.
  ChipFrame* frame;
  QLabel* text;
  QHBoxLayout* row;
};

// Fixed at 28 px tall, so ChipFrame's radius makes it a pill; the value starts as "0" until the
// caller sets it.
Chip makeChip(const QColor& background, const QColor& border, QWidget* leading, const QColor& textColor) {
  auto* frame = new ChipFrame;
  frame->setObjectName("counterChip");
  frame->setColors(background, border);
  frame->setFixedHeight(28);
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(0);
  row->addWidget(leading, 0, Qt::AlignVCenter);
  row->addSpacing(3);
  QLabel* text = styledLabel("0", TextStyle{kInterfaceFamily, 700, 13, textColor});
  row->addWidget(text, 0, Qt::AlignVCenter);
  return {frame, text, row};
}

QString number(std::int64_t value) { return QString::number(value); }

// A world's card over its path, 8 px apart. The path's first row begins 8 px below the card;
// the path view reaches higher than that (its lifted nodes may rise over the gap and the card's
// edge), so it is laid out by hand, over the card.
class WorldSection : public QWidget {
 public:
  static constexpr int kGap = 8;

  WorldSection(QWidget* card, LevelPathView* path) : card_(card), path_(path) {
    card_->setParent(this);
    path_->setParent(this);
    // Raised so the path paints over the card where its lifted nodes overlap it.
    path_->raise();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    // A card 120 tall and a path 300 tall that reaches 40 above give 120 + 8 + 300 − 40 = 388.
    return cardHeight(width) + kGap + path_->height() - path_->reachAbove();
  }
  QSize sizeHint() const override {
    const int width = std::max(card_->sizeHint().width(), path_->sizeHint().width());
    return {width, heightForWidth(width)};
  }
  QSize minimumSizeHint() const override { return {card_->minimumSizeHint().width(), 0}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const int cardTall = cardHeight(width());
    card_->setGeometry(0, 0, width(), cardTall);
    // The path begins reachAbove pixels before the gap ends, so its raised part overlaps the gap
    // and the card.
    path_->setGeometry(0, cardTall + kGap - path_->reachAbove(), width(), path_->height());
  }

 private:
  int cardHeight(int width) const {
    // A card that answers no height for the width (a negative value) falls back to its size hint.
    const int tall = card_->heightForWidth(width);
    return tall >= 0 ? tall : card_->sizeHint().height();
  }

  QWidget* card_;
  LevelPathView* path_;
};

}  // namespace

LockedDialogTexts lockedDialogTexts(std::int64_t gems) {
  LockedDialogTexts t;
  t.title = "🔒 Nivel bloqueado";
  t.text = "Completa el reto anterior primero, o desbloquéalo con " + std::to_string(GemKeeper::kUnlockCost) +
           " 💎 (tienes " + std::to_string(gems) + ").";
  t.closeLabel = "Cerrar";
  t.unlockLabel = "Desbloquear (" + std::to_string(GemKeeper::kUnlockCost) + " 💎)";
  // The unlock button is enabled only when the gems reach GemKeeper::kUnlockCost.
  t.unlockEnabled = gems >= GemKeeper::kUnlockCost;
  return t;
}

std::string completedLine(std::size_t completed, std::size_t total) {
  // For 3 of 10: "3 / 10 retos completados".
  return std::to_string(completed) + " / " + std::to_string(total) + " retos completados";
}

HomeScreen::HomeScreen(AppRoot& root, QWidget* parent)
    : QWidget(parent), root_(root), _waveController(new WaveClock(this)) {
  setObjectName("HomeScreen");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  buildAppBar();
  outer->addWidget(appBar_);

  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The mouse drags the paths like a finger does.
  new DragScroller(scroll_);
  outer->addWidget(scroll_);

  // A pack that fails to load leaves _pack empty and keeps the message in _loadError, which _body
  // shows instead of the worlds.
  try {
    _pack = ContentLoader::loadPack();
  } catch (const std::exception& error) {
    _loadError = QString::fromStdString(error.what());
  }
  // Progress is merged with the cloud only when a pack loaded.
  if (_pack) ProgressSync::mergeWithCloud();
  _redraw();
  // Drives the paths' waves; the destructor stops it.
  _waveController->start();
  // Both wait until the screen stands on the navigation stack (the splash puts it there after
  // creating it); the tour needs the pack, the update check runs beside it.
  QPointer<HomeScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->_pack) self->_maybeShowOnboarding();
  });
  _maybeCheckForUpdate();
}

HomeScreen::~HomeScreen() { _waveController->stop(); }

bool HomeScreen::stillShown() const {
  // Every deferred callback here checks this before changing the screen.
  return isShown(QPointer<QWidget>(const_cast<HomeScreen*>(this)), root_.navigation());
}

std::vector<LevelPathView*> HomeScreen::paths() const { return paths_; }

// ---- title bar -----------------------------------------------------------------------

void HomeScreen::buildAppBar() {
  appBar_ = new AppBar(QString(), {}, this);

  // Streak: takes no room below 1; lit while the last active day is today.
  {
    auto* fire = styledLabel("🔥", TextStyle{kEmojiFamily, 400, 13, Qt::black});
    Chip chip = makeChip(Qt::transparent, Qt::transparent, fire, Qt::black);
    streakChip_ = chip.frame;
    streakText_ = chip.text;
    appBar_->addAction(chip.frame);
    // Sets the starting state before the subscription takes over.
    refreshStreakChip();
    // The value passed is ignored, as refreshStreakChip reads the streak and whether today is
    // active itself.
    subscriptions_.push_back(ScoreKeeper::streak().subscribe([this](std::int64_t) { refreshStreakChip(); }));
  }
  {
    Chip chip = makeChip(withAlpha(QColor(0xFF6F3FD4), 0.16), QColor(0xFF6F3FD4),
                         new PictureView(images::kPuntosXp, QSizeF(15, 15)), QColor(0xFF4A2A99));
    // The XP, gem and key chips each open the shop on a tap.
    chip.frame->setTap([this] { _openShop(); });
    xpChip_ = chip.frame;
    xpText_ = chip.text;
    // Set once from the current value; the subscription kept in subscriptions_ updates it from
    // then on.
    xpText_->setText(number(ExperienceKeeper::xp().value()));
    subscriptions_.push_back(ExperienceKeeper::xp().subscribe([this](std::int64_t v) { xpText_->setText(number(v)); }));
    appBar_->addAction(chip.frame);
  }
  {
    Chip chip = makeChip(withAlpha(QColor(0xFF9C6ADE), 0.18), QColor(0xFF7B3FC4),
                         new PictureView(images::kGemaBasicaA, QSizeF(15, 15)), QColor(0xFF5A2D9E));
    chip.frame->setTap([this] { _openShop(); });
    gemsChip_ = chip.frame;
    gemsText_ = chip.text;
    gemsText_->setText(number(GemKeeper::gems().value()));
    subscriptions_.push_back(GemKeeper::gems().subscribe([this](std::int64_t v) { gemsText_->setText(number(v)); }));
    appBar_->addAction(chip.frame);
  }
  {
    Chip chip = makeChip(withAlpha(QColor(0xFFB5651D), 0.18), QColor(0xFF8A4B12),
                         new PictureView(images::kLlaveAbrirCofre, QSizeF(15, 15)), QColor(0xFF6B3A0E));
    chip.frame->setTap([this] { _openShop(); });
    keysChip_ = chip.frame;
    keysText_ = chip.text;
    masterKeysPart_ = new QWidget;
    auto* master = new QHBoxLayout(masterKeysPart_);
    master->setContentsMargins(5, 0, 0, 0);
    master->setSpacing(3);
    master->addWidget(new PictureView(images::kLlaveMaestraAbrirCofre, QSizeF(15, 15)));
    masterKeysText_ = styledLabel("0", TextStyle{kInterfaceFamily, 700, 13, QColor(0xFF6B3A0E)});
    master->addWidget(masterKeysText_);
    chip.row->addWidget(masterKeysPart_);
    auto* forge = new QToolButton;
    forge->setObjectName("forgeButton");
    forge->setToolTip("Fundir 3 llaves en 1 llave maestra");
    forge->setIcon(pictograms::tinted(pictograms::wand(), QColor(0xFF6B3A0E)));
    forge->setIconSize(QSize(15, 15));
    forge->setStyleSheet("QToolButton { color: #6B3A0E; border: none; border-radius: 6px; padding: 0 4px; }"
                         "QToolButton:hover { background: rgba(107, 58, 14, 0.12); }");
    connect(forge, &QToolButton::clicked, this, &HomeScreen::_confirmForgeMasterKey);
    // The 5 px before the forge belong to it, so a hidden forge leaves no gap in the chip.
    forgePart_ = new QWidget;
    auto* forgeRow = new QHBoxLayout(forgePart_);
    forgeRow->setContentsMargins(5, 0, 0, 0);
    forgeRow->setSpacing(0);
    forgeRow->addWidget(forge);
    chip.row->addWidget(forgePart_);
    forgeButton_ = forge;
    appBar_->addAction(chip.frame);
    // Either count refreshes the whole chip, since the forge follows the key count and the master
    // part the master count.
    subscriptions_.push_back(KeyKeeper::keys().subscribe([this](std::int64_t) { refreshKeysChip(); }));
    subscriptions_.push_back(KeyKeeper::masterKeys().subscribe([this](std::int64_t) { refreshKeysChip(); }));
    refreshKeysChip();
  }
  auto* more = new QToolButton;
  more->setObjectName("moreMenuButton");
  more->setToolTip("Más");
  more->setIcon(pictograms::moreDots());
  more->setIconSize(QSize(24, 24));
  more->setAutoRaise(true);
  more->setFixedSize(44, 44);
  connect(more, &QToolButton::clicked, this, &HomeScreen::_showMoreSheet);
  moreButton_ = more;
  appBar_->addAction(more, 0);
}

void HomeScreen::refreshKeysChip() {
  const std::int64_t keys = KeyKeeper::keys().value();
  const std::int64_t master = KeyKeeper::masterKeys().value();
  keysText_->setText(number(keys));
  masterKeysText_->setText(number(master));
  // With no master keys the master part is hidden; the forge shows only once the keys reach
  // KeyKeeper::kKeysPerForge.
  masterKeysPart_->setVisible(master > 0);
  forgePart_->setVisible(keys >= KeyKeeper::kKeysPerForge);
}

void HomeScreen::_confirmForgeMasterKey() {
  QPointer<HomeScreen> self(this);
  ModalDialog* dialog = ModalDialog::open(this, "¿Fundir 3 llaves en 1 llave maestra?",
                    "La maestra abre CUALQUIER cofre, incluso uno todavía bloqueado. Una vez fundidas, no se pueden "
                    "separar de nuevo.",
                    {{"Ahora no"}, {"Fundir"}}, [self](std::optional<int> choice) {
                      // Only "Fundir" (index 1) forges; "Ahora no", dismissal or a screen already
                      // gone do nothing.
                      if (choice != 1 || !self) return;
                      // The notice is posted only when forging succeeded and the screen is still
                      // shown; a failed forge says nothing.
                      if (KeyKeeper::forgeMasterKey() && self->stillShown())
                        Notice::post(self, "¡Fundidas! +1 llave maestra.");
                    });
  dialog->setObjectName("forgeDialog");
  dialog->setTitlePicture(loadPicture(images::kLlaveMaestraAbrirCofre), QSize(28, 28));
}

// ---- shop, menu, free mode, tour, update ---------------------------------------------

void HomeScreen::_openShop() {
  QPointer<HomeScreen> self(this);
  // On return from the shop the body is rebuilt, if the screen is still shown.
  root_.navigator().open(ScreenName::shop, {}, [self](const QVariant&) {
    if (self && self->stillShown()) self->_redraw();
  });
}

void HomeScreen::_showMoreSheet() {
  // The menu's entries depend on whether a user is signed in.
  const bool signedIn = AuthManager::instance().user().value().has_value();
  const std::vector<home::MoreMenuEntry> entries = home::moreMenuEntries(signedIn);
  auto* content = new QWidget;
  content->setObjectName("moreMenu");
  auto* rows = new QVBoxLayout(content);
  rows->setContentsMargins(0, 4, 0, 16);
  rows->setSpacing(0);
  // Shared by the rows and filled once BottomSheet::open returns, because the rows are built
  // before the sheet exists; as a QPointer it reads null once the sheet is gone.
  auto sheet = std::make_shared<QPointer<BottomSheet>>();
  for (std::size_t i = 0; i < entries.size(); ++i)
    rows->addWidget(new MenuRow(entries[i], [sheet, i] {
      if (*sheet) (*sheet)->answer(static_cast<int>(i));
    }));
  QPointer<HomeScreen> self(this);
  *sheet = BottomSheet::open(this, content, [self, entries](std::optional<int> index) {
    // Ignores dismissal and any index outside the entries; the entries are captured by value, so
    // the index maps to the same list the rows were built from.
    if (!self || !index || *index < 0 || *index >= static_cast<int>(entries.size())) return;
    self->openMenuEntry(entries[static_cast<std::size_t>(*index)].item);
  });
}

void HomeScreen::openMenuEntry(home::MoreMenuItem item) {
  Navigator& navigator = root_.navigator();
  // Community, free mode and the tour need the pack and a shown screen; the profile, ranking, shop
  // and sound settings open without those checks.
  switch (item) {
    case home::MoreMenuItem::profile:
      navigator.open(ScreenName::profile);
      return;
    case home::MoreMenuItem::ranking:
      navigator.open(ScreenName::ranking);
      return;
    case home::MoreMenuItem::community:
      if (_pack && stillShown()) navigator.open(ScreenName::community);
      return;
    case home::MoreMenuItem::shop:
      _openShop();
      return;
    case home::MoreMenuItem::sound:
      navigator.open(ScreenName::soundSettings);
      return;
    case home::MoreMenuItem::freeMode:
      _openFreeMode();
      return;
    case home::MoreMenuItem::howToPlay:
      openTour();
      return;
  }
}

void HomeScreen::_openFreeMode() {
  if (!_pack || !stillShown()) return;
  ChallengeLaunch launch;
  // _openChallenge copies the pack into the challenge's arguments, so this pointer is only read
  // during that call.
  launch.pack = &*_pack;
  // Free mode offers every block of the pack.
  launch.palette = _allBlocks(*_pack);
  launch.title = "Modo libre";
  _openChallenge(launch);
}

void HomeScreen::openTour() {
  if (!_pack || !stillShown()) return;
  QPointer<HomeScreen> self(this);
  root_.navigator().open(ScreenName::tour, TourArgs{*_pack}, [self](const QVariant&) {
    if (self && self->stillShown()) self->_redraw();
  });
}

void HomeScreen::_maybeShowOnboarding() {
  // The tour opens by itself only until it has been seen.
  if (OnboardingKeeper::hasSeenTour() || !stillShown()) return;
  openTour();
}

void HomeScreen::_maybeCheckForUpdate() {
  QPointer<HomeScreen> self(this);
  UpdateChecker::check([self](std::optional<UpdateInfo> update) {
    // The prompt appears only when an update is offered and the screen is still shown.
    if (update && self && self->stillShown()) self->showUpdatePrompt(*update);
  });
}

void HomeScreen::showUpdatePrompt(const UpdateInfo& update) {
  const home::UpdatePromptTexts t = home::updatePromptTexts(update);
  // Copied so the dialog's callback holds its own version and address.
  const std::string version = update.version;
  const std::string url = update.url;
  ModalDialog* dialog = ModalDialog::open(
      this, QString::fromStdString(t.title), QString::fromStdString(t.text),
      {{QString::fromStdString(t.laterLabel)}, {QString::fromStdString(t.downloadLabel)}},
      [version, url](std::optional<int> choice) {
        // "Later" (index 0) ignores this version; dismissal does nothing.
        if (choice == 0) {
          UpdateChecker::ignoreVersion(version);
        } else if (choice == 1) {
          // The checker offers https: addresses only; nothing else is ever handed on.
          if (platform::UrlOpener* opener = Services::ports().urlOpener.get();
              opener && UpdateChecker::isOfferableUrl(url))
            opener->openUrl(url);
        }
      });
  dialog->setObjectName("updatePrompt");
}


void HomeScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown again after a screen that does not redraw it (the profile, the sound settings).
  refreshStreakChip();
  // The reveal runs only on the first show; later shows keep where the player had scrolled.
  if (revealedNextLevel_) return;
  revealedNextLevel_ = true;
  // The sections take their heights from the width once shown; the next turn reads them laid out.
  QPointer<HomeScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->revealNextLevel();
  });
}

// Finds the node of the next level to play in its world's path and scrolls so the node's middle
// sits in the middle of the viewport; nothing moves when there is no such level or node.
void HomeScreen::revealNextLevel() {
  if (!_pack) return;
  const std::optional<home::PathPlace> place = home::nextLevelToPlay(*_pack);
  if (!place || place->worldIndex >= paths_.size()) return;
  for (QWidget* view : paths_[place->worldIndex]->nodeViews()) {
    const auto* node = qobject_cast<ChallengeNodeView*>(view);
    if (!node || node->node().index != place->challengeIndex) continue;
    // Lays the body out now, so mapTo reads final positions.
    if (QLayout* layout = scroll_->widget()->layout()) layout->activate();
    const int middle = view->mapTo(scroll_->widget(), QPoint(0, view->height() / 2)).y();
    // A node middle at 900 in a 600 px viewport gives 600; the scroll bar clamps values beyond its
    // range.
    scroll_->verticalScrollBar()->setValue(middle - scroll_->viewport()->height() / 2);
    return;
  }
}

// Whether the day is active is read again at every redraw of the home, not only when the
// streak changes: a home left open past midnight greys its chip at the next one.
void HomeScreen::refreshStreakChip() {
  const std::int64_t streak = ScoreKeeper::streak().value();
  // Hidden while the streak is below 1.
  streakChip_->setVisible(streak >= 1);
  const bool active = ScoreKeeper::activeToday();
  const QColor base = active ? QColor(0xFF306998) : QColor(0xFF9E9E9E);
  // streakChip_ is only ever the frame made by makeChip, so the cast holds.
  static_cast<ChipFrame*>(streakChip_)->setColors(withAlpha(base, 0.16), active ? QColor(0xFF306998) : QColor(0xFFBDBDBD));
  QPalette p = streakText_->palette();
  p.setColor(QPalette::WindowText, active ? QColor(0xFF1E4A6E) : QColor(0xFF757575));
  streakText_->setPalette(p);
  streakText_->setText(number(streak));
}

// ---- body ----------------------------------------------------------------------------

void HomeScreen::_redraw() {
  refreshStreakChip();
  // Read before and restored after the rebuild, so the body keeps its scroll position.
  const int scrolled = scroll_->verticalScrollBar()->value();
  // Cleared first, so paths() never returns views of the body being replaced; deleteLater defers
  // the deletion until control returns to the event loop, so a redraw started from a tap inside
  // the old body does not delete the widget still handling it.
  paths_.clear();
  QWidget* old = scroll_->takeWidget();
  if (old) old->deleteLater();
  scroll_->setWidget(_body());
  scroll_->verticalScrollBar()->setValue(scrolled);
}

QWidget* HomeScreen::_body() {
  auto* page = new QWidget;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, 0);
  // Without a pack the page shows only the load error.
  if (!_pack) {
    QLabel* error = styledLabel("Error: " + _loadError, buildTheme().text.bodyLarge, page, true);
    error->setObjectName("homeLoadError");
    error->setAlignment(Qt::AlignCenter);
    centre->addWidget(error);
    return page;
  }
  auto* column = new QWidget(page);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  // The sections stand one right after the other, with no gap between them.
  layout->setSpacing(0);
  for (std::size_t i = 0; i < _pack->worlds.size(); ++i) layout->addWidget(_worldSection(_pack->worlds[i], i));
  layout->addSpacing(24);
  layout->addStretch();
  centre->addWidget(column);
  return page;
}

ChallengeLaunch HomeScreen::launchFor(const Challenge& challenge, bool grantsWorldKey) const {
  // Positional fields: challenge, pack, palette, title, grantsWorldKey, then neither a secret
  // level nor the tutorial.
  return {&challenge, &*_pack, challenge.palette, challenge.title, grantsWorldKey, false, false};
}

QWidget* HomeScreen::_worldSection(const World& world, std::size_t worldIndex) {
  QPointer<HomeScreen> self(this);
  PathActions actions;
  // Each action captures a QPointer, and the chest actions also the world's index, so a tap after
  // the screen is gone does nothing.
  actions.openChallenge = [self](const home::PathNode& node) {
    if (self) self->_openChallenge(self->launchFor(*node.challenge, node.grantsWorldKey));
  };
  actions.lockedChallenge = [self](const home::PathNode& node) {
    if (self) self->_showLockedDialog(*node.challenge, node.grantsWorldKey);
  };
  actions.chest = [self, worldIndex](const home::PathNode& node) {
    if (self) self->_onChestTap(worldIndex, node.chestId, node.unlocked);
  };
  actions.masterChest = [self, worldIndex](const home::PathNode& node) {
    if (self) self->_onMasterChestTap(worldIndex, node.chestId);
  };
  auto* path = new LevelPathView(*_pack, worldIndex, _waveController, actions);
  // Kept for revealNextLevel and paths().
  paths_.push_back(path);
  return new WorldSection(_worldCard(world, path->path()), path);
}

QWidget* HomeScreen::_worldCard(const World& world, const home::WorldPath& path) {
  const QColor color = QColor::fromRgba(path.color);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  auto* top = new QHBoxLayout;
  top->addWidget(new OutlinedLabel(QString::fromStdString(world.title), TextStyle{kInterfaceFamily, 800, 22, Qt::white}), 1);
  top->addWidget(new PictureView(images::kLibroInfoMundo, QSizeF(38, 38)), 0, Qt::AlignTop);
  layout->addLayout(top);
  if (!world.description.empty())
    layout->addWidget(new OutlinedLabel(QString::fromStdString(world.description),
                                        TextStyle{kInterfaceFamily, 600, 14, Qt::white}, pixelTextOutline(1)));

  // The progress bar: white on 30 % white.
  auto* track = new QFrame;
  track->setObjectName("progressTrack");
  track->setFixedHeight(8);
  track->setStyleSheet("QFrame#progressTrack { background: rgba(255, 255, 255, 0.3); border-radius: 4px; }");
  auto* fill = new QFrame(track);
  fill->setObjectName("progressFill");
  fill->setStyleSheet("QFrame#progressFill { background: white; border-radius: 4px; }");
  auto* trackLayout = new QHBoxLayout(track);
  trackLayout->setContentsMargins(0, 0, 0, 0);
  trackLayout->setSpacing(0);
  // Progress as per-mille stretch factors: 0.25 gives 250 for the fill and 750 for the rest; a
  // zero fill is hidden so only the track shows.
  const int done = static_cast<int>(std::lround(path.progress() * 1000));
  trackLayout->addWidget(fill, done);
  trackLayout->addStretch(1000 - done);
  fill->setVisible(done > 0);
  layout->addSpacing(4);
  layout->addWidget(track);

  auto* bottom = new QHBoxLayout;
  auto* count = new OutlinedLabel(QString::fromStdString(completedLine(path.completed, path.total)),
                                  TextStyle{kInterfaceFamily, 700, 13, Qt::white}, pixelTextOutline(1));
  count->setWordWrap(false);
  count->setObjectName("completedLine");
  bottom->addWidget(count);
  bottom->addStretch();
  auto* hint = new OutlinedLabel("Toca para ver la historia", TextStyle{kInterfaceFamily, 600, 12, Qt::white}, pixelTextOutline(1));
  QFont italic = hint->font();
  italic.setItalic(true);
  hint->setFont(italic);
  hint->setWordWrap(false);
  bottom->addWidget(hint);
  layout->addLayout(bottom);

  auto* card = new PixelPanel(content, color, darkenColor(color), QMargins(18, 16, 18, 18), 20, 9);
  card->setObjectName("worldCard");
  card->setCursor(Qt::PointingHandCursor);
  // A tap anywhere on the card tells the world's story (its texts do not take the click, so it
  // reaches the card); the paths need no rebuild after it.
  const std::size_t index = static_cast<std::size_t>(&world - _pack->worlds.data());
  new TapWatcher(card, [this, index] {
    // Checked again against the pack when the tap happens.
    if (_pack && index < _pack->worlds.size()) _openWorldStory(index);
  });
  return card;
}

// ---- taps ----------------------------------------------------------------------------


void HomeScreen::_openWorldStory(std::size_t worldIndex) {
  const World& world = _pack->worlds[worldIndex];
  root_.navigator().open(ScreenName::worldStory, WorldStoryArgs{world, QColor::fromRgba(home::worldColor(world.order))});
}

void HomeScreen::_openChallenge(const ChallengeLaunch& launch) {
  // A launch without a pack opens nothing.
  if (!launch.pack) return;
  ChallengeScreenArgs args;
  // No challenge: free mode.
  if (launch.challenge) args.challenge = *launch.challenge;
  args.pack = *launch.pack;
  args.palette = launch.palette;
  args.title = launch.title;
  args.grantsWorldKey = launch.grantsWorldKey;
  args.isSecretLevel = launch.isSecretLevel;
  args.isTutorial = launch.isTutorial;
  // Coming back from a challenge rebuilds the paths, as new completions may show; free mode
  // changes nothing on them.
  QPointer<HomeScreen> self(this);
  const bool freeMode = !launch.challenge;
  root_.navigator().open(ScreenName::challenge, std::move(args), [self, freeMode](const QVariant&) {
    // Free mode's return leaves the paths as they are.
    if (!freeMode && self && self->stillShown()) self->_redraw();
  });
}

void HomeScreen::_showLockedDialog(const Challenge& challenge, bool grantsWorldKey) {
  // The texts use the gems at the moment the dialog opens.
  const LockedDialogTexts t = lockedDialogTexts(GemKeeper::gems().value());
  QPointer<HomeScreen> self(this);
  // Only the id is kept for the callback; the challenge is looked up again by it after the redraw.
  const std::string id = challenge.id;
  ModalDialog::open(this, QString::fromStdString(t.title), QString::fromStdString(t.text),
                    {{QString::fromStdString(t.closeLabel)}, {QString::fromStdString(t.unlockLabel), t.unlockEnabled}},
                    [self, id, grantsWorldKey](std::optional<int> choice) {
                      // Only the unlock button (index 1) acts.
                      if (choice != 1 || !self) return;
                      // The unlock is attempted even if the screen is no longer shown; only the
                      // feedback depends on that.
                      const bool unlocked = GemKeeper::unlockWithGems(id);
                      if (!self->stillShown()) return;
                      if (!unlocked) {
                        Notice::post(self, "No te alcanzan las gemas.");
                        return;
                      }
                      // The rebuild shows the node unlocked before the challenge opens over it.
                      self->_redraw();
                      // The rebuilt path holds the same pack; find the challenge in it again.
                      for (const World& world : self->_pack->worlds)
                        for (const Challenge& c : world.challenges)
                          if (c.id == id) {
                            // The launch is built from the challenge found again in the pack, with
                            // the grantsWorldKey captured when the dialog opened.
                            self->_openChallenge(self->launchFor(c, grantsWorldKey));
                            return;
                          }
                    });
}

}  // namespace trevalin
