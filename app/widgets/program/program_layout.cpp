/*
 * Turns a program, a tree of placed blocks, into flat geometry for painting and hit tests. build
 * hands the top list to layoutList, which alternates drop seams with blocks; layoutNode adds a
 * container's bar, body and closing arm, and layoutPicture flows a block's labels and holes into
 * rows. layoutHole, layoutGroup and layoutNested each first measure without emitting, then emit at
 * the positions they found. Results are appended in drawing order to parallel vectors of blocks,
 * holes, seams, bodies and items, and the backward hit tests rely on that order. Label items point
 * into the TextMeasureCache's entries; afterwards finish sorts a pointer index for find, and
 * reachTo stretches the full-width strips to the view.
 */
#include "app/widgets/program/program_layout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace trevalin {
namespace {

// Block labels and everything in holes are in the code face at 10.5.
constexpr double kTextSize = 10.5;
// Block picture padding (left, top, right, bottom) around its row of pieces.
const QMargins kPicturePadding(8, 9, 8, 8);
// The closing arm: an empty 90 by 4 box padded 12, 10, 12, 6.
constexpr int kArmWidth = 90 + 24;
constexpr int kArmHeight = 4 + 16;
// A text hole: padding 4 by 2 inside a 2 wide border; at least this wide.
constexpr int kBoxPadX = 4 + 2;
constexpr int kBoxPadY = 2 + 2;
constexpr int kBoxMinWidth = 20;
// A fixed choice: padding 5 by 2, the value, 1, and a 15 wide arrow.
constexpr int kChoicePadX = 5;
constexpr int kChoicePadY = 2;
constexpr int kChoiceArrow = 15;
// Around a group or a nested value, room for the frame that lights up under a hovering value.
constexpr int kFramePad = 2;
// Either side of a group's commas.
constexpr int kCommaPad = 2;
// A variable chip: the name padded 10 by 5.
constexpr int kChipPadX = 10;
constexpr int kChipPadY = 5;

// Shown in a hole or group part that holds neither text nor a block.
const QString kMissing = QStringLiteral("···");

TextStyle labelStyle(std::string_view category) { return blockTextStyle(category).withSize(kTextSize); }

// Built on the first call and shared by every layout from then on.
const TextStyle& holeTextStyle() {
  static const TextStyle style = monoStyle().withSize(kTextSize);
  return style;
}

const TextStyle& choiceTextStyle() {
  static const TextStyle style = monoStyle().withSize(kTextSize).withWeight(700).withColor(QColor(0, 0, 0, 222));
  return style;
}

const TextStyle& chipTextStyle() {
  static const TextStyle style = monoStyle().withSize(11).withWeight(700).withColor(Qt::white);
  return style;
}

// The key covers every field that affects the font or the drawn colour, so the same text in two
// colours gets two entries. The closing bar separates the style from the text that get appends.
QString styleKey(const TextStyle& style) {
  return QStringLiteral("%1|%2|%3|%4|%5|")
      .arg(style.family)
      .arg(style.weight)
      .arg(style.size)
      .arg(style.letterSpacing)
      .arg(style.color.rgba());
}

// The explicit length lets a view that is not null-terminated, such as a substr of the template,
// convert correctly.
QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool contains(const QRect& rect, QPoint point) { return rect.contains(point); }

// Null when the block holds more values than its definition has slots.
const SlotDef* slotDefAt(const PlacedBlock& block, std::size_t hole) {
  const auto& slots = block.def->slots;
  return hole < slots.size() ? &slots[hole] : nullptr;
}

// Pieces of `sizes` placed left to right in rows no wider than `limit` (0: one row), `gap`
// apart across and between rows, each piece centred in the height of its row.
struct Flow {
  // A half-open range [first, end) of piece indices, with the row's top relative to the flow and
  // the height of its tallest piece.
  struct Row {
    std::size_t first = 0;
    std::size_t end = 0;
    int top = 0;
    int height = 0;
  };
  std::vector<QPoint> at;
  std::vector<Row> rows;
  QSize size;
};

// Worked through: widths 30, 40 and 50 with gap 4 and limit 80 place 30 and 40 on the first row (0
// to 30, then 34 to 74). The 50 moves to a second row, because 74 + 4 + 50 is more than 80, and
// the flow ends up 74 wide.
Flow flowRows(const std::vector<QSize>& sizes, int limit, int gap) {
  Flow flow;
  flow.at.resize(sizes.size());
  int x = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // A row always takes its first piece, even one wider than the limit, so a break can only come
    // after at least one piece; a limit of 0 never breaks.
    const bool breaks = !flow.rows.empty() && i > flow.rows.back().first && limit > 0 && x + gap + sizes[i].width() > limit;
    if (flow.rows.empty() || breaks) {
      flow.rows.push_back({i, i, 0, 0});
      x = 0;
    } else {
      x += gap;
    }
    Flow::Row& row = flow.rows.back();
    flow.at[i].setX(x);
    x += sizes[i].width();
    row.end = i + 1;
    row.height = std::max(row.height, sizes[i].height());
    flow.size.setWidth(std::max(flow.size.width(), x));
  }
  int y = 0;
  for (Flow::Row& row : flow.rows) {
    row.top = y;
    for (std::size_t i = row.first; i < row.end; ++i) flow.at[i].setY(y + (row.height - sizes[i].height()) / 2);
    y += row.height + gap;
  }
  // The gap after the last row is dropped; no pieces give a flow of 0 by 0.
  flow.size.setHeight(flow.rows.empty() ? 0 : y - gap);
  return flow;
}

}  // namespace

