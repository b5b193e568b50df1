/*
 * Builds the block palette panel: a header with a console toggle, an optional strip of variable
 * names found in the program, and one section per category of draggable chips. `refresh` tears the
 * body down and rebuilds it from the PaletteSource. `groupByCategory` orders the sections,
 * `knownVariables` fills the strip, and FlowLayout wraps the chips into rows. Each chip shows its
 * block as a ScratchBlock picture built by `makeBlockPicture`. It carries its index into
 * `paletteBlocks()` in the drag data and passes its definition to the append action on a tap.
 */
#include "app/widgets/block_palette.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>
#include <regex>
#include <set>

#include "app/theme.h"
#include "app/widgets/block_label.h"
#include "app/widgets/scratch_block.h"

namespace trevalin {
namespace {

// Known categories come first in this order; any others follow them in `groupByCategory`.
constexpr std::array<std::string_view, 7> kCategoryOrder = {"comentario", "entrada", "salida",  "variables",
                                                            "control",    "tortuga", "sonido"};

// One shared style, built from `monoStyle` on the first call.
const TextStyle& holeTextStyle() {
  static const TextStyle style = monoStyle().withSize(12).withWeight(600).withColor(QColor(0xFF2B2B2B));
  return style;
}

// Returns an empty string when the text is only whitespace, so callers can skip blank pieces.
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The label has no parent until a layout adopts it. Its colour goes through the palette's
// WindowText, not a style sheet.
QLabel* caption(const QString& text, const TextStyle& style) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  return label;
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

// --- block pictures -----------------------------------------------------------------------

HoleBox::HoleBox(const PlacedBlockPtr& block, std::size_t hole, HoleTap onTap, QWidget* parent)
    : QWidget(parent), block_(block), hole_(hole), onTap_(std::move(onTap)) {
  setObjectName("hole");
  if (const RenderedValue value = block->renderedValue(hole)) text_ = QString::fromStdString(*value);
  if (onTap_) setCursor(Qt::PointingHandCursor);
  setToolTip(onTap_ ? QStringLiteral("Toca para escribir un valor") : QString());
}

QSize HoleBox::sizeHint() const {
  const QFontMetrics metrics(holeTextStyle().font());
  const int textWidth = text_.isEmpty() ? 0 : metrics.horizontalAdvance(text_);
  // The box is at least 28 by 22. A text 30 px wide gives a width of 42 (30 + 12 padding).
  return QSize(std::max(28, textWidth + 12), std::max(22, metrics.height() + 6));
}

void HoleBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // A null text means the hole has no value yet, and it is drawn as a dashed, see-through slot.
  if (text_.isNull()) {
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.5, Qt::DashLine));
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(box, 6, 6);
    return;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 235));
  p.drawRoundedRect(box, 6, 6);
  p.setFont(holeTextStyle().font());
  p.setPen(holeTextStyle().color);
  p.drawText(rect(), Qt::AlignCenter, text_);
}

void HoleBox::mouseReleaseEvent(QMouseEvent* event) {
  // The tap only counts if the release falls inside the box, so dragging off before letting go
  // cancels it.
  if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    onTap_(block_, hole_, this);
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

ScratchBlock* makeBlockPicture(const PlacedBlockPtr& block, const HoleTap& onHoleTap) {
  const BlockDef& def = *block->def;
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  const TextStyle style = blockTextStyle(def.category);
  std::size_t at = 0;
  auto addText = [&](std::string_view piece) {
    if (piece.empty()) return;
    layout->addWidget(new BlockLabel(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())), style));
  };
  const std::string_view text = def.templateText;
  // The template is cut at each slot that `findSlots` reports. If it reports "x = {0}" as one slot
  // at position 4, length 3, number 0, the row is a label "x = " then a HoleBox for hole 0. The
  // trailing empty piece is dropped by `addText`. A slot with no number is shown as the text
  // "___".
  for (const SlotMatch& slot : CodeEngine::findSlots(text)) {
    addText(text.substr(at, slot.position - at));
    at = slot.position + slot.length;
    if (slot.number) {
      layout->addWidget(new HoleBox(block, *slot.number, onHoleTap));
    } else {
      addText("___");
    }
  }
  addText(text.substr(at));
  return new ScratchBlock(row, categoryColor(def.category), categoryColorDark(def.category),
                          BlockShapeStyle::trapezoid, QMargins(8, 9, 8, 8), 13, def.isContainer ? 48 : 13);
}

