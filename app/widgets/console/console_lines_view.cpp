#include "app/widgets/console/console_lines_view.h"

#include <QBackingStore>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/theme.h"
#include "app/widgets/drag_scroller.h"
#include "app/widgets/scroll_bars.h"

namespace trevalin {
namespace {

const QColor kBackground = QColor::fromRgba(kConsolePanelColor);

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isSpace(char16_t c) { return c == u' ' || c == u'\t'; }

QString toQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QColor whiteAt(double opacity) {
  QColor c(Qt::white);
  c.setAlphaF(static_cast<float>(opacity));
  return c;
}

}  // namespace

QColor termLineColor(mini_python::TermLineKind kind) {
  switch (kind) {
    case mini_python::TermLineKind::output: return Qt::white;
    case mini_python::TermLineKind::echoInput: return whiteAt(0.54);
    case mini_python::TermLineKind::error: return QColor(0xFFFF6B6B);
    case mini_python::TermLineKind::info: return whiteAt(0.38);
  }
  return Qt::white;
}

std::size_t consoleRowEnd(const std::u16string& text, std::size_t at, int columns) {
  const std::size_t size = text.size();
  std::size_t end = at;
  for (int chars = 0; end < size && chars < columns; ++chars) {
    ++end;
    if (end < size && isLowSurrogate(text[end])) ++end;
  }
  if (end >= size) return size;
  if (isSpace(text[end])) {
    while (end < size && isSpace(text[end])) ++end;
    return end;
  }
  std::size_t wordStart = end;
  while (wordStart > at && !isSpace(text[wordStart - 1])) --wordStart;
  return wordStart > at ? wordStart : end;
}

// ---- ConsoleLineModel ---------------------------------------------------------------------

ConsoleLineModel::ConsoleLineModel(const ConsoleLineSource& source, QObject* parent)
    : QAbstractListModel(parent), source_(source) {
  rows_ = static_cast<int>(source_.lineCount());
  dropped_ = source_.droppedLines();
  clears_ = source_.clearCount();
  lastLength_ = rows_ > 0 ? source_.lineAt(source_.lineCount() - 1).text.size() : 0;
}

void ConsoleLineModel::sync() {
  const std::size_t count = source_.lineCount();
  const std::uint64_t dropped = source_.droppedLines();
  // A clear, or a store that shrank in a way growth cannot explain, starts over.
  if (source_.clearCount() != clears_ || dropped < dropped_) {
    beginResetModel();
    clears_ = source_.clearCount();
    dropped_ = dropped;
    rows_ = static_cast<int>(count);
    lastLength_ = count > 0 ? source_.lineAt(count - 1).text.size() : 0;
    endResetModel();
    return;
  }
  if (dropped > dropped_) {
    // Lines that came and went between two syncs were never rows.
    const int gone = static_cast<int>(std::min<std::uint64_t>(dropped - dropped_, static_cast<std::uint64_t>(rows_)));
    dropped_ = dropped;
    if (gone > 0) {
      beginRemoveRows(QModelIndex(), 0, gone - 1);
      rows_ -= gone;
      endRemoveRows();
    }
  }
  if (static_cast<std::size_t>(rows_) > count) {
    beginResetModel();
    rows_ = static_cast<int>(count);
    lastLength_ = count > 0 ? source_.lineAt(count - 1).text.size() : 0;
    endResetModel();
    return;
  }
  // The last row we had may have grown (output that did not end its line).
  if (rows_ > 0 && source_.lineAt(static_cast<std::size_t>(rows_ - 1)).text.size() != lastLength_) {
    const QModelIndex last = index(rows_ - 1);
    Q_EMIT dataChanged(last, last);
  }
  if (count > static_cast<std::size_t>(rows_)) {
    beginInsertRows(QModelIndex(), rows_, static_cast<int>(count) - 1);
    rows_ = static_cast<int>(count);
    endInsertRows();
  }
  lastLength_ = count > 0 ? source_.lineAt(count - 1).text.size() : 0;
}

int ConsoleLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant ConsoleLineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || static_cast<std::size_t>(index.row()) >= source_.lineCount())
    return {};
  const mini_python::TermLine& line = lineAt(index.row());
  switch (role) {
    case Qt::DisplayRole: return toQString(line.text);
    case Qt::ForegroundRole: return termLineColor(line.kind);
    case KindRole: return static_cast<int>(line.kind);
    default: return {};
  }
}

// ---- ConsoleLinesView --------------------------------------------------------------------------