// ---- TextMeasureCache -------------------------------------------------------------------

const TextMeasureCache::Entry& TextMeasureCache::get(const QString& text, const TextStyle& style, int maxWidth) {
  // Entries are keyed by style and text, fonts by style alone, so a QFont is built once per style
  // and shared by all of that style's texts.
  const QString fontKey = styleKey(style);
  const QString key = fontKey + text;
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    auto font = fonts_.find(fontKey);
    if (font == fonts_.end()) font = fonts_.insert(fontKey, style.font());
    Entry entry;
    entry.font = *font;
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
    entry.text.setText(text);
    entry.text.prepare(QTransform(), *font);
    const QFontMetricsF metrics(*font);
    entry.size = QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                       static_cast<int>(std::ceil(metrics.height())));
    found = entries_.emplace(key, std::move(entry)).first;
  }
  // A width of 0 or less means no limit, and text that already fits gets its unbroken entry.
  if (maxWidth <= 0 || found->second.size.width() <= maxWidth) return found->second;
  return broken(found->second, key, std::max(maxWidth, 1));
}

// The lines are cut once, with the font's own line breaking, and kept as one static text
// whose lines are separated: painting it is one call, like any other label.
const TextMeasureCache::Entry& TextMeasureCache::broken(const Entry& whole, const QString& key, int maxWidth) {
  // Each width has its own entry: a limit of 120 puts 120@ before the key, so the same text broken
  // at another width is cut and cached again.
  const QString brokenKey = QStringLiteral("%1@").arg(maxWidth) + key;
  if (auto found = entries_.find(brokenKey); found != entries_.end()) return found->second;
  const QString text = whole.text.text();
  QTextLayout layout(text, whole.font);
  QTextOption option;
  // Breaks at word boundaries, but splits a word that alone is wider than the limit.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(maxWidth);
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  Entry entry;
  entry.font = whole.font;
  entry.text.setTextFormat(Qt::PlainText);
  entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
  // The line separator makes QStaticText set each cut piece on its own line.
  entry.text.setText(lines.join(QChar::LineSeparator));
  entry.text.prepare(QTransform(), whole.font);
  // Measured from the static text itself, because the font metrics used in get only cover a single
  // line.
  const QSizeF size = entry.text.size();
  entry.size = QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
  return entries_.emplace(brokenKey, std::move(entry)).first->second;
}

// ---- building -----------------------------------------------------------------------------

void ProgramLayout::clear() {
  // The grown and easing seams are not reset here, so they carry into later builds until they are
  // set again.
  ++builds_;
  blocks_.clear();
  holes_.clear();
  seams_.clear();
  bodies_.clear();
  items_.clear();
  hoveredSeamItems_.clear();
  contentWidth_ = 0;
  wrapped_ = false;
}

void ProgramLayout::build(const BlockListPtr& program, TextMeasureCache& texts, int width) {
  clear();
  texts_ = &texts;
  // A width of 0 or less means no wrapping limit anywhere below, since widthAtDepth and inside
  // both pass it on as 0.
  width_ = std::max(0, width);
  live_ = true;
  int height = 0;
  // A null or empty program still gets one item and one seam at index 0, so a drop anywhere in the
  // zone goes to the program's first place; the max keeps the zone at least one pixel wide.
  if (!program || program->empty()) {
    Item zone;
    zone.kind = Item::Kind::emptyProgram;
    zone.rect = QRect(0, 0, std::max(width, 1), kEmptyProgramHeight);
    zone.list = program.get();
    items_.push_back(zone);
    seams_.push_back({program, 0, zone.rect, 0});
    height = kEmptyProgramHeight;
  } else {
    height = layoutList(program, 0, 0, false, 0);
  }
  size_ = QSize(contentWidth_, height);
  // finish must run after the last block is appended, because find searches its sorted index;
  // reachTo then widens the strips to the view.
  finish();
  reachTo(width);
}

