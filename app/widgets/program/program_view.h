// The program of the workspace as one painted, scrolling view: every block, hole, body and
// seam of the tree drawn from a retained `ProgramLayout`, which also answers what is under the
// pointer. There is no widget per block.
//
// The view reads the tree it is given and never edits it: taps and drops come out as signals,
// and whoever edits the tree tells the view afterwards with programChanged() (or
// blockChanged()). Only those two relayout; the step marker, the dragged block's fading and
// scrolling only repaint, and a console line or a run step costs the view nothing.
//
//   auto* view = new ProgramView;
//   view->setProgram(editor.placed());              // lays out and paints
//   editor.onChange = [view] { view->programChanged(); };
//   connect(view, &ProgramView::holeTapped, ...);    // block, hole, part, where it is drawn
#pragma once

#include "app/widgets/program/chip_drag.h"
#include "app/widgets/program/program_layout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <cstddef>
#include <functional>
#include <optional>

namespace trevalin {

class ProgramView : public QAbstractScrollArea, public ChipDragSink {
  Q_OBJECT
 public:
  // Space between the view's edge and the program.
  static constexpr int kPadding = 14;
  // A press that moves further than this is no tap (and no long press).
  static constexpr int kTapSlop = 6;
  // Holding a block this long picks it up.
  static constexpr int kLongPressMs = 500;
  // The picture under the pointer while dragging, and the seam under it growing.
  static constexpr double kFloatingOpacity = 0.85;
  static constexpr int kSeamGrowMs = 140;
  static constexpr int kSeamHoverHeight = 32;
  // The empty program lights up (and goes back to rest) over this long.
  static constexpr int kEmptyZoneMs = 120;

  explicit ProgramView(QWidget* parent = nullptr);
  ~ProgramView() override;

  // What the view paints behind the program; a transparent colour lets the widget behind
  // show (the workspace box draws its own face).
  void setBackground(const QColor& color);

  // The top level of the program to draw (may be null: drawn as an empty program).
  void setProgram(BlockListPtr program);
  const BlockListPtr& program() const { return program_; }

  // The tree changed (a block placed, moved or removed, a value put into a hole): lays the
  // program out again and repaints. Hit tests answer for the new tree at once.
  void programChanged();
  // One block's values changed. Its size may move everything after it, so this too lays the
  // program out again (measured texts are kept, so only new labels are measured).
  void blockChanged(const PlacedBlockPtr& block);

  // The block a paused run stands on, marked by a dot at its left; null for none.
  void setStepBlock(PlacedBlockPtr block);
  const PlacedBlockPtr& stepBlock() const { return stepBlock_; }
  // The block being dragged, drawn faded where it stands (with its body); null for none.
  void setDraggingBlock(PlacedBlockPtr block);
  const PlacedBlockPtr& draggingBlock() const { return draggingBlock_; }

  // Scrolls so that `block` stands at `alignment` of the visible height (0 top, 0.5 middle),
  // over `durationMs` (0: at once). A block not drawn yet is brought into view after the next
  // programChanged().
  void scrollToBlock(const PlacedBlockPtr& block, double alignment = 0.5, int durationMs = 220);

  const ProgramLayout& programLayout() const { return layout_; }
  // Between the view's own coordinates (as mouse events on the view give them) and the
  // program's.
  QPoint toProgram(QPoint viewPoint) const;
  QPoint fromProgram(QPoint programPoint) const;
  // The rectangle in view coordinates where `block` is drawn (its picture); empty if it is not.
  QRect blockRect(const PlacedBlock* block) const;

  // How many times the view painted (tests see coalescing and idle frames).
  std::uint64_t paintCount() const { return paints_; }

  // --- dragging (no QDrag: a drag never runs a nested event loop) ---
  //
  // Placed blocks are picked up by a long press on the view. Palette chips hand their drags
  // over through ChipDragSink: the view then holds the pointer until the release, so the drag
  // goes on when a palette refresh rebuilds the chip. Whatever is carried, the seam nearest
  // the pointer grows under it (and an empty body or the empty program lights up), except
  // over a hole that takes it: values go into holes. What a seam makes of the payload is the
  // editor's to say; the trash takes placed blocks only.
  void beginChipDrag(ChipDrag drag, QPoint global) override;
  void moveChipDrag(QPoint global) override;
  void endChipDrag(QPoint global) override;

