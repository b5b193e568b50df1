#include "app/widgets/program/block_palette.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

#include "app/data/image_catalog.h"
#include "app/theme.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/program/block_picture.h"
#include "app/widgets/program/function_reference_sheet.h"
#include "app/widgets/overlays.h"
#include "app/widgets/program/palette_icons.h"
#include "app/widgets/pulse_button.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"
#include "app/widgets/plain_label.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {
namespace {

// "Paleta de bloques": the theme's small title, in bold.
const TextStyle& paletteTitleStyle() {
  static const TextStyle style = buildTheme().text.titleSmall.withWeight(700);
  return style;
}

// The 8 px dot in the category's colour before a header.
class CategoryDot : public QWidget {
 public:
  explicit CategoryDot(QColor color) : color_(std::move(color)) { setFixedSize(8, 8); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(rect());
  }

 private:
  QColor color_;
};

}  // namespace

// --- flow layout ------------------------------------------------------------------------

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }
QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->sizeHint());
  return size;
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const {
  int x = rect.x();
  int y = rect.y();
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    const QSize hint = item->sizeHint();
    if (x > rect.x() && x + hint.width() > rect.right() + 1) {
      x = rect.x();
      y += rowHeight + gap_;
      rowHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap_;
    rowHeight = std::max(rowHeight, hint.height());
  }
  return y + rowHeight - rect.y();
}

// --- chips ------------------------------------------------------------------------------

DragChip::DragChip(std::function<DropPayload()> payload, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), payload_(std::move(payload)), onTap_(std::move(onTap)) {
  setCursor(Qt::OpenHandCursor);
  // A drag that starts on a chip carries its block out; anywhere else it scrolls the palette.
  setProperty(DragScroller::kOwnDragProperty, true);
}

double DragChip::shownOpacity() const {
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(graphicsEffect());
  return effect ? effect->opacity() : 1.0;
}

ChipDragSink* DragChip::sink() const {
  for (QObject* up = parent(); up; up = up->parent())
    if (auto* palette = qobject_cast<BlockPalette*>(up)) return palette->chipDragSink();
  return nullptr;
}

void DragChip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragged_) return QWidget::mousePressEvent(event);
  pressed_ = true;
  pressedAt_ = event->position().toPoint();
  event->accept();
}

void DragChip::startDrag(QPoint global) {
  ChipDragSink* target = sink();
  if (!target) return;
  pressed_ = false;
  dragged_ = true;
  // The picture is taken before the chip fades, on a transparent surface (the palette's face
  // stays behind).
  const qreal ratio = devicePixelRatioF();
  QPixmap picture((QSizeF(size()) * ratio).toSize());
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  auto* faded = new QGraphicsOpacityEffect(this);
  faded->setOpacity(kLeftBehindOpacity);
  setGraphicsEffect(faded);
  QPointer<DragChip> self(this);
  target->beginChipDrag(ChipDrag{payload_(), picture, pressedAt_,
                                 [self] {
                                   if (!self) return;
                                   self->dragged_ = false;
                                   self->setGraphicsEffect(nullptr);
                                 }},
                        global);
}

// Once the sink has the drag it holds the pointer itself; moves and the release that still
// reach the chip (it held the press) go on to it.
void DragChip::mouseMoveEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  if (dragged_) {
    if (ChipDragSink* target = sink()) target->moveChipDrag(global);
    return;
  }
  if (!pressed_ || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
    return;
  startDrag(global);
}

void DragChip::mouseReleaseEvent(QMouseEvent* event) {
  if (dragged_) {
    if (ChipDragSink* target = sink()) target->endChipDrag(event->globalPosition().toPoint());
    return;
  }
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (tap && onTap_) onTap_();
}

BlockChip::BlockChip(BlockDefPtr def, int maxWidth, std::function<DropPayload()> payload, std::function<void()> onTap,
                     QWidget* parent)
    : DragChip(std::move(payload), std::move(onTap), parent), def_(std::move(def)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  picture_ = new BlockPicture(PlacedBlock::create(def_), maxWidth);
  picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(picture_);
}

