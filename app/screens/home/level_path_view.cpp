#include "app/screens/home/level_path_view.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>
#include <cmath>

#include "app/data/image_catalog.h"
#include "app/progression/chest_rules.h"
#include "app/screens/screen_support.h"
#include "app/services/gem_keeper.h"
#include "app/theme.h"
#include "app/widgets/isometric_level_node.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/shown_only.h"
#include "app/widgets/tap_gesture.h"

namespace trevalin {
namespace {

using home::kNodeBoxWidth;
using home::kRowHeight;
using home::kTileSize;
using home::kWaveLift;

// Every node view reaches kLiftRoom above its row, so a lifted node is never cut off.
constexpr int kLiftRoom = WaveNode::kLiftRoom;
static_assert(kLiftRoom >= kWaveLift);
// A chest's picture is fitted in a box that may grow beyond its 100 × 72 tile box, centred.
constexpr double kChestBox = 82.8;
constexpr int kBoxWidth = static_cast<int>(kNodeBoxWidth);
constexpr int kBoxHeight = static_cast<int>(kRowHeight) + kLiftRoom;
constexpr int kTile = static_cast<int>(kTileSize);
constexpr int kTileLeft = (kBoxWidth - kTile) / 2;

// The small white badge with a key picture and, above one, "×" and the count.
QWidget* keyCostBadge(std::string_view picture, std::int64_t count, QWidget* parent) {
  auto* badge = new QFrame(parent);
  badge->setObjectName("keyCostBadge");
  badge->setStyleSheet(
      "QFrame#keyCostBadge { background: white; border: 1px solid rgba(0, 0, 0, 0.12); border-radius: 10px; }");
  auto* row = new QHBoxLayout(badge);
  row->setContentsMargins(4, 2, count > 1 ? 6 : 4, 2);
  row->setSpacing(1);
  row->addWidget(new PictureView(picture, QSizeF(16, 16), badge));
  if (count > 1)
    row->addWidget(styledLabel(QStringLiteral("×%1").arg(count), TextStyle{kInterfaceFamily, 700, 10, QColor(0xFF3B3B3B)}));
  badge->adjustSize();
  auto* shadow = new QGraphicsDropShadowEffect(badge);
  shadow->setBlurRadius(6);
  shadow->setOffset(0, 1);
  shadow->setColor(QColor(0, 0, 0, 0x30));
  badge->setGraphicsEffect(shadow);
  return badge;
}

// A chest's picture on the wave, its box centred on the node's tile box (100 × 72).
void placeGrownPicture(QWidget* picture, WaveClock* wave, std::size_t row, QWidget* node) {
  // A whole pixel, so a resting picture is drawn sharp.
  const double restTop = std::floor(kLiftRoom + kTile / 2.0 - picture->height() / 2.0);
  auto* lifted = new WaveNode(wave, row, picture, node, restTop);
  lifted->move((kBoxWidth - picture->width()) / 2, 0);
}

QLabel* centredLabel(const QString& text, const TextStyle& style, QWidget* parent) {
  QLabel* label = styledLabel(text, style, parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

}  // namespace

// ---- wave ----------------------------------------------------------------------------

WaveClock::WaveClock(QObject* parent) : QObject(parent) {
  // Thirty frames a second. The lift is at most 14.5 px/s (its steepest slope, 3 × 10 × 2π / 5 s
  // × max cos² sin), so a frame moves a node by at most half a pixel, drawn to an eighth:
  // an even glide, at half the frames (and half the cost) of the screen's own rate.
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    setValue(static_cast<double>(clock_.elapsed() % kCycleMs) / kCycleMs);
  });
}

void WaveClock::setValue(double t) {
  value_ = t;
  Q_EMIT changed(t);
}

void WaveClock::start() {
  clock_.start();
  // The wave ticks only while the screen that owns it is shown.
  auto* screen = qobject_cast<QWidget*>(parent());
  if (!screen) timer_.start();
  else if (!gate_) gate_ = ShownOnly::timer(screen, &timer_);
}

void WaveClock::stop() {
  delete gate_;
  timer_.stop();
}

WaveNode::WaveNode(WaveClock* wave, std::size_t row, QWidget* child, QWidget* parent, double restTop)
    : QWidget(parent), child_(child), wave_(wave), row_(row), restTop_(restTop) {
  child_->setParent(this);
  child_->installEventFilter(this);
  // One more pixel below for the fraction a resting child is drawn lower.
  setFixedSize(child_->width(), static_cast<int>(std::ceil(restTop_)) + child_->height() + 1);
  if (wave) {
    connect(wave, &WaveClock::changed, this, &WaveNode::follow);
    follow(wave->value());
  } else {
    place(0);  // at rest
  }
}

void WaveNode::refresh() {
  picture_ = QImage();
  update(child_->geometry().adjusted(0, 0, 0, 1));
}

bool WaveNode::eventFilter(QObject* watched, QEvent* event) {
  // The child shows only through the node's drawing of it.
  if (watched == child_ && event->type() == QEvent::Paint && !grabbing_) return true;
  return QWidget::eventFilter(watched, event);
}

void WaveNode::follow(double t) {
  // A sleeping node costs the tick nothing: moving the home's many hidden nodes, or even
  // asking each where it lies, on every tick is most of an idle home's cost.
  if (asleep_) return;
  const double lift = home::waveLift(t, row_);
  // A node at rest, or one that moved less than a step, has nothing new to draw.
  if (lift_ >= 0 && std::lround((restTop_ - lift) * kSteps) == drawnTop_) {
    lift_ = lift;
    return;
  }
  // A node drawn since its last move is in sight; one that was not is asked where it lies,
  // and out of sight it keeps its place until it is drawn again (scrolled back into view).
  if (lift_ >= 0 && !painted_ && !inSight()) {
    // Not even called: the ticks reach only the nodes in sight. Its mixed pictures go: a
    // node scrolled past is not drawn again soon.
    asleep_ = true;
    disconnect(wave_, &WaveClock::changed, this, &WaveNode::follow);
    for (QImage& image : blended_) image = QImage();
    return;
  }
  painted_ = false;
  place(lift);
}

void WaveNode::paintEvent(QPaintEvent*) {
  painted_ = true;
  ++paints_;
  // Woken, it takes its lift on the next tick.
  if (asleep_ && wave_) connect(wave_, &WaveClock::changed, this, &WaveNode::follow);
  asleep_ = false;
  if (!child_->isVisible()) return;
  QPainter p(this);
  p.drawImage(child_->pos(), blended());
}

namespace {

// `picture` drawn `part` of a pixel lower than `whole` pixels down, as a pixel-exact painter
// cannot (translations of pictures are rounded to whole pixels): each pixel is the mix of the
// two pixels of the picture that it lies between, weighted by how near each is. Premultiplied
// colours mix linearly, so two equal pixels give that pixel again, opacity and colour alike;
// adding two copies drawn at the weights as opacities would not (the sum is clamped before
// the opacity applies, and half a pixel down an opaque tile would keep three quarters of its
// ink).
QImage shiftedDown(const QImage& picture, int whole, double part) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(source.width(), source.height() + whole + 1, QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(source.devicePixelRatio());
  out.fill(Qt::transparent);
  const auto lower = static_cast<quint32>(std::lround(part * 256));  // the weight of the pixel above
  const quint32 upper = 256 - lower;
  const auto mix = [](quint32 a, quint32 b, quint32 wa, quint32 wb) {
    quint32 result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const quint32 channel = (((a >> shift) & 0xFF) * wa + ((b >> shift) & 0xFF) * wb + 128) >> 8;
      result |= channel << shift;
    }
    return result;
  };
  const int w = source.width();
  for (int y = 0; y < out.height(); ++y) {
    // Row y of the result lies `part` below source row y − whole and the rest above y − whole − 1.
    const int at = y - whole, above = y - whole - 1;
    const auto* here = at >= 0 && at < source.height() ? reinterpret_cast<const quint32*>(source.constScanLine(at)) : nullptr;
    const auto* over =
        above >= 0 && above < source.height() ? reinterpret_cast<const quint32*>(source.constScanLine(above)) : nullptr;
    if (!here && !over) continue;
    auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = mix(here ? here[x] : 0u, over ? over[x] : 0u, upper, lower);
  }
  return out;
}

}  // namespace