void ProgramLayout::buildBlock(const PlacedBlockPtr& block, TextMeasureCache& texts, int maxWidth, bool live) {
  clear();
  texts_ = &texts;
  // A positive width is raised to kMinPictureWidth, and 0 or less stays unlimited. The block is
  // drawn as its picture alone, with no seams, body or arm, even when it is a container.
  width_ = maxWidth > 0 ? std::max(kMinPictureWidth, maxWidth) : 0;
  live_ = live;
  if (!block) {
    size_ = QSize();
    finish();
    return;
  }
  blocks_.push_back({});
  blocks_[0].block = block;
  const QSize size = layoutPicture(block, 0, 0, 0, width_, 13, true, 0);
  blocks_[0].picture = blocks_[0].extent = QRect(QPoint(), size);
  blocks_[0].endItem = items_.size();
  size_ = size;
  finish();
}

void ProgramLayout::finish() {
  byPointer_.resize(blocks_.size());
  // byPointer_ holds indices into blocks_, sorted by the blocks' addresses, and find searches it
  // with lower_bound.
  for (std::size_t i = 0; i < byPointer_.size(); ++i) byPointer_[i] = i;
  std::sort(byPointer_.begin(), byPointer_.end(),
            [this](std::size_t a, std::size_t b) { return blocks_[a].block.get() < blocks_[b].block.get(); });
}

void ProgramLayout::setWidth(int width) { reachTo(width); }

// Once any text or row has wrapped, a different width could break it differently, so every width
// change needs a new build. Otherwise the layout fits whenever the content is no wider: content
// 300 wide fits at 320 but not at 280, and a width of 0 always fits.
bool ProgramLayout::fitsWithoutRewrap(int width) const { return !wrapped_ && (width <= 0 || contentWidth_ <= width); }

// Keeps 0 meaning no limit and never turns a real limit into 0: a limit of 10 with 16 already used
// gives 1, not unlimited.
int ProgramLayout::inside(int maxWidth, int used) { return maxWidth <= 0 ? 0 : std::max(1, maxWidth - used); }

int ProgramLayout::widthAtDepth(int depth) const {
  return width_ <= 0 ? 0 : std::max(kMinPictureWidth, width_ - depth * kBodyIndent);
}

const TextMeasureCache::Entry& ProgramLayout::text(const QString& text, const TextStyle& style, int maxWidth) {
  const TextMeasureCache::Entry& whole = texts_->get(text, style);
  // Measures the whole text first; only text wider than the limit is fetched broken, and that
  // marks the layout as wrapped.
  if (maxWidth <= 0 || whole.size.width() <= maxWidth) return whole;
  wrapped_ = true;
  return texts_->get(text, style, maxWidth);
}

// The named seam grows by extra on the next build; a negative extra counts as 0.
void ProgramLayout::setGrownSeam(BlockListPtr list, std::size_t index, int extra) {
  grown_ = {std::move(list), index, std::max(0, extra)};
}

void ProgramLayout::setEasingSeam(BlockListPtr list, std::size_t index, int extra) {
  easing_ = {std::move(list), index, std::max(0, extra)};
}

int ProgramLayout::extraOf(const BlockListPtr& list, std::size_t index) const {
  // A null list never matches, and when both settings name the same seam, the grown extra wins.
  if (grown_.list && list == grown_.list && index == grown_.index) return grown_.extra;
  if (easing_.list && list == easing_.list && index == easing_.index) return easing_.extra;
  return 0;
}

void ProgramLayout::reachTo(int width) {
  // QRect's right edge is inclusive, hence right - 1, and the max with left keeps each strip at
  // least one pixel wide. For example, a seam that starts at x = 40 in a 300 wide view ends at 299
  // and is 260 wide. Pictures and labels keep their own widths.
  const int right = std::max(width, contentWidth_);
  size_.setWidth(right);
  for (Seam& seam : seams_) seam.rect.setRight(std::max(seam.rect.left(), right - 1));
  for (Body& body : bodies_) body.rect.setRight(std::max(body.rect.left(), right - 1));
  for (Item& item : items_) {
    if (item.kind == Item::Kind::emptyProgram) item.rect.setWidth(std::max(right, 1));
    if (item.kind == Item::Kind::emptyBody) item.rect.setRight(std::max(item.rect.left(), right - 1));
  }
  for (const std::size_t i : hoveredSeamItems_) items_[i].rect.setRight(std::max(items_[i].rect.left(), right - 1));
}