void BlockChip::setMaxWidth(int maxWidth) { picture_->setMaxWidth(maxWidth); }

PaletteChip::PaletteChip(BlockDefPtr def, int maxWidth, std::function<void(const BlockDefPtr&)> onTap, QWidget* parent)
    : BlockChip(
          def, maxWidth, [def] { return DropPayload(def); },
          [def, onTap = std::move(onTap)] {
            if (onTap) onTap(def);
          },
          parent) {
  setObjectName("paletteChip");
  setToolTip(QStringLiteral("Toca para añadir al final, o arrástralo al programa"));
}

ReporterChip::ReporterChip(BlockDefPtr def, int maxWidth, QWidget* parent)
    : BlockChip(def, maxWidth, [def] { return DropPayload(ReporterDrag{def}); }, {}, parent) {
  setObjectName("reporterChip");
  setToolTip(QStringLiteral("Arrástralo a un hueco"));
}

VariableChip::VariableChip(const QString& name, QWidget* parent)
    : DragChip([name] { return DropPayload(name.toStdString()); }, {}, parent),
      name_(name) {
  setObjectName("variableChip");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* text = plainLabel(name, monoStyle().withSize(12.5).withWeight(700).withColor(Qt::white));
  auto* pill = new PixelPanel(text, categoryColor("referencia"), categoryColorDark("referencia"), QMargins(12, 7, 12, 7),
                              999, 3);
  pill->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(pill);
  setToolTip(QStringLiteral("Arrástrala a un hueco"));
}

// --- the palette ------------------------------------------------------------------------

namespace {

QIcon headerIcon(HeaderButtonId id, const QColor& color) {
  switch (id) {
    case HeaderButtonId::terminal: return palette_icons::terminal(color);
    case HeaderButtonId::save: return palette_icons::save(color);
    case HeaderButtonId::open: return palette_icons::open(color);
    case HeaderButtonId::turtle: return {};
    case HeaderButtonId::data: return palette_icons::chart(color);
    case HeaderButtonId::book: return palette_icons::book(color);
    case HeaderButtonId::canvasSettings: return palette_icons::gear(color);
    case HeaderButtonId::canvasImage: return palette_icons::picture(color);
  }
  return {};
}

// The turtle picture at an opacity, as an icon.
QIcon turtleIcon(double opacity) {
  const QPixmap picture = loadPicture(images::kTortugaIcono);
  if (picture.isNull()) return {};
  QPixmap faded(picture.size());
  faded.fill(Qt::transparent);
  QPainter p(&faded);
  p.setOpacity(opacity);
  p.drawPixmap(0, 0, picture);
  p.end();
  return QIcon(faded);
}

}  // namespace

BlockPalette::BlockPalette(Actions actions, QWidget* overlayHost, QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)), overlayHost_(overlayHost) {
  setObjectName("blockPalette");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 0);
  layout->setSpacing(6);

  auto* header = new QHBoxLayout;
  header->setSpacing(2);
  title_ = plainLabel("Paleta de bloques", paletteTitleStyle(), nullptr, LabelWrap::elide);
  title_->setObjectName("paletteTitle");
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(title_, 1);
  buttonsLayout_ = new QHBoxLayout;
  buttonsLayout_->setSpacing(2);
  header->addLayout(buttonsLayout_);
  layout->addLayout(header);

  auto* scroll = scroll_ = new QScrollArea;
  scroll->setObjectName("paletteScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  body_ = new QWidget;
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 8);
  bodyLayout_->setSpacing(0);
  scroll->setWidget(body_);
  scroll->viewport()->installEventFilter(this);
  scrollByDragging(scroll);
  layout->addWidget(scroll, 1);

  refresh(inputs_);
}

