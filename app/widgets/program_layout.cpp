/*
 * Computes where every block, hole, seam and body of a program lies, and answers hit tests against
 * those rectangles. build clears the previous result and walks the block tree through layoutList,
 * layoutNode and layoutPicture, which append paint Items in drawing order alongside the block,
 * hole, seam and body records; a container's body is laid out recursively between its header and
 * closing arm. After the walk byPointer_ indexes blocks by address for find, and reachTo stretches
 * seams, bodies and the empty zone to the view width. Label texts are measured once per text and
 * style in TextMeasureCache.
 */
#include "app/widgets/program_layout.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace trevalin {
namespace {

// The hole box: its text in the code face, at least 28 by 22, 6 wider than its text on each
// side and 3 taller above and below.
constexpr int kHoleMinWidth = 28;
constexpr int kHoleMinHeight = 22;
constexpr int kHolePadX = 12;
constexpr int kHolePadY = 6;
// Block picture padding (left, top, right, bottom) around its row of pieces.
const QMargins kPicturePadding(8, 9, 8, 8);
// The closing arm: an empty 90 by 4 box padded 12, 10, 12, 6.
constexpr int kArmWidth = 90 + 24;
constexpr int kArmHeight = 4 + 16;

// Static so every hole shares one style and one font, built on first use.
const TextStyle& holeTextStyle() {
  static const TextStyle style = monoStyle().withSize(12).withWeight(600).withColor(QColor(0xFF2B2B2B));
  return style;
}

const QFont& holeFont() {
  static const QFont font = holeTextStyle().font();
  return font;
}

// Family, weight, size and letter spacing joined by '|', with a trailing '|' so the text appended
// in get cannot blur into the spacing value; the same string keys the font cache.
QString styleKey(const TextStyle& style) {
  return QStringLiteral("%1|%2|%3|%4|").arg(style.family).arg(style.weight).arg(style.size).arg(style.letterSpacing);
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text a hole shows, null while it is empty, and where each part of a comma group
// starts in it (one entry per part; empty for other values).
struct HoleText {
  QString text;
  std::vector<qsizetype> partStarts;
};

// Example: parts "a" and "b,c" render as "a, b,c" and give starts 0 and 3, since each part adds
// its length plus 2 for the ", ".
HoleText holeText(const PlacedBlock& block, std::size_t hole) {
  HoleText out;
  const RenderedValue value = block.renderedValue(hole);
  // An empty hole leaves a null text and no part starts.
  if (!value) return out;
  out.text = fromUtf8(*value);
  if (const auto* group = std::get_if<SlotGroup>(&block.values[hole])) {
    // Parts render joined by ", "; a part's own text may hold commas, so count from parts.
    qsizetype at = 0;
    for (std::size_t i = 0; i < group->size(); ++i) {
      out.partStarts.push_back(at);
      const SlotPart& part = (*group)[i];
      std::string rendered;
      if (const auto* text = std::get_if<std::string>(&part)) rendered = *text;
      // A nested block part counts at its rendered template text; any other part, or a null block,
      // counts as empty.
      if (const auto* nested = std::get_if<PlacedBlockPtr>(&part); nested && *nested)
        rendered = CodeEngine::renderTemplate((*nested)->def->templateText, (*nested)->renderedValues());
      at += fromUtf8(rendered).size() + 2;
    }
  }
  return out;
}

bool contains(const QRect& rect, QPoint point) { return rect.contains(point); }

}  // namespace

// ---- TextMeasureCache -------------------------------------------------------------------

const TextMeasureCache::Entry& TextMeasureCache::get(const QString& text, const TextStyle& style) {
  // A hit returns the stored entry; a miss builds the font once per style key, prepares a
  // QStaticText for the identity transform and measures the text.
  const QString fontKey = styleKey(style);
  const QString key = fontKey + text;
  auto found = entries_.find(key);
  if (found != entries_.end()) return *found;
  auto font = fonts_.find(fontKey);
  if (font == fonts_.end()) font = fonts_.insert(fontKey, style.font());
  Entry entry;
  entry.font = *font;
  entry.text.setTextFormat(Qt::PlainText);
  entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
  entry.text.setText(text);
  entry.text.prepare(QTransform(), *font);
  const QFontMetricsF metrics(*font);
  // Both dimensions are rounded up so a label never gets less room than its text.
  entry.size = QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                     static_cast<int>(std::ceil(metrics.height())));
  return *entries_.insert(key, entry);
}

// ---- building -----------------------------------------------------------------------------