int ProgramLayout::layoutList(const BlockListPtr& list, int x, int y, bool overlapFirst, int depth) {
  if (list->empty() && depth > 0) {
    // An empty body stands as its hint, which takes drops for the body's first place.
    static const TextStyle hintStyle = monoStyle().withSize(11);
    const int height = 2 * kHintPadding + texts_->get(QStringLiteral("suelta bloques aquí"), hintStyle).size.height();
    Item hint;
    hint.kind = Item::Kind::emptyBody;
    // Width 1 is a placeholder; reachTo stretches the hint to the view's right edge.
    hint.rect = QRect(x, y + kHintMargin, 1, height);
    hint.list = list.get();
    items_.push_back(hint);
    // The seam covers the hint plus a margin above and below at index 0, so a drop on the hint
    // fills the body's first place.
    seams_.push_back({list, 0, QRect(x, y, 1, height + 2 * kHintMargin), depth});
    return height + 2 * kHintMargin;
  }
  int at = y;
  auto seam = [&](std::size_t index) {
    // Each seam is kSeamHeight tall plus any extra set for this list and index. A taller seam also
    // gets a hoveredSeam item, and its index is recorded so that reachTo can widen it.
    const int height = kSeamHeight + extraOf(list, index);
    seams_.push_back({list, index, QRect(x, at, 1, height), depth});
    if (height > kSeamHeight) {
      Item grown;
      grown.kind = Item::Kind::hoveredSeam;
      grown.rect = seams_.back().rect;
      items_.push_back(grown);
      hoveredSeamItems_.push_back(items_.size() - 1);
    }
    at += height;
  };
  // n blocks give n + 1 seams: one before each block and one after the last.
  for (std::size_t i = 0; i < list->size(); ++i) {
    seam(i);
    // Each block moves up by kStackOverlap into the seam above, so its tab sits over the notch of
    // the block before. The top list's first block does not move, while a body's first block
    // overlaps its container's head.
    const int top = at - (i == 0 && !overlapFirst ? 0 : kStackOverlap);
    at = top + layoutNode(list, i, x, top, depth);
  }
  seam(list->size());
  return at - y;
}

int ProgramLayout::layoutNode(const BlockListPtr& list, std::size_t index, int x, int y, int depth) {
  const PlacedBlockPtr& block = (*list)[index];
  // Held as an index rather than a reference because the nested layout below appends to blocks_;
  // the same holds for bar as an index into items_.
  const std::size_t me = blocks_.size();
  blocks_.push_back({});
  blocks_[me].block = block;
  blocks_[me].list = list;
  blocks_[me].index = index;
  blocks_[me].depth = depth;
  blocks_[me].firstItem = items_.size();
  const bool container = block->def->isContainer;
  const QSize head = layoutPicture(block, x, y, container ? kContainerMinWidth : 0, widthAtDepth(depth),
                                   container ? 48 : 13, true, depth);
  blocks_[me].picture = QRect(QPoint(x, y), head);
  int height = head.height();
  if (container) {
    const std::string& category = block->def->category;
    const int bodyTop = y + head.height();
    const std::size_t bar = items_.size();
    Item barItem;
    barItem.kind = Item::Kind::bar;
    barItem.color = categoryColorDark(category);
    items_.push_back(barItem);
    const std::size_t body = bodies_.size();
    // The body is appended before the bodies of its children, so bodyAt's backward search meets
    // inner bodies first.
    bodies_.push_back({block, {}, depth + 1});
    const int bodyHeight = layoutList(block->children, x + kBodyIndent, bodyTop, true, depth + 1);
    // The bar's height is known only once the children are laid out, so its rect is filled in
    // afterwards.
    items_[bar].rect = QRect(x + kBodyBarX, bodyTop, kBodyBarWidth, bodyHeight);
    // The arm overlaps the body's last block; under the empty-body hint it sits right below.
    const int armTop = bodyTop + bodyHeight - (block->children->empty() ? 0 : kStackOverlap);
    // The body strip runs from the bottom of the head to the top of the arm and is at least one
    // pixel high.
    bodies_[body].rect = QRect(x + kBodyBarX, bodyTop, 1, std::max(1, armTop - bodyTop));
    Item arm;
    arm.kind = Item::Kind::picture;
    arm.rect = QRect(x, armTop, std::max(kArmWidth, kContainerMinWidth), kArmHeight);
    arm.painter = ScratchBlockPainter{categoryColor(category), categoryColorDark(category),
                                      BlockShapeStyle::trapezoid, 48, 13};
    items_.push_back(arm);
    blocks_[me].bar = items_[bar].rect;
    blocks_[me].arm = arm.rect;
    contentWidth_ = std::max(contentWidth_, arm.rect.right() + 1);
    height = armTop + kArmHeight - y;
  }
  blocks_[me].endItem = items_.size();
  int right = x + head.width();
  // The extent spans every item of this node, the body's blocks included, but leaves out the
  // empty-body hint and the grown-seam items, which reachTo later stretches to the view's right
  // edge.
  for (std::size_t i = blocks_[me].firstItem; i < blocks_[me].endItem; ++i)
    if (items_[i].kind != Item::Kind::emptyBody && items_[i].kind != Item::Kind::hoveredSeam)
      right = std::max(right, items_[i].rect.right() + 1);
  blocks_[me].extent = QRect(x, y, right - x, height);
  return height;
}

