// The console's lines as a model and a painted, scrolling view over it.
//
// The lines live in the run's line store; the widgets read it through `ConsoleLineSource`
// and keep no copy. `ConsoleLineModel::sync()` (called whenever the store says it changed)
// turns the store's growth into row signals: lines trimmed from the front, the last line
// grown (output without a line break), new lines at the end, or a reset after a clear.
// `ConsoleLinesView` wraps long lines at the panel's width between words (the code face is
// monospaced, so a row is a count of characters), scrolls back over every kept line, follows the
// newest line while it is at the bottom, and repaints at most 60 times a second however fast
// lines arrive. A frame repaints only as far right as text stands, before or after it: the
// rest of each row is the bare background in both (a print loop's short lines leave most of
// the panel to be filled again for nothing). What a frame or a new line costs is bounded by the
// rows in sight and the text that arrived, never by a line's length: a long line's row starts
// are kept once walked, a line that grows is walked again from its last row only, and a
// paint starts at the first row in sight.
#pragma once

#include "app/engine/mini_python/term_line.h"

#include <QAbstractListModel>
#include <QColor>
#include <QElapsedTimer>
#include <QAbstractScrollArea>
#include <QFont>
#include <QTimer>

#include <bitset>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace trevalin {

// The colour of a console line of this kind on the panel's dark background.
QColor termLineColor(mini_python::TermLineKind kind);

// Where the row of `text` that starts at `at` ends when a row holds `columns` characters (a
// surrogate pair is one): after the last space that fits, so a word stays whole; the spaces
// at a break hang at the end of their row, out of sight; only a word longer than a row is cut,
// where the row is full. The next row starts where this one ends.
std::size_t consoleRowEnd(const std::u16string& text, std::size_t at, int columns);

// What the console widgets need of the line store.
class ConsoleLineSource {
 public:
  virtual ~ConsoleLineSource() = default;
  virtual std::size_t lineCount() const = 0;
  virtual const mini_python::TermLine& lineAt(std::size_t index) const = 0;
  // How many lines left the front (the store keeps only the newest) since the last clear.
  virtual std::uint64_t droppedLines() const = 0;
  // Grows by one on every clear of the store.
  virtual std::uint64_t clearCount() const = 0;
};

class ConsoleLineModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { KindRole = Qt::UserRole + 1 };

  explicit ConsoleLineModel(const ConsoleLineSource& source, QObject* parent = nullptr);

  // Brings the rows in line with the source and signals what changed.
  void sync();

  const ConsoleLineSource& source() const { return source_; }
  // The line of `row` (rows and the source's lines agree after sync()).
  const mini_python::TermLine& lineAt(int row) const { return source_.lineAt(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the text; ForegroundRole: the colour of its kind; KindRole: the kind.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const ConsoleLineSource& source_;
  int rows_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t clears_ = 0;
  std::size_t lastLength_ = 0;  // of the last row, to see an open line grow
};

class ConsoleLinesView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kPadding = 4;
  static constexpr int kLineGap = 2;
  static constexpr int kFrameIntervalMs = 16;  // at most ~60 repaints a second

  explicit ConsoleLinesView(ConsoleLineModel& model, QWidget* parent = nullptr);

  // Rows of text as wrapped at the current width: in all, and of one line.
  std::uint64_t wrappedRowCount() const;
  int wrappedRowsOf(int line) const;
  // Characters per row at the current width.
  int columns() const { return columns_; }
  int lineHeight() const { return lineHeight_; }
  // The height the lines take when wrapped `width` wide, padding included, but no more than
  // `limit` (a narrow panel's terminal is as tall as its lines, up to its limit).
  int contentHeightUpTo(int width, int limit) const;
  // The code face the lines are drawn in.
  const QFont& textFont() const { return font_; }
  // True while the view shows the newest line and follows new ones.
  bool followsBottom() const { return follow_; }
  // The first line in sight (its row index in the model); -1 when there is none.
  int firstVisibleLine() const;
  // Whether a model change waits for the next frame.
  bool framePending() const { return frame_.isActive() || gated_; }
  // Where a frame that is due waits for a better moment: `gate(show)` calls `show` when it
  // comes (the run's next sleep, when its steps cost nothing). A frame waits at most
  // kGateWaitMs for it.
  static constexpr int kGateWaitMs = 8;
  void setFrameGate(std::function<void(std::function<void()>)> gate) { gate_ = std::move(gate); }
  std::uint64_t paintCount() const { return paints_; }
  // Code units the row breaking has walked so far (what laying the lines out has cost).
  std::uint64_t walkedUnits() const { return walkedUnits_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void onRowsInserted(int first, int last);
  void onRowsRemoved(int first, int last);
  void onDataChanged(const QModelIndex& from, const QModelIndex& to);
  void rewrapAll();
  // Rows of the line of `row` at the current width.
  int rowsFor(int row) const;
  // Rows of `line` `columns` wide, counted up to `most`.
  int rowsAt(const mini_python::TermLine& line, int columns, int most) const;
  // Where the row after the one at `at` starts (consoleRowEnd, counted in walkedUnits_).
  std::size_t rowEnd(const std::u16string& text, std::size_t at, int columns) const;
  // The row starts of the line of `row` when it takes more than one row at the current width.
  const std::vector<std::size_t>& rowStartsOf(int row) const;
  int columnsFor(int width) const;
  void scheduleFrame();
  void frameDue();
  void applyFrame();
  void updateScrollBar();
  // Calls `row(line, y, at, end)` for each wrapped row of text between `top` and `bottom` (in
  // the viewport), `at` and `end` the row's code units in its line.
  template <typename Row>
  void forEachRowBetween(int top, int bottom, Row row) const;
  // How far right the row of `units` from `at` to `end` may draw, in the viewport; the whole
  // width when a character's advance is not the face's own.
  int inkRightOf(const std::u16string& units, std::size_t at, std::size_t end) const;
  // How far right the rows now in sight draw.
  int inkRightInSight() const;
  // Repaints the columns that hold text before or after the change (the view's lines or its
  // scroll position changed).
  void updateTextColumns();

  ConsoleLineModel& model_;
  QFont font_;
  int lineHeight_ = 0;
  double charWidth_ = 1;
  int columns_ = 1;
  // Wrapped row at which each line starts, counted from a base that moves up as lines leave
  // the front, and the row after the last line.
  std::deque<std::uint64_t> starts_;
  std::uint64_t end_ = 0;
  bool follow_ = true;
  bool adjusting_ = false;  // our own scroll bar changes do not unfollow
  QTimer frame_;
  std::uint64_t paints_ = 0;
  std::function<void(std::function<void()>)> gate_;
  bool gated_ = false;
  QTimer gateWait_;
  QElapsedTimer lastFrame_;
  // Latin-1 characters the face draws one advance wide.
  std::bitset<256> plain_;
  // Everything right of this (in the viewport) shows the bare background.
  int inkRight_ = INT_MAX;
  // The row starts of long lines, by line (counted from the first line since the last
  // relayout: `removedLines_` + its row), and the length they were walked at. A page shows
  // few lines; past kKeptLines the kept starts are dropped and walked again when needed.
  struct LineRows {
    std::size_t length = 0;
    std::vector<std::size_t> starts;
  };
  static constexpr std::size_t kKeptLines = 256;
  mutable std::unordered_map<std::uint64_t, LineRows> lineRows_;
  std::uint64_t removedLines_ = 0;
  mutable std::uint64_t walkedUnits_ = 0;
};

}  // namespace trevalin
