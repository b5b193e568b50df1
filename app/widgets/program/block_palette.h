// The block palette of the workspace.
//
// The palette is drawn from plain values of the workspace on every refresh (what to show is
// PaletteRules' answer): a header row of view toggles and tools, the strips of value blocks and
// variables, and the screen's blocks grouped by category. A chip's face is the fresh block as
// the program draws it (BlockPicture), never wider than the room the palette has. A tap on a
// palette block appends it to the program; a drag carries it to a seam of the program, and
// strip chips to holes.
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

class BlockPicture;
class PulseButton;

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

// A chip whose face is the picture of a fresh block of `def`, at most `maxWidth` wide.
class BlockChip : public DragChip {
  Q_OBJECT
 public:
  BlockChip(BlockDefPtr def, int maxWidth, std::function<DropPayload()> payload, std::function<void()> onTap,
            QWidget* parent = nullptr);
  const BlockDefPtr& def() const { return def_; }
  const BlockPicture& picture() const { return *picture_; }
  // The block flows again into rows when it no longer fits (or fits unwrapped again).
  void setMaxWidth(int maxWidth);

 private:
  BlockDefPtr def_;
  BlockPicture* picture_;
};

// A palette block: a tap appends it, a drag carries its definition.
class PaletteChip : public BlockChip {
  Q_OBJECT
 public:
  PaletteChip(BlockDefPtr def, int maxWidth, std::function<void(const BlockDefPtr&)> onTap, QWidget* parent = nullptr);
};

// A value block of a strip or of the turtle group: drag only, carrying a ReporterDrag.
class ReporterChip : public BlockChip {
  Q_OBJECT
 public:
  explicit ReporterChip(BlockDefPtr def, int maxWidth = 0, QWidget* parent = nullptr);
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
  // The height the header row needs, with the margin above it and the gap below it.
  int headerHeight() const;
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
  // The chip the tutorial's pointing hand points at, when there is one.
  PaletteChip* pointedChip() const { return pointed_; }
  // The book's action: the reference sheet, then the clipboard and the notice.
  void openFunctionReference();
  // Where the chips' drags go; `owner` is the sink's widget, so a sink that is gone gets none.
  void setChipDragSink(ChipDragSink* sink, QWidget* owner);
  ChipDragSink* chipDragSink() const { return sinkOwner_ ? sink_ : nullptr; }

 private:
  void rebuildHeader();
  void restyleHeader();
  // With `keepGroupsInPlace`, a pointer over the body finds the same blocks under it after
  // the strips above them changed.
  void rebuildBody(bool keepGroupsInPlace);
  bool pointerOverBody() const;
  void addToBody(QWidget* widget);
  void clearBody();
  // The widest a chip may be: the window less 48, and never past the body's own edge.
  int chipMaxWidth() const;
  void fitChips();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QWidget* stripWidget(const PaletteStrip& strip);
  QWidget* groupWidget(const CategoryGroup& group);

  Actions actions_;
  QPointer<QWidget> overlayHost_;
  PaletteInputs inputs_;
  PaletteLayout layout_;
  // How the body was last drawn, beyond `layout_`: the secret look (a change of width only
  // fits the chips again).
  std::optional<bool> bodySecret_;
  QLabel* title_ = nullptr;
  QHBoxLayout* buttonsLayout_ = nullptr;
  std::map<HeaderButtonId, PulseButton*> buttons_;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  // The first category group as drawn, and the room below the groups that lets the body
  // scroll by a strip's height when it is shorter than the view.
  QPointer<QWidget> firstGroup_;
  QSpacerItem* bottomRoom_ = nullptr;
  QPointer<PaletteChip> pointed_;
  ChipDragSink* sink_ = nullptr;
  QPointer<QWidget> sinkOwner_;
};

}  // namespace trevalin