QSize ProgramLayout::layoutPicture(const PlacedBlockPtr& block, int x, int y, int minWidth, int maxWidth,
                                   double notchX, bool emit, int depth) {
  const BlockDef& def = *block->def;
  const TextStyle style = labelStyle(def.category);
  // limit is the room left for the row of pieces once the two 8 px side paddings are taken off; 0
  // stays unlimited.
  const int limit = inside(maxWidth, kPicturePadding.left() + kPicturePadding.right());

  // The row's pieces: the template's texts as labels, its holes as they show their values.
  struct Piece {
    const TextMeasureCache::Entry* label = nullptr;
    std::size_t hole = 0;
  };
  std::vector<Piece> pieces;
  std::vector<QSize> sizes;
  auto addText = [&](std::string_view piece) {
    // Empty text between two holes adds no piece, so no gap is spent on it.
    if (piece.empty()) return;
    const TextMeasureCache::Entry& entry = text(fromUtf8(piece), style, limit);
    pieces.push_back({&entry, 0});
    sizes.push_back(entry.size);
  };
  const std::string_view templateText = def.templateText;
  std::size_t at = 0;
  for (const SlotMatch& slot : CodeEngine::findSlots(templateText)) {
    addText(templateText.substr(at, slot.position - at));
    at = slot.position + slot.length;
    // A slot without a number shows a fixed blank label instead of a hole.
    if (!slot.number) {
      addText("___");
      continue;
    }
    pieces.push_back({nullptr, *slot.number});
    // Holes are only measured here; they are emitted at their flowed positions further down.
    sizes.push_back(layoutHole(block, *slot.number, QPoint(), limit, false, depth));
  }
  addText(templateText.substr(at));

  const Flow flow = flowRows(sizes, limit, kPieceGap);
  if (flow.rows.size() > 1) wrapped_ = true;
  // For example, a single row of pieces 100 by 20 gives a picture 116 by 37, unless minWidth asks
  // for more.
  const QSize size(std::max(minWidth, flow.size.width() + kPicturePadding.left() + kPicturePadding.right()),
                   flow.size.height() + kPicturePadding.top() + kPicturePadding.bottom());
  // Measuring mode stops before any item or hole is appended, although text measured along the way
  // can still set wrapped_.
  if (!emit) return size;

  Item picture;
  picture.kind = Item::Kind::picture;
  picture.rect = QRect(QPoint(x, y), size);
  picture.painter = ScratchBlockPainter{categoryColor(def.category), categoryColorDark(def.category),
                                        BlockShapeStyle::trapezoid, 13, notchX};
  // The picture item goes in before its labels and holes, so it is painted beneath them. It is
  // also the node's first item, which blockAt reads to test the outline.
  items_.push_back(picture);
  contentWidth_ = std::max(contentWidth_, x + size.width());

  const QPoint origin(x + kPicturePadding.left(), y + kPicturePadding.top());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const QPoint where = origin + flow.at[i];
    if (pieces[i].label) {
      Item label;
      label.kind = Item::Kind::label;
      label.label = pieces[i].label;
      label.textColor = style.color;
      label.rect = QRect(where, sizes[i]);
      items_.push_back(label);
    } else {
      layoutHole(block, pieces[i].hole, where, limit, true, depth);
    }
  }
  return size;
}