// --- flow layout ------------------------------------------------------------------------

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
  // Margins are zero so chips start flush with the group's edge.
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items. `takeAt(0)` hands them out one by one until it returns null.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }
QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

// The minimum is the largest single item's hint, so the layout can shrink until each row holds one
// item. `sizeHint` gives the same size.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->sizeHint());
  return size;
}

// Runs the same placement pass without moving anything, only to measure the height.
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
    // An item wraps only if it is not first in its row, so one wider than the row still gets a row
    // of its own. `right() + 1` is the row's end, since QRect's right edge is inclusive. Width
    // 100, gap 10, items 40 wide: they go at x 0 and 50, and the third would reach 140, so it
    // wraps.
    if (x > rect.x() && x + hint.width() > rect.right() + 1) {
      x = rect.x();
      y += rowHeight + gap_;
      rowHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + gap_;
    rowHeight = std::max(rowHeight, hint.height());
  }
  // Continuing that trace with items 20 high: the second row starts at y 30, so the height is 50.
  // With no items the height is 0.
  return y + rowHeight - rect.y();
}

// --- grouping and known names -------------------------------------------------------------

std::vector<std::pair<std::string, std::vector<BlockDefPtr>>> groupByCategory(
    const std::vector<BlockDefPtr>& palette, bool turtleView) {
  std::map<std::string, std::vector<BlockDefPtr>> byCategory;
  for (const BlockDefPtr& def : palette) {
    // Turtle blocks are left out unless the turtle view is on.
    if (!turtleView && def->category == "tortuga") continue;
    byCategory[def->category].push_back(def);
  }
  std::vector<std::pair<std::string, std::vector<BlockDefPtr>>> groups;
  for (std::string_view name : kCategoryOrder) {
    const auto found = byCategory.find(std::string(name));
    if (found == byCategory.end()) continue;
    // Taken out of the map, so the next loop sees only categories missing from kCategoryOrder.
    groups.emplace_back(found->first, std::move(found->second));
    byCategory.erase(found);
  }
  // std::map orders the rest by character code.
  for (auto& [name, defs] : byCategory) groups.emplace_back(name, std::move(defs));
  return groups;
}

QString categoryLabel(std::string_view category) {
  static const std::map<std::string_view, QString> labels = {
      {"comentario", "Comentarios"}, {"entrada", "Entrada"}, {"salida", "Salida"}, {"variables", "Variables"},
      {"control", "Control"},        {"tortuga", "Tortuga"}, {"sonido", "Sonido"}};
  if (const auto found = labels.find(category); found != labels.end()) return found->second;
  QString label = QString::fromUtf8(category.data(), static_cast<qsizetype>(category.size()));
  // An unknown category is shown with its first letter upper-cased, for example "dibujo" as
  // "Dibujo". An empty one stays empty.
  if (!label.isEmpty()) label[0] = label[0].toUpper();
  return label;
}

std::vector<std::string> knownVariables(const BlockList& placed) {
  // Matches templates that begin with hole 0, an assignment operator and whitespace, such as "{0}
  // = {1}" or "{0} += {1}". "{0} == {1}" fails because whitespace must follow the operator.
  static const std::regex assignsSlot0(R"(^\{0\}\s*(=|\+=|-=|\*=|//=|/=|%=)\s)");
  std::set<std::string> names;
  for (const PlacedBlockPtr& block : CodeEngine::flattenAll(placed)) {
    const std::string& t = block->def->templateText;
    std::size_t hole = 0;
    // For a function definition the names are its parameters in hole 1. Assignments, for loops and
    // except clauses name them in hole 0.
    if (t == "def {0}({1}):") {
      hole = 1;
    } else if (std::regex_search(t, assignsSlot0) || t.starts_with("for {0} in") || t == "except {0}:") {
      hole = 0;
    } else {
      continue;
    }
    const RenderedValue value = block->renderedValue(hole);
    if (!value) continue;
    std::size_t start = 0;
    // Splits on commas. "a, b," yields "a", "b" and an empty piece that is skipped. When no comma
    // is left, `min` clamps to the end and `start` passes it, which ends the loop. An empty value
    // runs once and adds nothing.
    while (start <= value->size()) {
      const std::size_t comma = std::min(value->find(',', start), value->size());
      const std::string name = trim(std::string_view(*value).substr(start, comma - start));
      if (!name.empty()) names.insert(name);
      start = comma + 1;
    }
  }
  // The set leaves the names sorted and without duplicates.
  return {names.begin(), names.end()};
}