ConsoleLinesView::ConsoleLinesView(ConsoleLineModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), font_(monoStyle().font()) {
  setObjectName("consoleView");
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  styleScrollBars(this, kBackground);
  scrollByDragging(this);
  const QFontMetricsF metrics(font_);
  lineHeight_ = static_cast<int>(std::ceil(metrics.height())) + kLineGap;
  charWidth_ = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
  for (char16_t c = 0x20; c < 0x100; ++c) {
    if (c >= 0x7F && c < 0xA0) continue;
    plain_[c] = metrics.inFont(QChar(c)) && metrics.horizontalAdvance(QChar(c)) == charWidth_;
  }
  frame_.setSingleShot(true);
  frame_.setInterval(kFrameIntervalMs);
  frame_.setTimerType(Qt::PreciseTimer);
  connect(&frame_, &QTimer::timeout, this, &ConsoleLinesView::frameDue);
  gateWait_.setSingleShot(true);
  gateWait_.setInterval(kGateWaitMs);
  gateWait_.setTimerType(Qt::PreciseTimer);
  connect(&gateWait_, &QTimer::timeout, this, &ConsoleLinesView::applyFrame);
  connect(&model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { onRowsInserted(first, last); });
  connect(&model_, &QAbstractItemModel::rowsRemoved, this,
          [this](const QModelIndex&, int first, int last) { onRowsRemoved(first, last); });
  connect(&model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex& to) { onDataChanged(from, to); });
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
    follow_ = true;
    rewrapAll();
    scheduleFrame();
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!adjusting_) follow_ = value >= verticalScrollBar()->maximum();
  });
  rewrapAll();
}

std::size_t ConsoleLinesView::rowEnd(const std::u16string& text, std::size_t at, int columns) const {
  const std::size_t end = consoleRowEnd(text, at, columns);
  walkedUnits_ += end - at;
  return end;
}

const std::vector<std::size_t>& ConsoleLinesView::rowStartsOf(int row) const {
  const std::u16string& text = model_.lineAt(row).text;
  const std::uint64_t key = removedLines_ + static_cast<std::uint64_t>(row);
  auto found = lineRows_.find(key);
  if (found == lineRows_.end() || found->second.length > text.size()) {
    if (lineRows_.size() >= kKeptLines) lineRows_.clear();
    found = lineRows_.insert_or_assign(key, LineRows{0, {0}}).first;
  }
  LineRows& rows = found->second;
  if (rows.length != text.size()) {
    // Text only ever grows at the end of a line, and a row other than the last ends where it
    // ends whatever follows: the walk goes on from the start of the last row.
    for (std::size_t at = rows.starts.back();;) {
      at = rowEnd(text, at, columns_);
      if (at >= text.size()) break;
      rows.starts.push_back(at);
    }
    rows.length = text.size();
  }
  return rows.starts;
}

int ConsoleLinesView::rowsFor(int row) const {
  const mini_python::TermLine& line = model_.lineAt(row);
  // A line no longer in code units than a row fits in one row, whatever its characters.
  if (line.text.size() <= static_cast<std::size_t>(columns_)) return 1;
  return static_cast<int>(std::min<std::size_t>(rowStartsOf(row).size(), INT_MAX));
}

int ConsoleLinesView::rowsAt(const mini_python::TermLine& line, int columns, int most) const {
  if (line.text.size() <= static_cast<std::size_t>(columns)) return 1;
  int rows = 0;
  for (std::size_t at = 0; at < line.text.size() && rows < most; ++rows) at = rowEnd(line.text, at, columns);
  return std::max(1, rows);
}

int ConsoleLinesView::columnsFor(int width) const {
  return std::max(1, static_cast<int>(std::floor((width - 2 * kPadding) / charWidth_)));
}

int ConsoleLinesView::contentHeightUpTo(int width, int limit) const {
  const int columns = columnsFor(width);
  qint64 height = 2 * kPadding;
  for (int row = 0; row < model_.rowCount() && height < limit; ++row) {
    const auto most = static_cast<int>(std::min<qint64>((limit - height) / std::max(1, lineHeight_) + 1, INT_MAX));
    height += static_cast<qint64>(rowsAt(model_.lineAt(row), columns, most)) * lineHeight_;
  }
  return static_cast<int>(std::min<qint64>(height, limit));
}

void ConsoleLinesView::rewrapAll() {
  columns_ = columnsFor(viewport()->width());
  lineRows_.clear();
  removedLines_ = 0;
  starts_.clear();
  end_ = 0;
  for (int row = 0; row < model_.rowCount(); ++row) {
    starts_.push_back(end_);
    end_ += static_cast<std::uint64_t>(rowsFor(row));
  }
  updateScrollBar();
  viewport()->update();
}

void ConsoleLinesView::onRowsInserted(int first, int last) {
  if (first != static_cast<int>(starts_.size())) {  // only growth at the end is incremental
    rewrapAll();
    return;
  }
  for (int row = first; row <= last; ++row) {
    starts_.push_back(end_);
    end_ += static_cast<std::uint64_t>(rowsFor(row));
  }
  scheduleFrame();
}