QSize ProgramLayout::layoutHole(const PlacedBlockPtr& block, std::size_t n, QPoint at, int maxWidth, bool emit,
                                int depth) {
  static const SlotValue kNone;
  // A hole beyond the stored values is treated as holding a default-constructed SlotValue.
  const SlotValue& value = n < block->values.size() ? block->values[n] : kNone;
  // Each hole gets a hit-test entry with no part index and a drawing item carrying the layout's
  // live flag and its owner.
  auto addHole = [&](const QRect& rect, Item::HoleLook look, bool empty) {
    holes_.push_back({block, n, std::nullopt, rect});
    Item hole;
    hole.kind = Item::Kind::hole;
    hole.look = look;
    hole.rect = rect;
    hole.empty = empty;
    hole.live = live_;
    hole.owner = block.get();
    hole.hole = n;
    items_.push_back(hole);
  };

  const SlotDef* slot = slotDefAt(*block, n);
  if (slot && slot->dropdown) {
    // The fixed choice shows the first option until one is chosen.
    QString shown;
    // With no choice made and no options, the label is empty.
    if (const auto* chosen = std::get_if<std::string>(&value)) shown = fromUtf8(*chosen);
    else if (!slot->options.empty()) shown = fromUtf8(slot->options.front());
    const TextMeasureCache::Entry& entry =
        text(shown, choiceTextStyle(), inside(maxWidth, 2 * kChoicePadX + 1 + kChoiceArrow));
    // For example, a value 30 by 14 gives a width of 30 + 1 + 15 + 10 = 56 and a height of max(14,
    // 15) + 4 = 19.
    const QSize size(entry.size.width() + 1 + kChoiceArrow + 2 * kChoicePadX,
                     std::max(entry.size.height(), kChoiceArrow) + 2 * kChoicePadY);
    if (emit) {
      addHole(QRect(at, size), Item::HoleLook::choice, false);
      addLabel(entry, at + QPoint(kChoicePadX, (size.height() - entry.size.height()) / 2), choiceTextStyle().color);
    }
    return size;
  }

  // A null nested block fails this test and the group test, then reaches the text case and shows
  // as missing.
  if (const auto* nested = std::get_if<PlacedBlockPtr>(&value); nested && *nested) {
    const int innerWidth = inside(maxWidth, 2 * kFramePad);
    // Measured at the origin first, so the frame's hole entry is appended before the nested
    // block's own entries and holeAt finds the inner ones first.
    const QSize inner = layoutNested(*nested, block, n, std::nullopt, QPoint(), innerWidth, false, depth);
    const QSize size = inner + QSize(2 * kFramePad, 2 * kFramePad);
    if (emit) {
      addHole(QRect(at, size), Item::HoleLook::frame, false);
      layoutNested(*nested, block, n, std::nullopt, at + QPoint(kFramePad, kFramePad), innerWidth, true, depth);
    }
    return size;
  }

  if (const auto* group = std::get_if<SlotGroup>(&value)) {
    if (emit) {
      // When emitting, the group is laid out twice: once only to size the frame, so that its
      // whole-hole entry comes before the entries of its parts. An empty group marks the hole
      // empty.
      const QSize size = layoutGroup(block, n, *group, at, maxWidth, false, depth);
      addHole(QRect(at, size), Item::HoleLook::frame, group->empty());
    }
    return layoutGroup(block, n, *group, at, maxWidth, emit, depth);
  }

  // A text, or nothing yet ("···" with a red edge). An empty text is a value like any other.
  const auto* textValue = std::get_if<std::string>(&value);
  const TextMeasureCache::Entry& entry =
      text(textValue ? fromUtf8(*textValue) : kMissing, holeTextStyle(), inside(maxWidth, 2 * kBoxPadX));
  // For example, text 5 wide still gets the 20 px minimum, while text 40 wide gives 52. Only a
  // missing value is flagged empty.
  const QSize size(std::max(kBoxMinWidth, entry.size.width() + 2 * kBoxPadX), entry.size.height() + 2 * kBoxPadY);
  if (emit) {
    addHole(QRect(at, size), Item::HoleLook::box, !textValue);
    addLabel(entry, at + QPoint((size.width() - entry.size.width()) / 2, kBoxPadY), holeTextStyle().color);
  }
  return size;
}

void ProgramLayout::addLabel(const TextMeasureCache::Entry& entry, QPoint where, const QColor& color) {
  Item label;
  label.kind = Item::Kind::label;
  label.label = &entry;
  label.textColor = color;
  label.rect = QRect(where, entry.size);
  items_.push_back(label);
}