void ProgramLayout::build(const BlockListPtr& program, TextMeasureCache& texts, int width) {
  ++builds_;
  texts_ = &texts;
  blocks_.clear();
  holes_.clear();
  seams_.clear();
  bodies_.clear();
  items_.clear();
  // −1 marks that no grown-seam item exists.
  hoveredSeamItem_ = static_cast<std::size_t>(-1);
  contentWidth_ = 0;
  int height = 0;
  // A null or empty program gets one emptyProgram zone and one seam at index 0 covering it, so a
  // drop there still finds a place.
  if (!program || program->empty()) {
    Item zone;
    zone.kind = Item::Kind::emptyProgram;
    zone.rect = QRect(0, 0, std::max(width, 1), kEmptyProgramHeight);
    items_.push_back(zone);
    seams_.push_back({program, 0, zone.rect, 0});
    height = kEmptyProgramHeight;
  } else {
    height = layoutList(program, 0, 0, false, 0);
  }
  size_ = QSize(contentWidth_, height);
  // Block indices sorted by address, so find can binary search; rebuilt on every build because
  // blocks_ is.
  byPointer_.resize(blocks_.size());
  for (std::size_t i = 0; i < byPointer_.size(); ++i) byPointer_[i] = i;
  std::sort(byPointer_.begin(), byPointer_.end(),
            [this](std::size_t a, std::size_t b) { return blocks_[a].block.get() < blocks_[b].block.get(); });
  // Stretched last, after contentWidth_ is final.
  reachTo(width);
}

void ProgramLayout::setWidth(int width) { reachTo(width); }

void ProgramLayout::setGrownSeam(BlockListPtr list, std::size_t index, int extra) {
  grownList_ = std::move(list);
  grownIndex_ = index;
  grownExtra_ = grownList_ ? std::max(0, extra) : 0;
}

void ProgramLayout::reachTo(int width) {
  // The right edge never falls below the content width: content 500 with a width of 400 keeps 500.
  const int right = std::max(width, contentWidth_);
  size_.setWidth(right);
  // Seams and bodies run from their left to the right edge so hit tests reach them anywhere to the
  // right; a left past the edge leaves a 1 wide rect.
  for (Seam& seam : seams_) seam.rect.setRight(std::max(seam.rect.left(), right - 1));
  for (Body& body : bodies_) body.rect.setRight(std::max(body.rect.left(), right - 1));
  for (Item& item : items_)
    if (item.kind == Item::Kind::emptyProgram) item.rect.setWidth(std::max(right, 1));
  // The grown seam's item is stretched the same way as its seam.
  if (hoveredSeamItem_ < items_.size()) items_[hoveredSeamItem_].rect.setRight(std::max(items_[hoveredSeamItem_].rect.left(), right - 1));
}

int ProgramLayout::layoutList(const BlockListPtr& list, int x, int y, bool overlapFirst, int depth) {
  int at = y;
  auto seam = [&](std::size_t index) {
    // Only the seam set by setGrownSeam gets extra height, and with it a hoveredSeam item to
    // paint.
    const int height = kSeamHeight + (list == grownList_ && index == grownIndex_ ? grownExtra_ : 0);
    // Starts 1 wide; reachTo widens it.
    seams_.push_back({list, index, QRect(x, at, 1, height), depth});
    if (height > kSeamHeight) {
      Item grown;
      grown.kind = Item::Kind::hoveredSeam;
      grown.rect = seams_.back().rect;
      items_.push_back(grown);
      hoveredSeamItem_ = items_.size() - 1;
    }
    at += height;
  };
  for (std::size_t i = 0; i < list->size(); ++i) {
    seam(i);
    // Each block overlaps what is above it by kStackOverlap so its tab meets the notch; only the
    // first block of a top-level list skips this, while a body's first block tucks under its
    // header.
    const int top = at - (i == 0 && !overlapFirst ? 0 : kStackOverlap);
    at = top + layoutNode(list, i, x, top, depth);
  }
  seam(list->size());
  // The height includes the trailing seam after the last block.
  return at - y;
}

