// The block palette of the workspace and the pictures of blocks it and the program share.
//
// `makeBlockPicture` draws one placed block from its template: the text pieces in the
// category's block style and a hole box per "{n}" (its rendered value, or blank while empty).
// The palette is drawn from its `PaletteSource` on every refresh and keeps nothing of its
// own: a header with the console toggle, the strip of variables the program assigns, and the
// screen's blocks grouped by category. A tap on a palette block appends it to the program; a
// drag carries it to a seam of the program.
#pragma once

#include <QFrame>
#include <QLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/engine/code_engine.h"

class QToolButton;
class QVBoxLayout;

namespace trevalin {

class ScratchBlock;

// What the palette draws, read on every refresh.
class PaletteSource {
 public:
  virtual ~PaletteSource() = default;
  // The blocks the palette offers, in the screen's order.
  virtual const std::vector<BlockDefPtr>& paletteBlocks() const = 0;
  // The program, for the variables it assigns.
  virtual const BlockList& program() const = 0;
  // The console panel shows the turtle view (turtle blocks come first then).
  virtual bool turtleView() const = 0;
  virtual bool secretLevel() const = 0;
  virtual bool consoleVisible() const = 0;
};

// The MIME type of a palette block being dragged; the data is the block's index in the
// palette list, as decimal text.
inline constexpr const char* kPaletteBlockMime = "application/x-trevalin-palette-block";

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

// The palette's groups: the blocks offered (without "tortuga" ones unless the turtle view is
// on), grouped by category in list order within a group; the fixed categories first in their
// order, then the others by name.
std::vector<std::pair<std::string, std::vector<BlockDefPtr>>> groupByCategory(
    const std::vector<BlockDefPtr>& palette, bool turtleView);
// The header label of a category ("salida" → "Salida", an unknown one capitalised).
QString categoryLabel(std::string_view category);
// The distinct names the program assigns (definitions' parameters, assignments, loop
// variables, exception names), sorted by character code.
std::vector<std::string> knownVariables(const BlockList& placed);

// A palette block: a tap appends it, a drag carries its palette index.
class PaletteChip : public QWidget {
  Q_OBJECT
 public:
  PaletteChip(BlockDefPtr def, int paletteIndex, std::function<void(const BlockDefPtr&)> onTap,
              QWidget* parent = nullptr);
  const BlockDefPtr& def() const { return def_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  BlockDefPtr def_;
  int paletteIndex_;
  std::function<void(const BlockDefPtr&)> onTap_;
  QPoint pressedAt_;
  bool pressed_ = false;
};

class BlockPalette : public QFrame {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void(const BlockDefPtr&)> append;
    std::function<void()> toggleConsole;
  };
  BlockPalette(const PaletteSource& source, Actions actions, QWidget* parent = nullptr);

  // Draws the palette again from the source.
  void refresh();

  QList<PaletteChip*> chips() const;
  // The category headers as shown, top to bottom.
  QStringList groupLabels() const;
  // The variable chips' names, as shown.
  QStringList variableNames() const;
  QToolButton* terminalButton() const { return terminal_; }

 private:
  const PaletteSource& source_;
  Actions actions_;
  QToolButton* terminal_;
  QWidget* body_;
  QVBoxLayout* bodyLayout_;
};

}  // namespace trevalin