void ConsoleLinesView::onRowsRemoved(int first, int last) {
  const int count = last - first + 1;
  if (first != 0 || count > static_cast<int>(starts_.size())) {
    rewrapAll();
    return;
  }
  const std::uint64_t base = starts_.front();
  starts_.erase(starts_.begin(), starts_.begin() + count);
  removedLines_ += static_cast<std::uint64_t>(count);
  // The first line may be one that changed in place (below): walked afresh.
  lineRows_.erase(removedLines_);
  qint64 removedRows = 0;
  if (starts_.empty()) {
    removedRows = static_cast<qint64>(end_ - base);
    end_ = 0;
  } else {
    // The first line is measured again: a store that keeps a first line of its own (the
    // count of dropped lines) takes lines from behind it, so the rows leaving the front were
    // not all the lines that left, and that line's text changed with its count.
    const std::uint64_t next = starts_.size() > 1 ? starts_[1] : end_;
    const auto firstRows = static_cast<std::uint64_t>(rowsFor(0));
    if (next < firstRows) {
      rewrapAll();
      return;
    }
    starts_.front() = next - firstRows;
    removedRows = static_cast<qint64>(starts_.front()) - static_cast<qint64>(base);
  }
  // Scrolled back, the lines in sight stay in sight as older ones leave above them.
  if (!follow_) {
    adjusting_ = true;
    verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(removedRows * lineHeight_));
    adjusting_ = false;
  }
  scheduleFrame();
}

void ConsoleLinesView::onDataChanged(const QModelIndex& from, const QModelIndex& to) {
  const int last = static_cast<int>(starts_.size()) - 1;
  if (from.row() != last || to.row() != last) {
    rewrapAll();
    return;
  }
  end_ = starts_.back() + static_cast<std::uint64_t>(rowsFor(last));
  scheduleFrame();
}

template <typename Row>
void ConsoleLinesView::forEachRowBetween(int top, int bottom, Row row) const {
  if (starts_.empty()) return;
  const int scroll = verticalScrollBar()->value();
  const std::uint64_t base = starts_.front();
  for (int line = firstVisibleLine(); line >= 0 && line < static_cast<int>(starts_.size()); ++line) {
    const auto i = static_cast<std::size_t>(line);
    const qint64 lineTop = static_cast<qint64>(starts_[i] - base) * lineHeight_ + kPadding - scroll;
    if (lineTop > bottom) break;
    const mini_python::TermLine& text = model_.lineAt(line);
    const std::u16string& units = text.text;
    if (units.size() <= static_cast<std::size_t>(columns_)) {
      if (lineTop + lineHeight_ >= top) row(text, lineTop, std::size_t{0}, units.size());
      continue;
    }
    // A long line from its first row in sight to its last.
    const std::vector<std::size_t>& rowStarts = rowStartsOf(line);
    const qint64 above = std::max<qint64>(0, (top - lineTop) / lineHeight_ - 1);
    for (auto k = static_cast<std::size_t>(above); k < rowStarts.size(); ++k) {
      const qint64 y = lineTop + static_cast<qint64>(k) * lineHeight_;
      if (y > bottom) break;
      const std::size_t end = k + 1 < rowStarts.size() ? rowStarts[k + 1] : units.size();
      if (y + lineHeight_ >= top) row(text, y, rowStarts[k], end);
    }
  }
}

void ConsoleLinesView::scheduleFrame() {
  // A frame waiting at its gate shows this change too.
  if (frame_.isActive() || gated_) return;
  // Frames keep their interval from the last one, not from the change: a frame that waited
  // at its gate does not push the next one a whole interval further.
  const qint64 since = lastFrame_.isValid() ? lastFrame_.elapsed() : kFrameIntervalMs;
  frame_.start(static_cast<int>(std::max<qint64>(0, kFrameIntervalMs - since)));
}

void ConsoleLinesView::frameDue() {
  if (!gate_) return applyFrame();
  if (gated_) return;
  gated_ = true;
  gateWait_.start();
  QPointer<ConsoleLinesView> self(this);
  gate_([self] {
    if (self && self->gated_) self->applyFrame();
  });
}

void ConsoleLinesView::applyFrame() {
  lastFrame_.start();
  gated_ = false;
  gateWait_.stop();
  updateScrollBar();
  updateTextColumns();
}

void ConsoleLinesView::updateTextColumns() {
  const int right = std::max(inkRight_, inkRightInSight());
  if (right >= viewport()->width()) {
    viewport()->update();
  } else {
    viewport()->update(0, 0, right, viewport()->height());
  }
}