int ProgramLayout::layoutNode(const BlockListPtr& list, std::size_t index, int x, int y, int depth) {
  const PlacedBlockPtr& block = (*list)[index];
  // Recorded before the children, so descendants always come after their container, which
  // blockAt's backward search relies on.
  const std::size_t me = blocks_.size();
  blocks_.push_back({});
  blocks_[me].block = block;
  blocks_[me].list = list;
  blocks_[me].index = index;
  blocks_[me].depth = depth;
  // firstItem to endItem spans this block's picture, labels, holes, bar, nested items and arm.
  blocks_[me].firstItem = items_.size();
  const bool container = block->def->isContainer;
  // Containers get a minimum width and a notch at 48; plain blocks notch at 13.
  const QSize head = layoutPicture(block, x, y, container ? kContainerMinWidth : 0, container ? 48 : 13);
  blocks_[me].picture = QRect(QPoint(x, y), head);
  int height = head.height();
  if (container) {
    const std::string& category = block->def->category;
    const int bodyTop = y + head.height();
    // The bar's item is reserved now and given its rect once the body's height is known.
    const std::size_t bar = items_.size();
    Item barItem;
    barItem.kind = Item::Kind::bar;
    barItem.color = categoryColorDark(category);
    items_.push_back(barItem);
    const std::size_t body = bodies_.size();
    bodies_.push_back({block, {}, depth + 1});
    const int bodyHeight = layoutList(block->children, x + kBodyIndent, bodyTop, true, depth + 1);
    items_[bar].rect = QRect(x + kBodyBarX, bodyTop, kBodyBarWidth, bodyHeight);
    // The arm overlaps the body's end by kStackOverlap.
    const int armTop = bodyTop + bodyHeight - kStackOverlap;
    // At least 1 high, even for an empty body.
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
  // The extent's width covers the widest item, nested ones included.
  for (std::size_t i = blocks_[me].firstItem; i < blocks_[me].endItem; ++i)
    right = std::max(right, items_[i].rect.right() + 1);
  blocks_[me].extent = QRect(x, y, right - x, height);
  return height;
}

QSize ProgramLayout::layoutPicture(const PlacedBlockPtr& block, int x, int y, int minWidth, double notchX) {
  const BlockDef& def = *block->def;
  const TextStyle style = blockTextStyle(def.category);
  const QFontMetrics holeMetrics(holeFont());

  // The row's pieces: labels at their text size, holes at least 28 by 22.
  struct Piece {
    const TextMeasureCache::Entry* label = nullptr;
    std::size_t hole = 0;
    HoleText text;
    QSize size;
  };
  std::vector<Piece> pieces;
  auto addText = [&](std::string_view text) {
    if (text.empty()) return;
    Piece piece;
    piece.label = &texts_->get(fromUtf8(text), style);
    piece.size = piece.label->size;
    pieces.push_back(std::move(piece));
  };
  const std::string_view text = def.templateText;
  std::size_t at = 0;
  // Text between slots becomes labels; a slot without a number shows as a "___" label, not a hole.
  for (const SlotMatch& slot : CodeEngine::findSlots(text)) {
    addText(text.substr(at, slot.position - at));
    at = slot.position + slot.length;
    if (!slot.number) {
      addText("___");
      continue;
    }
    Piece piece;
    piece.hole = *slot.number;
    piece.text = holeText(*block, *slot.number);
    // An empty hole measures no text and falls back to the 28 minimum.
    const int textWidth = piece.text.text.isEmpty() ? 0 : holeMetrics.horizontalAdvance(piece.text.text);
    // Example: text 40 wide gives a hole 52 wide.
    piece.size = QSize(std::max(kHoleMinWidth, textWidth + kHolePadX),
                       std::max(kHoleMinHeight, holeMetrics.height() + kHolePadY));
    pieces.push_back(std::move(piece));
  }
  addText(text.substr(at));

  int rowWidth = 0;
  int rowHeight = 0;
  int holeCount = 0;
  for (const Piece& piece : pieces) {
    rowWidth += piece.size.width();
    rowHeight = std::max(rowHeight, piece.size.height());
    if (!piece.label) ++holeCount;
  }
  // One kPieceGap between neighbouring pieces, none at the ends.
  if (!pieces.empty()) rowWidth += kPieceGap * static_cast<int>(pieces.size() - 1);
  // The minimum applies to width only; height is the tallest piece plus 17 of padding.
  const QSize size(std::max(minWidth, rowWidth + kPicturePadding.left() + kPicturePadding.right()),
                   rowHeight + kPicturePadding.top() + kPicturePadding.bottom());

  Item picture;
  picture.kind = Item::Kind::picture;
  picture.rect = QRect(QPoint(x, y), size);
  picture.painter = ScratchBlockPainter{categoryColor(def.category), categoryColorDark(def.category),
                                        BlockShapeStyle::trapezoid, 13, notchX};
  items_.push_back(picture);
  contentWidth_ = std::max(contentWidth_, x + size.width());

  // A row wider than its pieces (a container's minimum width) gives the spare room to the
  // holes, which grow; labels keep their size.
  int spare = size.width() - kPicturePadding.left() - kPicturePadding.right() - rowWidth;
  int px = x + kPicturePadding.left();
  const int rowTop = y + kPicturePadding.top();
  int holesLeft = holeCount;
  for (const Piece& piece : pieces) {
    int w = piece.size.width();
    if (!piece.label && spare > 0 && holesLeft > 0) {
      // Each hole takes the spare left divided by the holes left, so the remainder goes to later
      // holes: 10 spare over 3 holes gives 3, 3 and 4.
      const int extra = spare / holesLeft;
      w += extra;
      spare -= extra;
      --holesLeft;
    }
    if (piece.label) {
      Item label;
      label.kind = Item::Kind::label;
      label.label = piece.label;
      label.textColor = style.color;
      // Labels are centred vertically; holes take the full row height.
      label.rect = QRect(px, rowTop + (rowHeight - piece.size.height()) / 2, w, piece.size.height());
      items_.push_back(label);
    } else {
      Item hole;
      hole.kind = Item::Kind::hole;
      hole.rect = QRect(px, rowTop, w, rowHeight);
      hole.textColor = holeTextStyle().color;
      hole.font = holeFont();
      hole.text = piece.text.text;
      items_.push_back(hole);
      // The whole hole is recorded first, with no part, then its parts, so holeAt's backward
      // search prefers a part.
      holes_.push_back({block, piece.hole, std::nullopt, hole.rect});
      // Each part of a comma group answers for its own text, up to the ", " after it.
      const std::vector<qsizetype>& starts = piece.text.partStarts;
      if (!starts.empty() && !hole.text.isEmpty()) {
        // The text is drawn centred in the hole, so part boundaries are measured from its left.
        const int textLeft = px + (w - holeMetrics.horizontalAdvance(hole.text)) / 2;
        for (std::size_t i = 0; i < starts.size(); ++i) {
          // The first part starts at the hole's left and the last ends at its right; between, a
          // boundary is the advance of the text up to just before the space of ", ", so the comma
          // goes with the earlier part.
          const int from = i == 0 ? px : textLeft + holeMetrics.horizontalAdvance(hole.text.left(starts[i] - 1));
          const int to = i + 1 == starts.size()
                             ? px + w
                             : textLeft + holeMetrics.horizontalAdvance(hole.text.left(starts[i + 1] - 1));
          holes_.push_back({block, piece.hole, i, QRect(from, rowTop, std::max(1, to - from), rowHeight)});
        }
      }
    }
    px += w + kPieceGap;
  }
  return size;
}

// ---- hit tests ----------------------------------------------------------------------------

const ProgramLayout::Block* ProgramLayout::blockAt(QPoint point) const {
  // Later blocks are drawn over earlier ones (a block's tab over the notch above it, a body's
  // blocks after their container), so the search runs backwards.
  auto onOutline = [point](const QRect& rect, const ScratchBlockPainter& painter) {
    if (!rect.contains(point)) return false;
    // The half-pixel shift tests the pixel's centre against the outline, in the rect's own
    // coordinates.
    const QPointF local = QPointF(point) + QPointF(0.5, 0.5) - QPointF(rect.topLeft());
    return painter._buildPath(QSizeF(rect.size()), rect.height()).contains(local);
  };
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
    // The extent is a cheap first rejection before the outline tests.
    if (!it->extent.contains(point)) continue;
    // firstItem is the block's picture; for a container the arm, pushed last, is endItem − 1.
    if (onOutline(it->picture, items_[it->firstItem].painter)) return &*it;
    if (it->bar.contains(point)) return &*it;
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

// Scores vertical distance times 10, adds 1000 when the pointer is more than 20 left of the seam,
// and subtracts a hundredth of the seam's left so deeper seams win ties. Returns null only when
// there are no seams.
const ProgramLayout::Seam* ProgramLayout::nearestSeam(QPoint point) const {
  const Seam* best = nullptr;
  double bestScore = std::numeric_limits<double>::infinity();
  for (const Seam& seam : seams_) {
    const double centreY = seam.rect.top() + seam.rect.height() / 2.0;
    const double rightOfPointer = point.x() < seam.rect.left() - 20 ? 1000 : 0;
    const double score = std::abs(point.y() - centreY) * 10 + rightOfPointer - seam.rect.left() * 0.01;
    if (score < bestScore) {
      bestScore = score;
      best = &seam;
    }
  }
  return best;
}

const ProgramLayout::Body* ProgramLayout::bodyAt(QPoint point) const {
  for (auto it = bodies_.rbegin(); it != bodies_.rend(); ++it)
    if (contains(it->rect, point)) return &*it;
  return nullptr;
}

const ProgramLayout::Block* ProgramLayout::find(const PlacedBlock* block) const {
  // Binary search over byPointer_, which build sorted by the same address comparison.
  const auto found = std::lower_bound(byPointer_.begin(), byPointer_.end(), block,
                                      [this](std::size_t i, const PlacedBlock* b) { return blocks_[i].block.get() < b; });
  if (found == byPointer_.end() || blocks_[*found].block.get() != block) return nullptr;
  return &blocks_[*found];
}

}  // namespace trevalin
