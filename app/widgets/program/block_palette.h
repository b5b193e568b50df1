// The block palette of the workspace and the pictures of blocks it and the program share.
//
// `makeBlockPicture` draws one placed block from its template: the text pieces in the
// category's block style and a hole box per "{n}" (its rendered value, or blank while empty).
// The palette is drawn from plain values of the workspace on every refresh (what to show is
// PaletteRules' answer): a header row of view toggles and tools, the strips of value blocks and
// variables, and the screen's blocks grouped by category. A tap on a palette block appends it
// to the program; a drag carries it to a seam of the program, and strip chips to holes.
#pragma once

#include <QFrame>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/widgets/program/chip_drag.h"
#include "app/workspace/palette_rules.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace trevalin {

class PulseButton;
class ScratchBlock;

// A tap on hole `hole` of `block`, drawn by `holeWidget`.
using HoleTap = std::function<void(const PlacedBlockPtr& block, std::size_t hole, QWidget* holeWidget)>;

// The picture of `block`. Without `onHoleTap` the holes take no taps (palette chips).
// A container's header has its notch under the body's tabs (48).
ScratchBlock* makeBlockPicture(const PlacedBlockPtr& block, const HoleTap& onHoleTap = {});

// One hole box of a block picture. Its object name is "hole"; `holeIndex()` is the hole's
// number in the template.
class HoleBox : public QWidget {
  Q_OBJECT
 public:
  HoleBox(const PlacedBlockPtr& block, std::size_t hole, HoleTap onTap, QWidget* parent = nullptr);
  std::size_t holeIndex() const { return hole_; }
  const PlacedBlockPtr& block() const { return block_; }
  bool isEmpty() const { return text_.isNull(); }
  QString text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PlacedBlockPtr block_;
  std::size_t hole_;
  HoleTap onTap_;
  QString text_;  // null while the hole is empty
};

// Children laid out left to right, wrapped into rows.
class FlowLayout : public QLayout {
 public:
  FlowLayout(int spacing, QWidget* parent = nullptr);
  ~FlowLayout() override;
  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  Qt::Orientations expandingDirections() const override { return {}; }

 private:
  int place(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  int gap_;
};

// A chip that can be dragged out of the palette: past the drag distance it hands its payload
// and its own picture, anchored where the pointer took it, to the palette's drag sink (the
// program view), and shows at 40 % opacity until the drag ends. A tap (press and release
// without moving) calls `onTap`, when there is one. Without a sink the chip only taps.
class DragChip : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kLeftBehindOpacity = 0.4;

  DragChip(std::function<DropPayload()> payload, std::function<void()> onTap, QWidget* parent = nullptr);
  // The opacity the chip shows at: 1, or 0.4 while it is dragged.
  double shownOpacity() const;
  bool isDragged() const { return dragged_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ChipDragSink* sink() const;
  void startDrag(QPoint global);

  std::function<DropPayload()> payload_;
  std::function<void()> onTap_;
  QPoint pressedAt_;
  bool pressed_ = false;
  bool dragged_ = false;
};

// A palette block: a tap appends it, a drag carries its definition.
class PaletteChip : public DragChip {
  Q_OBJECT
 public:
  PaletteChip(BlockDefPtr def, int paletteIndex, std::function<void(const BlockDefPtr&)> onTap,
              QWidget* parent = nullptr);
  const BlockDefPtr& def() const { return def_; }

 private:
  BlockDefPtr def_;
};

// A value block of a strip or of the turtle group: drag only, carrying a ReporterDrag.
class ReporterChip : public DragChip {
  Q_OBJECT
 public:
  explicit ReporterChip(BlockDefPtr def, QWidget* parent = nullptr);
  const BlockDefPtr& def() const { return def_; }

 private:
  BlockDefPtr def_;
};

// A variable name in a pill: drag only, carrying the name.
class VariableChip : public DragChip {
  Q_OBJECT
 public:
  explicit VariableChip(const QString& name, QWidget* parent = nullptr);
  QString name() const { return name_; }

 private:
  QString name_;
};

// The palette panel, drawn from `PaletteInputs` on every refresh; it keeps nothing of the
// workspace. What the buttons do goes back to the screen through `Actions` (any may be empty).
// The book opens the function reference over `overlayHost` and copies the chosen entry.
class BlockPalette : public QFrame {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const BlockDefPtr&)> append;
    std::function<void()> toggleConsole;
    std::function<void()> save;
    std::function<void()> open;
    std::function<void()> toggleTurtle;
    std::function<void()> toggleData;
    std::function<void()> canvasSettings;
    std::function<void()> canvasImage;
    // The reference sheet closed (with or without a choice): the tutorial's "opened_book".
    std::function<void()> openedBook;
  };
  BlockPalette(Actions actions, QWidget* overlayHost, QWidget* parent = nullptr);

  // Draws the palette again from `inputs`.
  void refresh(const PaletteInputs& inputs);
  const PaletteLayout& layoutShown() const { return layout_; }

  QList<PaletteChip*> chips() const;
  QList<ReporterChip*> reporterChips() const;
  // The category headers as shown, top to bottom.
  QStringList groupLabels() const;
  QStringList stripCaptions() const;
  // The variable chips' names, as shown.
  QStringList variableNames() const;
  // The header button of `id`, when the mode shows it.
  QToolButton* headerButton(HeaderButtonId id) const;
  QToolButton* terminalButton() const { return headerButton(HeaderButtonId::terminal); }
  // The chip with the tutorial's pointing hand, when there is one.
  PaletteChip* pointedChip() const { return pointed_; }
  // The book's action: the reference sheet, then the clipboard and the notice.
  void openFunctionReference();
  // Where the chips' drags go; `owner` is the sink's widget, so a sink that is gone gets none.
  void setChipDragSink(ChipDragSink* sink, QWidget* owner);
  ChipDragSink* chipDragSink() const { return sinkOwner_ ? sink_ : nullptr; }

 private:
  void rebuildHeader();
  void restyleHeader();
  void rebuildBody();
  void addToBody(QWidget* widget);
  void clearBody();
  int chipMaxWidth() const;
  QWidget* stripWidget(const PaletteStrip& strip);
  QWidget* groupWidget(const CategoryGroup& group);

  Actions actions_;
  QPointer<QWidget> overlayHost_;
  PaletteInputs inputs_;
  PaletteLayout layout_;
  // How the body was last drawn, beyond `layout_`: the secret look and the chips' widest.
  struct BodyLook {
    bool secret = false;
    int chipMaxWidth = 0;
    bool operator==(const BodyLook&) const = default;
  };
  std::optional<BodyLook> bodyShown_;
  QLabel* title_ = nullptr;
  QHBoxLayout* buttonsLayout_ = nullptr;
  std::map<HeaderButtonId, PulseButton*> buttons_;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QPointer<PaletteChip> pointed_;
  ChipDragSink* sink_ = nullptr;
  QPointer<QWidget> sinkOwner_;
};

}  // namespace trevalin