// A group's parts flow like a picture's pieces, each followed by its comma; a part answers
// for itself and half of each comma beside it, to the hole's edge at the ends of a row.
QSize ProgramLayout::layoutGroup(const PlacedBlockPtr& block, std::size_t n, const SlotGroup& group, QPoint at,
                                 int maxWidth, bool emit, int depth) {
  const TextMeasureCache::Entry& comma = texts_->get(QStringLiteral(","), holeTextStyle());
  const int commaWidth = comma.size.width() + 2 * kCommaPad;
  const int limit = inside(maxWidth, 2 * kFramePad);
  auto partSize = [&](const SlotPart& part) {
    if (const auto* nestedPart = std::get_if<PlacedBlockPtr>(&part); nestedPart && *nestedPart)
      return layoutNested(*nestedPart, block, n, std::nullopt, QPoint(), limit, false, depth);
    if (const auto* textPart = std::get_if<std::string>(&part))
      return text(fromUtf8(*textPart), holeTextStyle(), limit).size;
    return texts_->get(kMissing, holeTextStyle()).size;
  };
  std::vector<QSize> parts;
  std::vector<QSize> units;  // a part with the comma after it
  for (std::size_t i = 0; i < group.size(); ++i) {
    parts.push_back(partSize(group[i]));
    const bool last = i + 1 == group.size();
    // Every unit except the last carries its comma, so the flow needs no gap, and a row breaks
    // after a comma, never before one.
    units.push_back(last ? parts.back()
                         : QSize(parts.back().width() + commaWidth, std::max(parts.back().height(), comma.size.height())));
  }
  const Flow flow = flowRows(units, limit, 0);
  if (flow.rows.size() > 1) wrapped_ = true;
  const QSize size(flow.size.width() + 2 * kFramePad,
                   (group.empty() ? comma.size.height() : flow.size.height()) + 2 * kFramePad);
  if (!emit) return size;
  const QPoint origin = at + QPoint(kFramePad, kFramePad);
  for (std::size_t r = 0; r < flow.rows.size(); ++r) {
    const Flow::Row& row = flow.rows[r];
    // The first row reaches up to the hole's top edge and the last row down to its bottom, so the
    // parts' rects cover the whole frame without gaps.
    const int top = r == 0 ? at.y() : origin.y() + row.top;
    const int bottom = r + 1 == flow.rows.size() ? at.y() + size.height() : origin.y() + row.top + row.height;
    for (std::size_t i = row.first; i < row.end; ++i) {
      const QPoint unit = origin + flow.at[i];
      // Neighbouring parts meet in the middle of the comma between them: with commas 10 wide, a
      // middle part at x = 50 that is 30 wide answers from 45 to 85. The ends of a row reach the
      // hole's sides.
      const int left = i == row.first ? at.x() : unit.x() - commaWidth / 2;
      const int right = i + 1 == row.end ? at.x() + size.width() : unit.x() + parts[i].width() + commaWidth / 2;
      // Each part's entry comes before any block nested in it, so holeAt prefers the nested holes.
      holes_.push_back({block, n, i, QRect(left, top, std::max(1, right - left), std::max(1, bottom - top))});
      const QPoint where(unit.x(), unit.y() + (units[i].height() - parts[i].height()) / 2);
      const SlotPart& part = group[i];
      if (const auto* nestedPart = std::get_if<PlacedBlockPtr>(&part); nestedPart && *nestedPart)
        layoutNested(*nestedPart, block, n, i, where, limit, true, depth);
      else if (const auto* textPart = std::get_if<std::string>(&part))
        addLabel(text(fromUtf8(*textPart), holeTextStyle(), limit), where, holeTextStyle().color);
      else
        addLabel(texts_->get(kMissing, holeTextStyle()), where, holeTextStyle().color);
      if (i + 1 < group.size())
        addLabel(comma, QPoint(unit.x() + parts[i].width() + kCommaPad, unit.y() + (units[i].height() - comma.size.height()) / 2),
                 holeTextStyle().color);
    }
  }
  return size;
}

QSize ProgramLayout::layoutNested(const PlacedBlockPtr& nested, const PlacedBlockPtr& owner, std::size_t hole,
                                  std::optional<std::size_t> part, QPoint at, int maxWidth, bool emit, int depth) {
  // Blocks whose category is referencia show as a chip, with their template text as the name; all
  // others show as a picture with no minimum width.
  const bool chip = nested->def->category == "referencia";
  const TextMeasureCache::Entry* name =
      chip ? &text(fromUtf8(nested->def->templateText), chipTextStyle(), inside(maxWidth, 2 * kChipPadX)) : nullptr;
  const QSize size = chip ? name->size + QSize(2 * kChipPadX, 2 * kChipPadY)
                          : layoutPicture(nested, at.x(), at.y(), 0, maxWidth, 13, false, depth);
  if (!emit) return size;
  const std::size_t me = blocks_.size();
  blocks_.push_back({});
  blocks_[me].block = nested;
  blocks_[me].owner = owner;
  blocks_[me].hole = hole;
  blocks_[me].part = part;
  // A nested block keeps its owner's depth; its room comes from maxWidth, not from widthAtDepth.
  blocks_[me].depth = depth;
  blocks_[me].picture = QRect(at, size);
  blocks_[me].extent = QRect(at, size);
  blocks_[me].firstItem = items_.size();
  if (chip) {
    Item pill;
    pill.kind = Item::Kind::chip;
    pill.rect = QRect(at, size);
    items_.push_back(pill);
    addLabel(*name, at + QPoint(kChipPadX, kChipPadY), chipTextStyle().color);
  } else {
    layoutPicture(nested, at.x(), at.y(), 0, maxWidth, 13, true, depth);
  }
  blocks_[me].endItem = items_.size();
  return size;
}