void BlockPalette::refresh(const PaletteInputs& inputs) {
  inputs_ = inputs;
  PaletteLayout next = PaletteRules::layout(inputs_);
  const bool secret = inputs_.isSecretLevel;
  // The title's colour is a rule of the same sheet: under a style sheet a label's own palette
  // is replaced when the label is polished at its first show, so the night title came up dark.
  // The body is drawn anew only when what it shows changed: a header toggle (the console
  // shown as a run starts, say) leaves its chips and its scroll position where they are.
  const bool sameBody = bodySecret_ == secret && next.strips == layout_.strips && next.groups == layout_.groups &&
                        next.pointedBlock == layout_.pointedBlock;
  // Only the strips above them changed (a variable came or went): the groups stay where they
  // were on screen.
  const bool sameGroups = bodySecret_ == secret && next.groups == layout_.groups;
  layout_ = std::move(next);
  // The scroll bar takes the panel's colours in either look (set below, on the bar itself).
  const QString sheet = secret ? "QFrame#blockPalette { background: #0F1526; border-top: 1px solid #27304A; }"
                                 "QLabel#paletteTitle { color: white; }"
                               : "QFrame#blockPalette { background: #F4F1EA; border-top: 1px solid #D9D3C7; }"
                                 "QLabel#paletteTitle { color: " + paletteTitleStyle().color.name() + "; }";
  // Setting a sheet repolishes every chip below it, even when it is the same sheet: a run's
  // redraws refresh the palette many times a second.
  if (styleSheet() != sheet) setStyleSheet(sheet);
  styleScrollBars(scroll_, QColor::fromRgba(secret ? 0xFF0F1526 : 0xFFF4F1EA));
  rebuildHeader();
  if (sameBody) return;
  rebuildBody(sameGroups);
  bodySecret_ = secret;
}

int BlockPalette::headerHeight() const {
  const auto* column = static_cast<const QVBoxLayout*>(layout());
  return column->contentsMargins().top() + column->itemAt(0)->sizeHint().height() + column->spacing();
}

// Before the palette is first shown its viewport has no width of its own yet; the chips are
// fitted to it when it gets one.
int BlockPalette::chipMaxWidth() const {
  const int window = this->window() ? this->window()->width() - 48 : QWIDGETSIZE_MAX;
  const int room = scroll_->isVisible() ? scroll_->viewport()->width() : QWIDGETSIZE_MAX;
  return std::max(ProgramLayout::kMinPictureWidth, std::min(window, room));
}

void BlockPalette::fitChips() {
  const int maxWidth = chipMaxWidth();
  for (BlockChip* chip : body_->findChildren<BlockChip*>()) chip->setMaxWidth(maxWidth);
}

// The room for chips changes with the palette's width and with its scroll bar coming and
// going: the chips follow, so a long block flows into rows rather than being cut.
bool BlockPalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) fitChips();
  return QFrame::eventFilter(watched, event);
}

void BlockPalette::rebuildHeader() {
  // The same buttons in the same order are restyled where they stand: a press on one must not
  // lose its release to a rebuild that a run's step or the tutorial's next step brings.
  bool sameButtons = buttons_.size() == layout_.buttons.size();
  for (std::size_t i = 0; sameButtons && i < layout_.buttons.size(); ++i) {
    const auto found = buttons_.find(layout_.buttons[i].id);
    sameButtons = found != buttons_.end() && buttonsLayout_->indexOf(found->second) == static_cast<int>(i);
  }
  if (sameButtons) {
    restyleHeader();
    return;
  }
  for (auto& [id, button] : buttons_) {
    button->hide();
    button->deleteLater();
  }
  buttons_.clear();
  for (const HeaderButton& spec : layout_.buttons) {
    // Any of them may beat with the heartbeat (the book does, in the tutorial).
    auto* button = new PulseButton;
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(36, 36);
    const HeaderButtonId id = spec.id;
    connect(button, &QToolButton::clicked, this, [this, id] {
      std::function<void()> action;
      switch (id) {
        case HeaderButtonId::terminal: action = actions_.toggleConsole; break;
        case HeaderButtonId::save: action = actions_.save; break;
        case HeaderButtonId::open: action = actions_.open; break;
        case HeaderButtonId::turtle: action = actions_.toggleTurtle; break;
        case HeaderButtonId::data: action = actions_.toggleData; break;
        case HeaderButtonId::book: openFunctionReference(); return;
        case HeaderButtonId::canvasSettings: action = actions_.canvasSettings; break;
        case HeaderButtonId::canvasImage: action = actions_.canvasImage; break;
      }
      if (action) action();
    });
    buttonsLayout_->addWidget(button);
    buttons_[id] = button;
  }
  restyleHeader();
}

