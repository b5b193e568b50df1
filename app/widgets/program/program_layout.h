// The retained layout of a program of placed blocks: where every block picture, hole, seam,
// body bar and closing arm of the tree stands, in the order they are painted, built once per
// change of the tree and read by painting and by every hit test.
//
// A hole shows its value: a small box with the text (or "···", red-edged while empty), a
// fixed choice with its arrow, a variable as a pill chip, a nested reporter as its own
// picture (whose holes are live in turn), a comma group as its parts between commas. Nested
// values are blocks of the layout too, with the owner, hole and part they sit in.
//
// Coordinates are the program's own: (0, 0) is the top left of the first block's box. Lists
// stack as the workspace draws them: a seam of 8 before each block and after the last, each
// block pulled 14 up over what precedes it (the first of the top level excepted), so a tab
// sits in the notch above. A container is its header, its body indented by 35 (a 5 wide bar
// at 20) and a closing arm pulled 14 up over the body's last block.
//
// A picture's pieces (labels and holes) flow in rows 3 apart, each piece centred in its row;
// a row breaks before a piece that would pass the width the block may take (the layout's
// width, less 35 per body it sits in), and a text wider than that breaks into lines. So a
// long block grows downwards and never widens the program. The same layout draws one block
// alone (buildBlock): a palette chip is the block as the program would show it.
//
// Text is measured through a cache that outlives builds (keyed by font and text), so a build
// after an edit is arithmetic over the tree plus the few new labels. The layout keeps shared
// pointers to the blocks and lists it was built from; it never edits them.
#pragma once

#include "app/engine/code_engine.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/theme.h"
#include "app/widgets/program/scratch_block.h"

namespace trevalin {

// Measured texts, shared by every build of one view: a laid-out static text and its size.
// Layout items point at entries, so an entry never moves once made (a node map, not a QHash,
// whose entries move as it grows).
class TextMeasureCache {
 public:
  struct Entry {
    QStaticText text;
    QFont font;
    QSize size;  // advance and line height (of every line), rounded up
  };
  // `text` in `style`; one wider than `maxWidth` (when positive) broken into lines at word
  // boundaries, or anywhere in a word longer than a line.
  const Entry& get(const QString& text, const TextStyle& style, int maxWidth = 0);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  const Entry& broken(const Entry& whole, const QString& key, int maxWidth);

  std::unordered_map<QString, Entry> entries_;
  QHash<QString, QFont> fonts_;
};

class ProgramLayout {
 public:
  static constexpr int kSeamHeight = 8;
  static constexpr int kStackOverlap = 14;
  static constexpr int kBodyIndent = 35;
  static constexpr int kBodyBarX = 20;
  static constexpr int kBodyBarWidth = 5;
  static constexpr int kContainerMinWidth = 100;
  static constexpr int kEmptyProgramHeight = 140;
  // Between the pieces of a picture, across and between rows.
  static constexpr int kPieceGap = 3;
  // A picture is never laid out narrower than this, however little room there is.
  static constexpr int kMinPictureWidth = 60;
  // The empty-body hint: 4 above and below, 10 of padding around its label.
  static constexpr int kHintMargin = 4;
  static constexpr int kHintPadding = 10;

  // One block picture. Blocks of the tree stand in `list` at `index`; a value nested in a
  // hole has `owner` (the block whose hole holds it), `hole` and `part` instead.
  struct Block {
    PlacedBlockPtr block;
    QRect picture;  // the block's own picture (a container's header)
    QRect extent;   // the picture with the body and the closing arm
    QRect bar;      // a container's body bar and closing arm (empty for other blocks)
    QRect arm;
    BlockListPtr list;
    std::size_t index = 0;
    PlacedBlockPtr owner;
    std::size_t hole = 0;
    std::optional<std::size_t> part;
    int depth = 0;
    // The paint items of the whole node (picture, holes, body, arm), [firstItem, endItem).
    std::size_t firstItem = 0;
    std::size_t endItem = 0;
  };

  // One hole, or one part of a comma group.
  struct Hole {
    PlacedBlockPtr block;
    std::size_t hole = 0;
    std::optional<std::size_t> part;
    QRect rect;
  };

  // A place between blocks: inserting at `index` of `list`. The strip reaches to the layout's
  // right edge.
  struct Seam {
    BlockListPtr list;
    std::size_t index = 0;
    QRect rect;
    int depth = 0;
  };

  // The body of a container: from the bar to the right edge, between header and arm.
  struct Body {
    PlacedBlockPtr container;
    QRect rect;
    int depth = 0;
  };

  // What the painter draws, in order (later items over earlier ones).
  struct Item {
    enum class Kind { picture, label, hole, chip, bar, emptyBody, emptyProgram, hoveredSeam };
    // How a hole item draws: a box with its text, a fixed choice with its arrow, or the frame
    // of a group or nested value (seen only while a value hovers over the hole).
    enum class HoleLook { box, choice, frame };
    Kind kind = Kind::picture;
    QRect rect;
    HoleLook look = HoleLook::box;
    bool empty = false;              // hole: nothing in it (a red edge)
    bool live = true;                // hole: takes taps and drops (a choice's arrow is darker)
    const PlacedBlock* owner = nullptr;  // hole: the block and hole it is, to light it up
    std::size_t hole = 0;
    const BlockList* list = nullptr;  // emptyBody, emptyProgram: the list a drop goes to
    ScratchBlockPainter painter;    // picture
    const TextMeasureCache::Entry* label = nullptr;  // label (owned by the cache)
    QColor textColor;               // label
    QColor color;                   // bar
  };