// ---- hit tests ----------------------------------------------------------------------------

const ProgramLayout::Block* ProgramLayout::blockAt(QPoint point) const {
  // Later blocks are drawn over earlier ones (a block's tab over the notch above it, a body's
  // blocks after their container), so the search runs backwards.
  auto onOutline = [point](const QRect& rect, const ScratchBlockPainter& painter) {
    // The point is moved to the centre of its pixel and into the rect's coordinates, then tested
    // against the painter's outline for that size, so corners of the rect outside the drawn shape
    // miss.
    if (!rect.contains(point)) return false;
    const QPointF local = QPointF(point) + QPointF(0.5, 0.5) - QPointF(rect.topLeft());
    return painter._buildPath(QSizeF(rect.size()), rect.height()).contains(local);
  };
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
    // A container's extent includes its body, whose blocks come later in blocks_ and have
    // therefore already been tried.
    if (!it->extent.contains(point)) continue;
    const Item& first = items_[it->firstItem];
    if (first.kind == Item::Kind::chip ? first.rect.contains(point) : onOutline(it->picture, first.painter)) return &*it;
    if (it->bar.contains(point)) return &*it;
    // A container's arm is its last item, appended in layoutNode after the body's items.
    if (!it->arm.isEmpty() && onOutline(it->arm, items_[it->endItem - 1].painter)) return &*it;
  }
  return nullptr;
}

const ProgramLayout::Hole* ProgramLayout::holeAt(QPoint point) const {
  // Parts follow their hole, and nested holes their owner's: the last match is innermost.
  for (auto it = holes_.rbegin(); it != holes_.rend(); ++it)
    if (contains(it->rect, point)) return &*it;
  return nullptr;
}

const ProgramLayout::Seam* ProgramLayout::seamAt(QPoint point) const {
  for (auto it = seams_.rbegin(); it != seams_.rend(); ++it)
    if (contains(it->rect, point)) return &*it;
  return nullptr;
}

const ProgramLayout::Seam* ProgramLayout::nearestSeam(QPoint point) const {
  const Seam* best = nullptr;
  double bestScore = std::numeric_limits<double>::infinity();
  for (const Seam& seam : seams_) {
    // Measured to the strip as drawn, not to its middle: the pointer on a strip (one grown
    // under it, say) is on that seam. A grown strip's middle moves away from a pointer near
    // its top edge, and the seam above would take the drop back, the seam inside a body's end
    // that the closing arm covers before the one below the arm.
    const int y = point.y();
    // off is 0 when the pointer is inside the strip; otherwise it is the vertical distance to the
    // nearer edge.
    const double off = y < seam.rect.top() ? seam.rect.top() - y : y > seam.rect.bottom() ? y - seam.rect.bottom() : 0;
    // A seam that starts more than 20 px to the right of the pointer, such as one inside a body,
    // gets a large penalty.
    const double rightOfPointer = point.x() < seam.rect.left() - 20 ? 1000 : 0;
    // Distance counts ten per pixel, and among equal distances the more indented seam wins by a
    // hundredth per pixel of indent. For example, with the pointer at (30, 100), seam A from y 90
    // to 95 at x 0 scores 50, while seam B from 104 to 110 at x 40 scores 40 - 0.4 = 39.6 and
    // wins. A seam at x 60 that contains the pointer would score 1000 - 0.6.
    const double score = off * 10 + rightOfPointer - seam.rect.left() * 0.01;
    // The comparison is strict, so on an exact tie the earlier seam stays; with no seams at all
    // the result is null.
    if (score < bestScore) {
      bestScore = score;
      best = &seam;
    }
  }
  return best;
}

const ProgramLayout::Body* ProgramLayout::bodyAt(QPoint point) const {
  // Bodies are appended outer before inner, so the backward search returns the innermost body
  // containing the point.
  for (auto it = bodies_.rbegin(); it != bodies_.rend(); ++it)
    if (contains(it->rect, point)) return &*it;
  return nullptr;
}

const ProgramLayout::Block* ProgramLayout::find(const PlacedBlock* block) const {
  // A binary search over byPointer_, so it sees only what the last finish sorted; a block that was
  // not laid out gives null.
  const auto found = std::lower_bound(byPointer_.begin(), byPointer_.end(), block,
                                      [this](std::size_t i, const PlacedBlock* b) { return blocks_[i].block.get() < b; });
  if (found == byPointer_.end() || blocks_[*found].block.get() != block) return nullptr;
  return &blocks_[*found];
}

}  // namespace trevalin