void BlockPalette::restyleHeader() {
  const QColor plain = inputs_.isSecretLevel ? QColor(255, 255, 255, 178) : QColor(0xFF757575);
  for (const HeaderButton& spec : layout_.buttons) {
    PulseButton* button = buttons_.at(spec.id);
    button->setToolTip(QString::fromStdString(spec.tooltip));
    const QColor color = spec.color ? QColor::fromRgba(*spec.color) : plain;
    button->setIcon(spec.id == HeaderButtonId::turtle ? turtleIcon(spec.opacity) : headerIcon(spec.id, color));
    button->setIconSize(QSize(spec.iconSize, spec.iconSize));
    button->setProperty("iconColor", color);
    button->setPulsing(spec.pulses);
  }
}

void BlockPalette::clearBody() {
  while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of the tree at once (the lookups below see only the new picture), freed later.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }
  pointed_.clear();
}

void BlockPalette::rebuildBody(bool keepGroupsInPlace) {
  QScrollBar* bar = scroll_->verticalScrollBar();
  const int scrolled = bar->value();
  const int groupsWereAt = firstGroup_ ? firstGroup_->y() : -1;
  clearBody();
  for (const PaletteStrip& strip : layout_.strips) {
    addToBody(stripWidget(strip));
    bodyLayout_->addSpacing(strip.spaceBelow);
  }
  firstGroup_ = nullptr;
  for (const CategoryGroup& group : layout_.groups) {
    QWidget* widget = groupWidget(group);
    if (!firstGroup_) firstGroup_ = widget;
    addToBody(widget);
    bodyLayout_->addSpacing(14);
  }
  bodyLayout_->addStretch();
  bodyLayout_->addItem(bottomRoom_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
  // The new chips are placed and the scroll range follows them now, so the frame that drops
  // the old chips already shows the new ones, at the place the learner had scrolled to.
  const auto relayout = [this] {
    bodyLayout_->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &request);
  };
  relayout();
  int value = scrolled;
  // A strip that comes or goes under a still pointer would move every block below it: the
  // view scrolls by as much, with room below the groups when the palette is too short to.
  if (keepGroupsInPlace && groupsWereAt >= 0 && firstGroup_ && pointerOverBody()) {
    value += firstGroup_->y() - groupsWereAt;
    // A body shorter than the view takes two rounds: the first only fills the view.
    for (int round = 0; round < 2 && value > bar->maximum(); ++round) {
      bottomRoom_->changeSize(0, bottomRoom_->sizeHint().height() + value - bar->maximum(), QSizePolicy::Minimum,
                              QSizePolicy::Fixed);
      bodyLayout_->invalidate();
      relayout();
    }
  }
  bar->setValue(value);
}

bool BlockPalette::pointerOverBody() const {
  const QWidget* viewport = scroll_->viewport();
  return viewport->isVisible() && viewport->rect().contains(viewport->mapFromGlobal(QCursor::pos()));
}

// A widget added to a shown parent's layout would show only at the next turn of the event
// loop; it shows at once here.
void BlockPalette::addToBody(QWidget* widget) {
  bodyLayout_->addWidget(widget);
  widget->show();
}

QWidget* BlockPalette::stripWidget(const PaletteStrip& strip) {
  const bool secret = inputs_.isSecretLevel;
  auto* box = new QWidget;
  box->setObjectName("paletteStrip");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  QLabel* label = plainLabel(QString::fromStdString(strip.caption),
                          TextStyle{kInterfaceFamily, 600, 11, secret ? QColor(255, 255, 255, 178) : QColor(0xFF757575)});
  label->setObjectName("stripCaption");
  label->setWordWrap(true);
  column->addWidget(label);
  auto* chips = new QWidget;
  auto* flow = new FlowLayout(8, chips);
  for (const std::string& name : strip.variables) flow->addWidget(new VariableChip(QString::fromStdString(name)));
  for (const BlockDefPtr& def : strip.reporters) flow->addWidget(new ReporterChip(def, chipMaxWidth()));
  column->addWidget(chips);
  return box;
}