const QImage& WaveNode::blended() {
  const qreal ratio = devicePixelRatioF();
  if (picture_.isNull() || picture_.devicePixelRatio() != ratio) {
    // Rendered without the window's background: the tile's corners stay see-through.
    QImage picture((QSizeF(child_->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    grabbing_ = true;
    child_->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    grabbing_ = false;
    picture_ = picture;
    for (QImage& image : blended_) image = QImage();
  }
  if (step_ == 0) return picture_;
  QImage& mixed = blended_[static_cast<std::size_t>(step_)];
  if (mixed.isNull()) {
    const double device = static_cast<double>(step_) / kSteps * ratio;
    const double whole = std::floor(device);
    mixed = shiftedDown(picture_, static_cast<int>(whole), device - whole);
  }
  return mixed;
}

void WaveNode::place(double lift) {
  lift_ = lift;
  drawnTop_ = static_cast<int>(std::lround((restTop_ - lift) * kSteps));
  const int whole = static_cast<int>(std::floor(static_cast<double>(drawnTop_) / kSteps));
  const int step = drawnTop_ - whole * kSteps;
  const QRect before = child_->geometry();
  if (child_->y() != whole) child_->move(0, whole);
  if (step_ == step && before == child_->geometry()) return;
  step_ = step;
  // Only the node's own box: where the child was drawn and where it is now.
  update(before.united(child_->geometry()).adjusted(0, 0, 0, 1));
}

// Whether the node lies inside its window: scrolled out of the home's view, it lies above or
// below it. Plain geometry, cheap enough for every node on every tick.
bool WaveNode::inSight() const {
  const QWidget* top = window();
  return QRect(mapTo(top, QPoint(0, 0)), size()).intersects(top->rect());
}

// ---- tiles ---------------------------------------------------------------------------

TileLook tileLook(home::NodeState state, const QColor& worldColor) {
  using S = TileLook::Symbol;
  switch (state) {
    case home::NodeState::locked:
      return {QColor(0xFFBDBDBD), darkenColor(QColor(0xFFBDBDBD)), std::nullopt, S::lock, QColor(0xFF616161), 0.55};
    case home::NodeState::done:
      return {QColor(0xFF6FA96F), darkenColor(QColor(0xFF6FA96F)), QColor(0xFFFFD43B), S::check, Qt::white, 1};
    case home::NodeState::boss:
      return {QColor(0xFF8A1F1F), darkenColor(QColor(0xFF8A1F1F)), QColor(0xFF2B0A0A), S::emoji, Qt::transparent, 1};
    case home::NodeState::open:
      break;
  }
  return {Qt::white, worldColor, std::nullopt, S::play, worldColor, 1};
}

QString elideToLines(const QString& text, const QFont& font, double width, int maxLines) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (static_cast<int>(lines.size()) == maxLines - 1) {
      lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines.join('\n');
}

// ---- challenge node ------------------------------------------------------------------

ChallengeNodeView::ChallengeNodeView(const home::PathNode& node, const QColor& worldColor, WaveClock* wave,
                                     const PathActions& actions, QWidget* parent)
    : QWidget(parent), node_(node), actions_(actions) {
  setFixedSize(kBoxWidth, kBoxHeight);
  const TileLook look = tileLook(node.state, worldColor);
  QIcon icon;
  switch (look.symbol) {
    case TileLook::Symbol::lock: icon = pictograms::lock(); break;
    case TileLook::Symbol::check: icon = pictograms::check(); break;
    case TileLook::Symbol::play: icon = pictograms::play(); break;
    case TileLook::Symbol::emoji: break;
  }
  const QString emoji = look.symbol == TileLook::Symbol::emoji && node.challenge->boss
                            ? QString::fromStdString(node.challenge->boss->emoji)
                            : QString();
  tile_ = new IsometricLevelNode(look.topColor, look.outlineColor, icon, look.iconColor, look.secondColor, kTileSize, emoji);
  tile_->setCursor(Qt::PointingHandCursor);
  tile_->setOpacity(look.opacity);
  new TapWatcher(tile_, [this] { tap(); });
  auto* lifted = new WaveNode(wave, node.row, tile_, this);
  lifted->move(kTileLeft, 0);

  const TextStyle titleStyle{kInterfaceFamily, 700, 12, QColor(0xFF2B2B2B)};
  const QString title = QString::fromStdString(node.challenge->title);
  title_ = centredLabel(elideToLines(title, titleStyle.font(), kBoxWidth, 2), titleStyle, this);
  title_->setToolTip(title);
  title_->setGeometry(0, kLiftRoom + kTile + 6, kBoxWidth, title_->sizeHint().height());
  points_ = centredLabel(QStringLiteral("%1 pts").arg(node.challenge->points),
                         TextStyle{kInterfaceFamily, 500, 11, QColor(0xFF757575)}, this);
  points_->setGeometry(0, title_->geometry().bottom() + 1, kBoxWidth, 16);

  if (node.showsKeyBadge()) {
    auto* badge = new PictureView(images::kLlaveAbrirCofre, QSizeF(22, 22), this);
    badge->setObjectName("keyBadge");
    badge->setCursor(Qt::PointingHandCursor);
    // Over the tile's lower right corner: 2 px beyond its right edge, 18 px above its bottom.
    badge->move(kTileLeft + kTile + 2 - 22, kLiftRoom + kTile - 18 - 22);
    new TapWatcher(badge, [this] { tap(); });
    badge_ = badge;
  }
}

QString ChallengeNodeView::titleText() const { return title_->text(); }
QString ChallengeNodeView::pointsText() const { return points_->text(); }

void ChallengeNodeView::tap() {
  const auto& act = node_.unlocked ? actions_.openChallenge : actions_.lockedChallenge;
  if (act) act(node_);
}

// ---- chest node ----------------------------------------------------------------------

ChestNodeView::ChestNodeView(const home::PathNode& node, const World& world, WaveClock* wave,
                             const PathActions& actions, QWidget* parent)
    : QWidget(parent), node_(node), actions_(actions) {
  setFixedSize(kBoxWidth, kBoxHeight);
  const std::string_view picture = node.opened     ? images::kCofreAbiertoNiveles
                                   : node.unlocked ? images::kCofreCerradoNiveles
                                                   : images::kCofreCerradoNivelesGris;
  picture_ = new PictureView(picture, QSizeF(kChestBox, kChestBox));
  if (!node.opened && !node.unlocked) picture_->setOpacity(0.55);
  if (!node.opened && actions_.chest) {
    picture_->setCursor(Qt::PointingHandCursor);
    new TapWatcher(picture_, [this] { tap(); });
  }
  placeGrownPicture(picture_, wave, node.row, this);

  const std::int64_t cost = home::chestKeyCost(world);
  if (!node.opened) {
    badge_ = keyCostBadge(images::kLlaveAbrirCofre, cost, this);
    badge_->move(kTileLeft + kTile + 6 - badge_->width(), kLiftRoom + kTile - 20 - badge_->height());
  }
  label_ = centredLabel(QString::fromStdString(home::chestLabel(node.opened, node.unlocked, cost)),
                        TextStyle{kInterfaceFamily, 700, 12, QColor(0xFF2B2B2B)}, this);
  label_->setGeometry(0, kLiftRoom + kTile + 6, kBoxWidth, 18);
  reward_ = centredLabel(QString::fromStdString(home::chestRewardLine(node.opened, GemKeeper::rewardFor(node.chestId))),
                         TextStyle{kInterfaceFamily, 700, 11, QColor(0xFF7B3FC4)}, this);
  reward_->setGeometry(0, label_->geometry().bottom() + 1, kBoxWidth, 18);
}

QString ChestNodeView::labelText() const { return label_->text(); }
QString ChestNodeView::rewardText() const { return reward_->text(); }

void ChestNodeView::tap() {
  if (!node_.opened && actions_.chest) actions_.chest(node_);
}

// ---- master chest node ---------------------------------------------------------------

MasterChestNodeView::MasterChestNodeView(const home::PathNode& node, const World& world, WaveClock* wave,
                                         const PathActions& actions, QWidget* parent)
    : QWidget(parent), node_(node), actions_(actions), variant_(home::masterChestVariant(world)) {
  setFixedSize(kBoxWidth, kBoxHeight);
  picture_ = new PictureView(images::masterChestPicture(variant_, node.opened), QSizeF(kChestBox, kChestBox));
  if (actions_.masterChest) {
    picture_->setCursor(Qt::PointingHandCursor);
    new TapWatcher(picture_, [this] { tap(); });
  }
  placeGrownPicture(picture_, wave, node.row, this);
  if (!node.opened) {
    QWidget* badge = keyCostBadge(images::kLlaveMaestraAbrirCofre, home::masterChestKeyCost(world), this);
    badge->move(kTileLeft + kTile + 6 - badge->width(), kLiftRoom + kTile - 20 - badge->height());
  }
  label_ = centredLabel(QString::fromStdString(home::masterChestLabel(node.opened)),
                        TextStyle{kInterfaceFamily, 700, 11, QColor(0xFF2B2B2B)}, this);
  label_->setGeometry(0, kLiftRoom + kTile + 6, kBoxWidth, 18);
}

QString MasterChestNodeView::labelText() const { return label_->text(); }

void MasterChestNodeView::playOpening() {
  if (outgoing_ || !picture_->parentWidget()) return;
  outgoing_ = new PictureView(images::masterChestPicture(variant_, false), QSizeF(kChestBox, kChestBox), picture_->parentWidget());
  outgoing_->setGeometry(picture_->geometry());
  outgoing_->setAttribute(Qt::WA_TransparentForMouseEvents);
  outgoing_->show();
  auto* fade = new QVariantAnimation(this);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setDuration(kOpeningMs);
  // The wave node draws the picture from a picture of it, taken again at each step.
  auto* lifted = qobject_cast<WaveNode*>(picture_->parentWidget());
  const auto step = [this, lifted](const QVariant& v) {
    const double t = v.toDouble();
    picture_->setOpacity(t);
    picture_->setScale(0.6 + 0.4 * t);
    if (lifted) lifted->refresh();
    if (outgoing_) {
      outgoing_->setOpacity(1 - t);
      outgoing_->setScale(1 - 0.4 * t);
    }
  };
  step(0.0);
  connect(fade, &QVariantAnimation::valueChanged, this, step);
  connect(fade, &QVariantAnimation::finished, this, [this, lifted] {
    picture_->setOpacity(1);
    picture_->setScale(1);
    if (lifted) lifted->refresh();
    delete outgoing_;
    outgoing_ = nullptr;
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void MasterChestNodeView::tap() {
  if (actions_.masterChest) actions_.masterChest(node_);
}

// ---- the path ------------------------------------------------------------------------

LevelPathView::LevelPathView(const ContentPack& pack, std::size_t worldIndex, WaveClock* wave,
                             const PathActions& actions, QWidget* parent)
    : QWidget(parent), pack_(pack), worldIndex_(worldIndex) {
  path_ = home::layoutWorldPath(pack_, worldIndex_, 400);
  const World& world = pack_.worlds[worldIndex_];
  const QColor color = QColor::fromRgba(path_.color);
  for (const home::PathNode& node : path_.nodes) {
    QWidget* view = nullptr;
    switch (node.kind) {
      case home::PathNode::Kind::challenge: view = new ChallengeNodeView(node, color, wave, actions, this); break;
      case home::PathNode::Kind::chest: view = new ChestNodeView(node, world, wave, actions, this); break;
      case home::PathNode::Kind::masterChest: view = new MasterChestNodeView(node, world, wave, actions, this); break;
    }
    views_.push_back(view);
  }
  setFixedHeight(static_cast<int>(path_.height) + reachAbove());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int LevelPathView::reachAbove() const { return path_.nodes.empty() ? 0 : kLiftRoom; }

QSize LevelPathView::sizeHint() const { return {400, height()}; }

void LevelPathView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void LevelPathView::relayout() {
  // Only positions depend on the width; the states were read when the path was built.
  const home::WorldPath placed = home::layoutWorldPath(pack_, worldIndex_, width());
  path_.centers = placed.centers;
  for (std::size_t i = 0; i < views_.size() && i < placed.nodes.size(); ++i) {
    path_.nodes[i].left = placed.nodes[i].left;
    views_[i]->move(static_cast<int>(std::lround(placed.nodes[i].left)), static_cast<int>(placed.nodes[i].top));
  }
  // The strip above the first row lies over the world's card: there the path is only its
  // lifted nodes, and the card takes the presses around them.
  if (reachAbove() > 0) {
    QRegion shown(0, reachAbove(), width(), height() - reachAbove());
    for (const WaveNode* lifted : findChildren<WaveNode*>())
      shown += QRect(lifted->mapTo(this, QPoint(0, 0)), lifted->size());
    setMask(shown);
  }
  update();
}

void LevelPathView::paintEvent(QPaintEvent*) {
  if (path_.centers.size() < 2) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (connector_.size() != pixels || connectorCenters_ != path_.centers) {
    connector_ = QPixmap(pixels);
    connector_.setDevicePixelRatio(ratio);
    connector_.fill(Qt::transparent);
    QPainter p(&connector_);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = QColor::fromRgba(path_.color);
    color.setAlphaF(0.35f);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    for (const home::DashSegment& dash : home::connectorDashes(path_.centers))
      p.drawLine(QPointF(dash.from.x, dash.from.y + kLiftRoom), QPointF(dash.to.x, dash.to.y + kLiftRoom));
    connectorCenters_ = path_.centers;
    ++connectorPaints_;
  }
  QPainter p(this);
  p.drawPixmap(0, 0, connector_);
}

}  // namespace trevalin