// --- palette chips ----------------------------------------------------------------------

PaletteChip::PaletteChip(BlockDefPtr def, int paletteIndex, std::function<void(const BlockDefPtr&)> onTap,
                         QWidget* parent)
    : QWidget(parent), def_(std::move(def)), paletteIndex_(paletteIndex), onTap_(std::move(onTap)) {
  setObjectName("paletteChip");
  auto* layout = new QHBoxLayout(this);
  // Room for the tab above the face.
  layout->setContentsMargins(0, static_cast<int>(ScratchBlockPainter::kTabHeight), 0, 0);
  ScratchBlock* picture = makeBlockPicture(PlacedBlock::create(def_));
  // The picture lets mouse events through so the chip itself gets the press, move and release.
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(picture);
  setCursor(Qt::OpenHandCursor);
  setToolTip(QStringLiteral("Toca para añadir al final, o arrástralo al programa"));
}

void PaletteChip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  pressedAt_ = event->position().toPoint();
  event->accept();
}

void PaletteChip::mouseMoveEvent(QMouseEvent* event) {
  // A drag starts only once the pointer has moved the platform's drag distance since a left press
  // on this chip.
  if (!pressed_ || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
    return;
  // Cleared here so the release that ends the drag is not taken as a tap.
  pressed_ = false;
  auto* drag = new QDrag(this);
  auto* mime = new QMimeData;
  // The index is sent as decimal text; the drop target maps it back into the same palette list.
  mime->setData(kPaletteBlockMime, QByteArray::number(paletteIndex_));
  drag->setMimeData(mime);
  drag->setPixmap(grab());
  drag->setHotSpot(pressedAt_);
  // The chip left behind shows faded while its copy travels.
  auto* faded = new QGraphicsOpacityEffect(this);
  faded->setOpacity(0.4);
  setGraphicsEffect(faded);
  // `exec` blocks in a nested event loop, and the chip may be destroyed before it returns. The
  // guard keeps the effect from being reset on a dead widget.
  QPointer<PaletteChip> self(this);
  drag->exec(Qt::CopyAction);
  if (self) setGraphicsEffect(nullptr);
}

void PaletteChip::mouseReleaseEvent(QMouseEvent* event) {
  // A tap needs a left press on this chip that is still pending, and a release inside it.
  const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (tap && onTap_) onTap_(def_);
}

// --- the palette ------------------------------------------------------------------------

BlockPalette::BlockPalette(const PaletteSource& source, Actions actions, QWidget* parent)
    : QFrame(parent), source_(source), actions_(std::move(actions)) {
  setObjectName("blockPalette");
  setStyleSheet("QFrame#blockPalette { background: #F4F1EA; border-top: 1px solid #D9D3C7; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 0);
  layout->setSpacing(6);

  auto* header = new QHBoxLayout;
  auto* title = caption("Paleta de bloques", TextStyle{kInterfaceFamily, 700, 14, QColor(0xFF2B2B2B)});
  title->setMinimumWidth(0);
  header->addWidget(title, 1);
  terminal_ = new QToolButton;
  terminal_->setObjectName("terminalToggle");
  terminal_->setAutoRaise(true);
  terminal_->setText(QStringLiteral(">_"));
  terminal_->setFont(monoStyle().withSize(13).withWeight(700).font());
  connect(terminal_, &QToolButton::clicked, this, [this] {
    if (actions_.toggleConsole) actions_.toggleConsole();
  });
  header->addWidget(terminal_);
  layout->addLayout(header);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  body_ = new QWidget;
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 8);
  bodyLayout_->setSpacing(0);
  scroll->setWidget(body_);
  layout->addWidget(scroll, 1);
  refresh();
}

void BlockPalette::refresh() {
  // The toggle's tooltip and colour follow the console's state only when `refresh` runs, so it
  // must be called after the console is shown or hidden.
  const bool shown = source_.consoleVisible();
  terminal_->setToolTip(shown ? QStringLiteral("Ocultar terminal") : QStringLiteral("Mostrar terminal"));
  terminal_->setStyleSheet(shown ? "color: #306998;" : "color: #757575;");

  // Everything below the header is rebuilt from scratch on each refresh.
  while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Out of the tree at once (the lookups below see only the new picture), freed later.
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    }
    delete item;
  }

  const std::vector<std::string> variables = knownVariables(source_.program());
  if (!variables.empty()) {
    bodyLayout_->addWidget(caption("Arrastra una variable a un hueco",
                                   TextStyle{kInterfaceFamily, 600, 11, QColor(0xFF757575)}));
    bodyLayout_->addSpacing(6);
    auto* strip = new QWidget;
    strip->setObjectName("variablesStrip");
    auto* flow = new FlowLayout(8, strip);
    for (const std::string& name : variables) {
      auto* chip = caption(QString::fromStdString(name), monoStyle().withSize(12.5).withColor(Qt::white));
      chip->setObjectName("variableChip");
      chip->setStyleSheet("QLabel { background: #FF8C1A; border-radius: 13px; padding: 7px 12px; color: white; }");
      flow->addWidget(chip);
    }
    bodyLayout_->addWidget(strip);
    bodyLayout_->addSpacing(12);
  }

  const auto& palette = source_.paletteBlocks();
  for (const auto& [category, defs] : groupByCategory(palette, source_.turtleView())) {
    auto* headerRow = new QWidget;
    headerRow->setObjectName("categoryHeader");
    auto* h = new QHBoxLayout(headerRow);
    h->setContentsMargins(0, 0, 0, 6);
    h->setSpacing(6);
    // On secret levels the dot takes the neon colour; the blocks keep their normal one.
    h->addWidget(new CategoryDot(categoryColor(category, source_.secretLevel())));
    QLabel* label = caption(categoryLabel(category), TextStyle{kInterfaceFamily, 700, 12, QColor(0xFF616161)});
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    label->setFont(font);
    label->setObjectName("categoryLabel");
    h->addWidget(label);
    h->addStretch();
    bodyLayout_->addWidget(headerRow);

    auto* group = new QWidget;
    auto* flow = new FlowLayout(10, group);
    for (const BlockDefPtr& def : defs) {
      // Found by pointer in the full palette list, so the index refers to `paletteBlocks()` and
      // not to the position within the group.
      const auto index = static_cast<int>(std::find(palette.begin(), palette.end(), def) - palette.begin());
      flow->addWidget(new PaletteChip(def, index, actions_.append));
    }
    bodyLayout_->addWidget(group);
    bodyLayout_->addSpacing(14);
  }
  // The stretch keeps the sections packed at the top of the scroll area.
  bodyLayout_->addStretch();
}

QList<PaletteChip*> BlockPalette::chips() const {
  QList<PaletteChip*> out;
  // The search is recursive, so it reaches the chips inside each group widget.
  for (PaletteChip* chip : body_->findChildren<PaletteChip*>()) out << chip;
  return out;
}

QStringList BlockPalette::groupLabels() const {
  QStringList out;
  // Headers are direct children of the body, and the labels are looked up inside each of them by
  // name.
  for (QWidget* header : body_->findChildren<QWidget*>("categoryHeader", Qt::FindDirectChildrenOnly))
    if (auto* label = header->findChild<QLabel*>("categoryLabel")) out << label->text();
  return out;
}

QStringList BlockPalette::variableNames() const {
  QStringList out;
  for (QLabel* chip : body_->findChildren<QLabel*>("variableChip")) out << chip->text();
  return out;
}

}  // namespace trevalin