QWidget* BlockPalette::groupWidget(const CategoryGroup& group) {
  const bool secret = inputs_.isSecretLevel;
  auto* box = new QWidget;
  box->setObjectName("categoryGroup");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  auto* headerRow = new QWidget;
  headerRow->setObjectName("categoryHeader");
  auto* h = new QHBoxLayout(headerRow);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(new CategoryDot(categoryColor(group.category, secret)));
  h->addSpacing(6);
  auto* icon = new QLabel;
  const QColor iconColor = secret ? QColor(255, 255, 255, 138) : QColor(0xFF757575);
  icon->setPixmap(palette_icons::category(PaletteRules::categoryIcon(group.category), iconColor).pixmap(14, 14));
  icon->setFixedSize(14, 14);
  h->addWidget(icon);
  h->addSpacing(4);
  QLabel* label = plainLabel(QString::fromStdString(PaletteRules::categoryLabel(group.category)),
                          TextStyle{kInterfaceFamily, 700, 12, secret ? QColor(255, 255, 255, 178) : QColor(0xFF616161)});
  QFont font = label->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
  label->setFont(font);
  label->setObjectName("categoryLabel");
  h->addWidget(label);
  h->addStretch();
  column->addWidget(headerRow);

  auto* chips = new QWidget;
  auto* flow = new FlowLayout(10, chips);
  const int maxWidth = chipMaxWidth();
  for (const BlockDefPtr& def : group.blocks) {
    auto* chip = new PaletteChip(def, maxWidth, actions_.append);
    // The tutorial's hand is drawn by the screen's guidance over the palette, at this chip.
    if (def == layout_.pointedBlock && !pointed_) pointed_ = chip;
    flow->addWidget(chip);
  }
  for (const BlockDefPtr& def : group.reporters) flow->addWidget(new ReporterChip(def, maxWidth));
  column->addWidget(chips);
  return box;
}

void BlockPalette::setChipDragSink(ChipDragSink* sink, QWidget* owner) {
  sink_ = sink;
  sinkOwner_ = owner;
}

void BlockPalette::openFunctionReference() {
  QWidget* host = overlayHost_ ? overlayHost_.data() : window();
  QPointer<BlockPalette> self(this);
  QPointer<QWidget> shownOn(host);
  showFunctionReferenceSheet(host, inputs_.turtleView, [self, shownOn](std::optional<std::string> entry) {
    if (!self) return;
    if (self->actions_.openedBook) self->actions_.openedBook();
    if (!entry || !self || !shownOn) return;
    const QString text = QString::fromStdString(*entry);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    Notice::post(shownOn, QStringLiteral("Copiado: ") + text);
  });
}

QList<PaletteChip*> BlockPalette::chips() const { return body_->findChildren<PaletteChip*>(); }
QList<ReporterChip*> BlockPalette::reporterChips() const { return body_->findChildren<ReporterChip*>(); }

QStringList BlockPalette::groupLabels() const {
  QStringList out;
  for (QWidget* group : body_->findChildren<QWidget*>("categoryGroup", Qt::FindDirectChildrenOnly))
    if (auto* label = group->findChild<QLabel*>("categoryLabel")) out << label->text();
  return out;
}

QStringList BlockPalette::stripCaptions() const {
  QStringList out;
  for (QWidget* strip : body_->findChildren<QWidget*>("paletteStrip", Qt::FindDirectChildrenOnly))
    if (auto* label = strip->findChild<QLabel*>("stripCaption")) out << label->text();
  return out;
}

QStringList BlockPalette::variableNames() const {
  QStringList out;
  for (VariableChip* chip : body_->findChildren<VariableChip*>()) out << chip->name();
  return out;
}

QToolButton* BlockPalette::headerButton(HeaderButtonId id) const {
  const auto found = buttons_.find(id);
  return found == buttons_.end() ? nullptr : found->second;
}

}  // namespace trevalin