int ConsoleLinesView::inkRightOf(const std::u16string& units, std::size_t at, std::size_t end) const {
  for (std::size_t i = at; i < end; ++i)
    if (units[i] >= 0x100 || !plain_[units[i]]) return INT_MAX;
  // Two advances more for glyphs that reach past their own (and the rounding at two device
  // pixels a unit).
  return kPadding + static_cast<int>(std::ceil(static_cast<double>(end - at + 2) * charWidth_)) + 1;
}

int ConsoleLinesView::inkRightInSight() const {
  int right = 0;
  forEachRowBetween(0, viewport()->height(), [&](const mini_python::TermLine& line, qint64, std::size_t at, std::size_t end) {
    right = std::max(right, inkRightOf(line.text, at, end));
  });
  return right;
}

std::uint64_t ConsoleLinesView::wrappedRowCount() const { return starts_.empty() ? 0 : end_ - starts_.front(); }

int ConsoleLinesView::wrappedRowsOf(int line) const {
  if (line < 0 || line >= static_cast<int>(starts_.size())) return 0;
  const auto i = static_cast<std::size_t>(line);
  const std::uint64_t next = i + 1 < starts_.size() ? starts_[i + 1] : end_;
  return static_cast<int>(next - starts_[i]);
}

void ConsoleLinesView::updateScrollBar() {
  const auto content = static_cast<qint64>(wrappedRowCount()) * lineHeight_ + 2 * kPadding;
  const auto maximum = static_cast<int>(std::clamp<qint64>(content - viewport()->height(), 0, INT_MAX));
  adjusting_ = true;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(lineHeight_);
  verticalScrollBar()->setRange(0, maximum);
  if (follow_) verticalScrollBar()->setValue(maximum);
  adjusting_ = false;
}

int ConsoleLinesView::firstVisibleLine() const {
  if (starts_.empty()) return -1;
  const std::uint64_t row =
      static_cast<std::uint64_t>(std::max(0, verticalScrollBar()->value() - kPadding) / lineHeight_) + starts_.front();
  const auto found = std::upper_bound(starts_.begin(), starts_.end(), row);
  return static_cast<int>(std::max<std::ptrdiff_t>(0, (found - starts_.begin()) - 1));
}

void ConsoleLinesView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  rewrapAll();
}

void ConsoleLinesView::scrollContentsBy(int, int) { updateTextColumns(); }

void ConsoleLinesView::paintEvent(QPaintEvent* event) {
  ++paints_;
  QPainter p(viewport());
  const QRect area = event->rect();
  struct Row {
    const mini_python::TermLine* line;
    qint64 y;
    std::size_t at;
    std::size_t end;
  };
  std::vector<Row> rows;
  int right = 0;
  forEachRowBetween(area.top(), area.bottom(), [&](const mini_python::TermLine& line, qint64 y, std::size_t at, std::size_t end) {
    rows.push_back({&line, y, at, end});
    right = std::max(right, inkRightOf(line.text, at, end));
  });
  // Rows of plain characters stay inside their own row and the next: each band of background
  // is filled just ahead of the text drawn over it, while its pixels are still in the cache
  // (a fill of the whole area first, then the text, fetches every pixel from memory twice).
  // Any other row may reach further, so the whole area is filled first.
  const bool banded = right < INT_MAX;
  qint64 filled = area.top();
  const auto fillTo = [&](qint64 y) {
    y = std::min<qint64>(y, static_cast<qint64>(area.bottom()) + 1);
    if (y <= filled) return;
    p.fillRect(QRect(area.left(), static_cast<int>(filled), area.width(), static_cast<int>(y - filled)), kBackground);
    filled = y;
  };
  if (!banded) fillTo(static_cast<qint64>(area.bottom()) + 1);
  p.setFont(font_);
  const QFontMetricsF metrics(font_);
  const double ascent = metrics.ascent() + kLineGap / 2.0;
  for (const Row& row : rows) {
    fillTo(row.y + 2 * static_cast<qint64>(lineHeight_));
    p.setPen(termLineColor(row.line->kind));
    p.drawText(QPointF(kPadding, static_cast<double>(row.y) + ascent),
               QString::fromUtf16(row.line->text.data() + row.at, static_cast<qsizetype>(row.end - row.at)));
  }
  fillTo(static_cast<qint64>(area.bottom()) + 1);
  // What was drawn before stays outside the repainted area: only a paint over all of it
  // leaves nothing but these rows. A paint into a picture of the view (grab, render) leaves
  // the window's pixels as they were.
  QBackingStore* store = viewport()->backingStore();
  const bool onWindow = store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice();
  const QRect before(0, 0, std::min(inkRight_, viewport()->width()), viewport()->height());
  const bool allText = onWindow && QRegion(before).subtracted(event->region()).isEmpty();
  inkRight_ = allText ? right : std::max(inkRight_, right);
}

}  // namespace trevalin
