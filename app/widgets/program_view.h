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

#include "app/widgets/program_layout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QVariantAnimation>

#include <cstddef>
#include <optional>

namespace trevalin {

class ProgramView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // Space between the view's edge and the program.
  static constexpr int kPadding = 16;
  // A press that moves further than this is no tap.
  static constexpr int kTapSlop = 6;

  explicit ProgramView(QWidget* parent = nullptr);
  ~ProgramView() override;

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

 Q_SIGNALS:
  // A tap (press and release without moving) on a block, outside its holes.
  void blockTapped(const PlacedBlockPtr& block);
  // A tap on hole `hole` of `block` (on `part` of a comma group); `rect` is where the hole
  // is drawn, in view coordinates, to anchor a picker.
  void holeTapped(const PlacedBlockPtr& block, std::size_t hole, std::optional<std::size_t> part, QRect rect);
  // A palette block (its index in the palette) dropped on the seam at `index` of `list`.
  void paletteBlockDropped(int paletteIndex, const BlockListPtr& list, std::size_t index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void relayout();
  void updateScrollBars();
  void honourReveal();
  int layoutWidth() const;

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
  std::uint64_t paints_ = 0;
};

}  // namespace trevalin