  // Builds the layout of `program` (the top level). `width` is the width the seams reach
  // to and the blocks wrap within (0: blocks never wrap).
  void build(const BlockListPtr& program, TextMeasureCache& texts, int width = 0);
  // Builds the picture of `block` alone at (0, 0), at most `maxWidth` wide (0: no limit), with
  // its holes `live` or not: no seams, no body (a container is its header, notch at 13).
  void buildBlock(const PlacedBlockPtr& block, TextMeasureCache& texts, int maxWidth = 0, bool live = false);
  // The seam at `index` of `list` drawn `extra` taller (a dragged block hovers over it); it
  // takes effect at the next build. A null list grows none.
  void setGrownSeam(BlockListPtr list, std::size_t index, int extra);
  // The seam a dragged block just left, drawn `extra` taller while it eases back to rest (the
  // grown seam wins where both name one seam). A null list eases none.
  void setEasingSeam(BlockListPtr list, std::size_t index, int extra);
  // Only the right edge changed: the seams and bodies reach to the new width. Blocks do not
  // wrap again: see fitsWithoutRewrap.
  void setWidth(int width);
  // Whether a layout at `width` would place every block as this one does (nothing wrapped
  // here, and the widest block fits), so setWidth is enough.
  bool fitsWithoutRewrap(int width) const;

  QSize size() const { return size_; }
  const std::vector<Block>& blocks() const { return blocks_; }
  const std::vector<Hole>& holes() const { return holes_; }
  const std::vector<Seam>& seams() const { return seams_; }
  const std::vector<Body>& bodies() const { return bodies_; }
  const std::vector<Item>& items() const { return items_; }
  // How many builds this layout has done (tests and benchmarks count relayouts).
  std::uint64_t buildCount() const { return builds_; }

  // --- hit tests, in program coordinates; each returns the topmost match or null ---

  // The block whose drawn outline is under `point` (a nested value before its owner, a
  // container's header, bar or arm for the container).
  const Block* blockAt(QPoint point) const;
  // The innermost hole (or group part) under `point`.
  const Hole* holeAt(QPoint point) const;
  // The seam whose strip holds `point`.
  const Seam* seamAt(QPoint point) const;
  // The seam a drop at `point` goes to: the nearest by height, the innermost of seams at the
  // same height, one whose list starts right of the pointer only as a last resort.
  const Seam* nearestSeam(QPoint point) const;
  // The innermost container body under `point`.
  const Body* bodyAt(QPoint point) const;
  // The picture of `block`, when it is drawn.
  const Block* find(const PlacedBlock* block) const;

 private:
  int layoutList(const BlockListPtr& list, int x, int y, bool overlapFirst, int depth);
  int layoutNode(const BlockListPtr& list, std::size_t index, int x, int y, int depth);
  // The picture of `block` at (x, y): its size, and with `emit` its items, holes and nested
  // values. Measuring first (emit false) lets a hole know its size before its parts are
  // placed, so a hole comes before the holes nested in it.
  // `maxWidth` bounds the picture (0: unbounded), and everything inside it in turn.
  QSize layoutPicture(const PlacedBlockPtr& block, int x, int y, int minWidth, int maxWidth, double notchX, bool emit,
                      int depth);
  QSize layoutHole(const PlacedBlockPtr& block, std::size_t hole, QPoint at, int maxWidth, bool emit, int depth);
  QSize layoutGroup(const PlacedBlockPtr& block, std::size_t hole, const SlotGroup& group, QPoint at, int maxWidth,
                    bool emit, int depth);
  void addLabel(const TextMeasureCache::Entry& entry, QPoint where, const QColor& color);
  // A value nested in a hole (a variable chip or a reporter's picture).
  QSize layoutNested(const PlacedBlockPtr& nested, const PlacedBlockPtr& owner, std::size_t hole,
                     std::optional<std::size_t> part, QPoint at, int maxWidth, bool emit, int depth);
  // A text of `style`, broken into lines when wider than `maxWidth`.
  const TextMeasureCache::Entry& text(const QString& text, const TextStyle& style, int maxWidth);
  // The width left inside `maxWidth` after `used` (unbounded stays unbounded).
  static int inside(int maxWidth, int used);
  // The width a block at `depth` of the program may take.
  int widthAtDepth(int depth) const;
  void clear();
  void finish();
  void reachTo(int width);

  TextMeasureCache* texts_ = nullptr;
  std::vector<Block> blocks_;
  std::vector<Hole> holes_;
  std::vector<Seam> seams_;
  std::vector<Body> bodies_;
  std::vector<Item> items_;
  std::vector<std::size_t> byPointer_;  // indices of blocks_, sorted by block pointer
  QSize size_;
  int contentWidth_ = 0;
  int width_ = 0;         // what blocks wrap within (0: unbounded)
  bool wrapped_ = false;  // some row or text broke for want of room
  bool live_ = true;      // holes take taps and drops
  // A seam drawn taller than its rest: the one under a dragged block, the one it just left.
  struct TallSeam {
    BlockListPtr list;
    std::size_t index = 0;
    int extra = 0;
  };
  int extraOf(const BlockListPtr& list, std::size_t index) const;
  TallSeam grown_;
  TallSeam easing_;
  std::vector<std::size_t> hoveredSeamItems_;
  std::uint64_t builds_ = 0;
};

}  // namespace trevalin