  // The widget that stands for the trash while a block is dragged (the screen swaps it in for
  // "Limpiar" on dragStarted); a block released over it goes to droppedOnTrash. It gets the
  // dynamic property "hovering" (bool) while the dragged block is over it.
  void setTrashTarget(QWidget* trash);
  // Where a release would put the dragged block now.
  struct DropTarget {
    enum class Kind { none, seam, hole, trash };
    Kind kind = Kind::none;
    BlockListPtr list;  // seam
    std::size_t index = 0;
    PlacedBlockPtr block;  // hole: the block whose hole takes it
    std::size_t hole = 0;
  };
  const DropTarget& dropTarget() const { return hover_; }
  bool isDragging() const { return dragging_; }
  // How lit the empty program is: 0 at rest, 1 while a block hovers over it.
  double emptyZoneLight() const { return emptyLight_; }
  // The floating picture (a child of the window), while dragging.
  QWidget* floatingPicture() const { return floating_.data(); }

 Q_SIGNALS:
  // A tap (press and release without moving) on a block, outside its holes.
  void blockTapped(const PlacedBlockPtr& block);
  // A tap on hole `hole` of `block` (on `part` of a comma group); `rect` is where the hole
  // is drawn, in view coordinates, to anchor a picker.
  void holeTapped(const PlacedBlockPtr& block, std::size_t hole, std::optional<std::size_t> part, QRect rect);
  // A strip reporter or a variable name dropped on hole `hole` of `target`, which takes it.
  void valueDroppedInHole(const DropPayload& payload, const PlacedBlockPtr& target, std::size_t hole);
  // A long press picked up `block` (a block of the tree, or a value nested in a hole).
  void dragStarted(const PlacedBlockPtr& block);
  // Anything dragged (a palette block, a placed block, a nested value, a strip reporter, a
  // variable name) let go over the seam at `index` of `list`.
  void droppedOnSeam(const DropPayload& payload, const BlockListPtr& list, std::size_t index);
  // The dragged block let go over an accepting hole, or the trash.
  void droppedInHole(const PlacedBlockPtr& block, const PlacedBlockPtr& target, std::size_t hole);
  void droppedOnTrash(const PlacedBlockPtr& block);
  // The drag is over (after any drop signal, and when let go over nothing).
  void dragEnded(const PlacedBlockPtr& block);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void relayout();
  void updateScrollBars();
  void honourReveal();
  int layoutWidth() const;
  void startDrag();
  void moveDrag(QPoint viewPoint);
  void finishDrag();
  void setHover(const DropTarget& target);
  void stopEasingBack();
  // Moves the empty program's light towards lit or rest.
  void lightEmptyProgram(bool lit);
  DropTarget chipTargetAt(QPoint viewPoint) const;
  // The seam nearest a point of the program (none in a program without seams).
  DropTarget seamNearest(QPoint programPoint) const;
  QPixmap pictureOf(const PlacedBlockPtr& block, QPoint* topLeft) const;

  BlockListPtr program_;
  ProgramLayout layout_;
  TextMeasureCache texts_;
  PlacedBlockPtr stepBlock_;
  PlacedBlockPtr draggingBlock_;
  struct Reveal {
    PlacedBlockPtr block;
    double alignment = 0.5;
    int durationMs = 0;
  };
  std::optional<Reveal> pendingReveal_;
  QVariantAnimation scrollAnimation_;
  std::optional<QPoint> pressedAt_;  // in view coordinates
  // What a long press at pressedAt_ would pick up: a block of the tree or a nested value.
  PlacedBlockPtr pick_;
  bool pickNested_ = false;
  QTimer longPress_;
  bool dragging_ = false;
  // While a palette chip is dragged: what it carries, and how its chip hears of the end.
  std::optional<DropPayload> chipPayload_;
  std::function<void()> chipEnded_;
  QPoint grabOffset_;  // pointer minus the picture's top left
  QPointer<QWidget> floating_;
  QPointer<QWidget> trash_;
  DropTarget hover_;
  QVariantAnimation seamGrowth_;
  int grownExtra_ = 0;  // how much taller than at rest the hovered seam stands now
  // The seam the dragged block left, easing back to rest.
  struct EasingSeam {
    BlockListPtr list;
    std::size_t index = 0;
    int extra = 0;
  };
  EasingSeam easing_;
  QVariantAnimation seamEaseBack_;
  QVariantAnimation emptyZoneLight_;
  double emptyLight_ = 0;
  std::uint64_t paints_ = 0;
  QColor background_{0xFFFFFDF8};
};

}  // namespace trevalin
