// The console's model and view over a line store: rows follow appends, trims, an open line
// and clears; long lines wrap at the width; the view scrolls back over kept lines and keeps
// them in place while older ones are trimmed; repaints are coalesced; each line is drawn in the
// colour of its kind; the pixels a run of partial repaints leaves equal a full repaint.
#include "app/widgets/console/console_lines_view.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <deque>
#include <iterator>
#include <functional>

#include "tests/widgets/pixel_probes.h"

namespace trevalin::testing {
namespace {

using mini_python::TermLine;
using mini_python::TermLineKind;

// A line store keeping the newest `bound` lines, like the run's.
struct LineStore : ConsoleLineSource {
  std::deque<TermLine> lines;
  std::uint64_t dropped = 0;
  std::uint64_t clears = 0;
  std::size_t bound = 20'000;

  std::size_t lineCount() const override { return lines.size(); }
  const TermLine& lineAt(std::size_t i) const override { return lines[i]; }
  std::uint64_t droppedLines() const override { return dropped; }
  std::uint64_t clearCount() const override { return clears; }

  void add(std::u16string text, TermLineKind kind = TermLineKind::output) {
    lines.push_back({std::move(text), kind});
    while (lines.size() > bound) {
      lines.pop_front();
      ++dropped;
    }
  }
  void clear() {
    lines.clear();
    dropped = 0;
    ++clears;
  }
};

// Rows (in image pixels) holding at least one pixel close to `color`.
int rowsWithColor(const QImage& image, const QColor& color) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) < 24 && std::abs(c.green() - color.green()) < 24 &&
          std::abs(c.blue() - color.blue()) < 24) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

std::u16string numbered(int i) { return u"línea " + QString::number(i).toStdU16String(); }

TEST(ConsoleLineModel, RowsFollowAppendsTrimsAnOpenLineAndClears) {
  LineStore store;
  store.bound = 3;
  ConsoleLineModel model(store);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  store.add(u"uno");
  store.add(u"dos", TermLineKind::error);
  model.sync();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "dos");
  EXPECT_EQ(model.data(model.index(1), ConsoleLineModel::KindRole).toInt(), static_cast<int>(TermLineKind::error));

  store.lines.back().text += u" y tres";  // output without a line break extends the last line
  model.sync();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model.data(model.index(1)).toString(), "dos y tres");

  for (int i = 0; i < 4; ++i) store.add(numbered(i));  // five more through a bound of three
  model.sync();
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(model.data(model.index(0)).toString(), "línea 1");
  EXPECT_EQ(model.data(model.index(2)).toString(), "línea 3");

  model.sync();  // nothing new: no signal
  EXPECT_EQ(inserted.count(), 2);
  EXPECT_EQ(changed.count(), 1);

  store.clear();
  store.add(u"de nuevo");
  model.sync();
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(model.rowCount(), 1);
}

TEST(ConsoleLinesView, WrapsLongLinesAtTheWidthWithoutSplittingACharacter) {
  LineStore store;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(300, 200);
  view.show();
  const int cols = view.columns();
  ASSERT_GT(cols, 5);
  store.add(u"corta");
  store.add(std::u16string(static_cast<std::size_t>(3 * cols + 1), u'x'));
  // A surrogate pair is one character: `cols` of them fill exactly one row.
  std::u16string emoji;
  for (int i = 0; i < cols; ++i) emoji += u"\U0001F600";
  store.add(emoji);
  store.add(u"");
  model.sync();
  EXPECT_EQ(view.wrappedRowsOf(0), 1);
  EXPECT_EQ(view.wrappedRowsOf(1), 4);
  EXPECT_EQ(view.wrappedRowsOf(2), 1);
  EXPECT_EQ(view.wrappedRowsOf(3), 1);  // an empty line still takes its row
  EXPECT_EQ(view.wrappedRowCount(), 7u);

  view.resize(600, 200);  // twice as wide: the long line takes two rows
  EXPECT_EQ(view.columns() >= 2 * cols, true);
  EXPECT_EQ(view.wrappedRowsOf(1), (3 * cols + 1 + view.columns() - 1) / view.columns());
}

// The view applies new lines on its next frame; a loaded machine serves that timer late, so
// wait for the frame itself rather than for a fixed time.
bool frameApplied(const ConsoleLinesView& view) {
  const bool applied = QTest::qWaitFor([&] { return !view.framePending(); }, 5000);
  QCoreApplication::processEvents();
  return applied;
}

// The rows of `text` as the view breaks it `columns` wide.
std::vector<std::u16string> rowsOf(const std::u16string& text, int columns) {
  std::vector<std::u16string> rows;
  std::size_t at = 0;
  do {
    const std::size_t end = consoleRowEnd(text, at, columns);
    rows.push_back(text.substr(at, end - at));
    at = end;
  } while (at < text.size());
  return rows;
}

// What a refresh costs is what is in sight: a line tens of thousands of characters long that
// grows by a word, a repaint at its end, and one scrolled into its middle walk a few pages of
// rows, not the line.
TEST(ConsoleLinesView, ARefreshWalksTheRowsInSightNotTheWholeLine) {
  LineStore store;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(300, 200);
  view.show();
  std::u16string words;
  while (words.size() < 32'768) words += u"palabra ";
  store.add(u"antes");
  store.add(words);
  model.sync();
  ASSERT_TRUE(frameApplied(view));
  view.viewport()->repaint();
  const int rowsInSight = view.viewport()->height() / view.lineHeight() + 1;
  // Two pages of rows: the page in sight, and the ink measured before and after a change.
  const std::uint64_t bound = 2 * static_cast<std::uint64_t>(rowsInSight + 2) * static_cast<std::uint64_t>(view.columns());
  ASSERT_LT(bound * 8, words.size());

  const auto walkedBy = [&](const std::function<void()>& refresh) {
    const std::uint64_t before = view.walkedUnits();
    refresh();
    return view.walkedUnits() - before;
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(walkedBy([&] {
                store.lines.back().text += u"más ";
                model.sync();
                ASSERT_TRUE(frameApplied(view));
                view.viewport()->repaint();
              }),
              bound)
        << "growth " << i;
  }
  EXPECT_EQ(view.wrappedRowsOf(1), static_cast<int>(rowsOf(store.lines.back().text, view.columns()).size()));
  EXPECT_LE(walkedBy([&] { view.viewport()->repaint(); }), bound) << "repaint at the end";
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
  EXPECT_LE(walkedBy([&] { view.viewport()->repaint(); }), bound) << "repaint in the middle";
  EXPECT_LE(view.contentHeightUpTo(300, 180), 180);
  EXPECT_LE(walkedBy([&] { view.contentHeightUpTo(300, 180); }), bound) << "height of a narrow page";
}

TEST(ConsoleRows, BreakBetweenWordsAndCutOnlyAWordLongerThanARow) {
  const struct {
    const char16_t* text;
    int columns;
    std::vector<std::u16string> rows;
  } cases[] = {
      {u"la lista tiene 3 cosas", 12, {u"la lista ", u"tiene 3 ", u"cosas"}},
      {u"revisa el bloque", 4, {u"revi", u"sa ", u"el ", u"bloq", u"ue"}},  // words longer than the row
      {u"Se detuvo", 6, {u"Se ", u"detuvo"}},
      {u"justo aquí", 5, {u"justo ", u"aquí"}},  // the space at the break hangs at the row's end
      {u"a    b", 3, {u"a    ", u"b"}},           // and so does a run of them
      {u"   sangría", 6, {u"   ", u"sangrí", u"a"}},
      {u"🐢🐢 🐢🐢", 2, {u"🐢🐢 ", u"🐢🐢"}},         // a surrogate pair is one character
      {u"", 5, {u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString());
    EXPECT_EQ(rowsOf(c.text, c.columns), c.rows);
  }
}

TEST(ConsoleLinesView, AWrappedLineKeepsItsWordsWholeOnScreen) {
  LineStore store;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(300, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const int columns = view.columns();
  ASSERT_GT(columns, 8);
  // "ab", then a word that would straddle the edge in a cut by characters, then "gh".
  const std::u16string word(static_cast<std::size_t>(columns - 2), u'c');
  store.add(u"ab " + word + u" gh");
  model.sync();
  ASSERT_TRUE(frameApplied(view));
  EXPECT_EQ(view.wrappedRowsOf(0), 3);
  EXPECT_EQ(view.wrappedRowCount(), 3u);

  // The first row holds "ab" alone: no ink beyond its third character.
  const QImage image = view.viewport()->grab().toImage();
  const double scale = image.width() / static_cast<double>(view.viewport()->width());
  const double charWidth = QFontMetricsF(view.textFont()).horizontalAdvance(QLatin1Char('M'));
  const int rowBottom = static_cast<int>((ConsoleLinesView::kPadding + view.lineHeight()) * scale) - 1;
  const int fromX = static_cast<int>(std::ceil((ConsoleLinesView::kPadding + 3 * charWidth) * scale)) + 1;
  int inkBeyond = 0;
  for (int y = static_cast<int>(ConsoleLinesView::kPadding * scale); y < rowBottom; ++y)
    for (int x = fromX; x < image.width(); ++x)
      if (image.pixelColor(x, y).lightness() > 128) ++inkBeyond;
  EXPECT_EQ(inkBeyond, 0) << "the next word was cut onto the first row";
}

// A store like the run's: past its bound, lines leave from behind a first line that counts
// them (whose text changes with the count); the first drop counts as a clear.
struct CountingStore : LineStore {
  void add(std::u16string text) {
    lines.push_back({std::move(text), TermLineKind::output});
    if (lines.size() <= bound + (dropped > 0 ? 1 : 0)) return;
    if (dropped == 0) {
      ++clears;
      lines.push_front({});
    }
    lines.erase(lines.begin() + 1);
    ++dropped;
    lines.front() = {u"— la consola guarda las últimas líneas: se descartaron " + QString::number(dropped).toStdU16String() +
                         u" anteriores —",
                     TermLineKind::info};
  }
};

TEST(ConsoleLinesView, AFirstLineCountingTheDroppedOnesKeepsItsOwnRowsAsLinesLeaveBehindIt) {
  CountingStore store;
  store.bound = 20;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(260, 200);
  view.show();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 15; ++i) store.add(numbered(round * 15 + i));
    model.sync();
    const int firstRows = static_cast<int>(rowsOf(store.lines.front().text, view.columns()).size());
    if (round == 0) {
      EXPECT_EQ(store.dropped, 0u);
      continue;
    }
    ASSERT_GT(firstRows, 1);  // the count's line wraps at this width
    EXPECT_EQ(view.wrappedRowsOf(0), firstRows);
    EXPECT_EQ(view.wrappedRowCount(), static_cast<std::uint64_t>(firstRows + 20));
  }
}

TEST(ConsoleLinesView, ScrollsBackOverEveryKeptLineAndHoldsItWhileOlderOnesAreTrimmed) {
  LineStore store;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(400, 200);
  view.show();
  for (int i = 0; i < 20'000; ++i) store.add(numbered(i));
  model.sync();
  ASSERT_TRUE(frameApplied(view));
  EXPECT_TRUE(view.followsBottom());
  EXPECT_GT(view.firstVisibleLine(), 19'000);

  view.verticalScrollBar()->setValue(0);  // back to the oldest kept line
  EXPECT_FALSE(view.followsBottom());
  EXPECT_EQ(view.firstVisibleLine(), 0);

  view.verticalScrollBar()->setValue(view.lineHeight() * 5000 + ConsoleLinesView::kPadding);
  const int seen = view.firstVisibleLine();
  const QString seenText = model.data(model.index(seen)).toString();
  for (int i = 20'000; i < 20'100; ++i) store.add(numbered(i));
  model.sync();
  ASSERT_TRUE(frameApplied(view));
  EXPECT_FALSE(view.followsBottom());
  EXPECT_EQ(model.data(model.index(view.firstVisibleLine())).toString(), seenText);

  // Back at the bottom, it follows again.
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  store.add(u"la última");
  model.sync();
  ASSERT_TRUE(frameApplied(view));
  EXPECT_TRUE(view.followsBottom());
  EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

TEST(ConsoleLinesView, DraggingWithTheMouseScrollsBackAndTheBottomFollowsAgain) {
  LineStore store;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(400, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  for (int i = 0; i < 500; ++i) store.add(numbered(i));
  model.sync();
  ASSERT_TRUE(frameApplied(view));
  QScrollBar* bar = view.verticalScrollBar();
  const int bottom = bar->value();
  ASSERT_EQ(bottom, bar->maximum());

  // Pulling the lines down shows older ones, as a finger would.
  QWindow* window = view.windowHandle();
  const QPoint from = view.viewport()->mapTo(&view, QPoint(200, 40));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 6; ++step) QTest::mouseMove(window, from + QPoint(0, 120 * step / 6));
  QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 120));
  EXPECT_EQ(bar->value(), bottom - 120);
  EXPECT_FALSE(view.followsBottom());

  QTest::mousePress(window, Qt::LeftButton, {}, from + QPoint(0, 120));
  for (int step = 1; step <= 6; ++step) QTest::mouseMove(window, from + QPoint(0, 120 - 200 * step / 6));
  QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, -80));
  EXPECT_EQ(bar->value(), bar->maximum());
  store.add(u"la última");
  model.sync();
  ASSERT_TRUE(frameApplied(view));
  EXPECT_TRUE(view.followsBottom());
}

TEST(ConsoleLinesView, DrawsTheNewestLinesInTheColourOfTheirKind) {
  LineStore store;
  for (int i = 0; i < 200; ++i) store.add(u"línea vieja");
  store.add(u"ZeroDivisionError: división entre cero", TermLineKind::error);
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.setFixedSize(360, 120);
  const QColor red = termLineColor(TermLineKind::error);
  const QImage image = renderWidget(view);
  EXPECT_GT(rowsWithColor(image, red), 4);  // the newest line is in sight, in red
  EXPECT_GT(rowsWithColor(image, Qt::white), 4);

  store.clear();  // without the error line nothing is red
  for (int i = 0; i < 200; ++i) store.add(u"línea vieja");
  model.sync();
  EXPECT_EQ(rowsWithColor(renderWidget(view), red), 0);
}

TEST(ConsoleLinesView, CoalescesRepaintsToAtMostSixtyASecond) {
  LineStore store;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(400, 200);
  view.show();
  QTest::qWait(50);
  const std::uint64_t before = view.paintCount();
  QElapsedTimer clock;
  clock.start();
  int added = 0;
  while (clock.elapsed() < 300) {  // lines as fast as they come, the event loop turning between
    for (int i = 0; i < 50; ++i) store.add(numbered(added++));
    model.sync();
    QCoreApplication::processEvents();
  }
  QTest::qWait(ConsoleLinesView::kFrameIntervalMs * 3);
  const std::uint64_t paints = view.paintCount() - before;
  EXPECT_GE(paints, 2u);
  EXPECT_LE(paints, static_cast<std::uint64_t>(clock.elapsed() / ConsoleLinesView::kFrameIntervalMs + 2));
  EXPECT_GT(added, 1000);
}

// A frame that is due waits at the gate (the run's next sleep) and is drawn when the gate
// opens, or after kGateWaitMs when it never does.
TEST(ConsoleLinesView, ADueFrameWaitsForItsGateAtMostAShortWhile) {
  LineStore store;
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(400, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  std::function<void()> open;
  int asked = 0;
  view.setFrameGate([&](std::function<void()> show) {
    ++asked;
    open = std::move(show);
  });
  store.add(u"primera");
  model.sync();
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 5000));
  const std::uint64_t paints = view.paintCount();
  store.add(u"segunda");  // a change while the frame waits asks no second time
  model.sync();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.framePending());
  EXPECT_EQ(view.paintCount(), paints);
  open();
  EXPECT_FALSE(view.framePending());
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.paintCount() > paints; }, 5000));
  EXPECT_EQ(asked, 1);

  // A gate that never opens: the frame comes all the same.
  store.add(u"tercera");
  model.sync();
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 2; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view.framePending(); }, ConsoleLinesView::kGateWaitMs * 20));
  open();  // opened late: nothing more to do
  EXPECT_FALSE(view.framePending());
}

// What the window shows of the view: the pixels its paints left, not a fresh paint.
QImage shownPixels(ConsoleLinesView& view) {
  const QImage window = view.screen()->grabWindow(view.winId()).toImage();
  const QRect area(view.viewport()->mapTo(&view, QPoint(0, 0)), view.viewport()->size());
  return window.copy(area).convertToFormat(QImage::Format_RGB32);
}

QImage fullRepaint(ConsoleLinesView& view) {
  return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Widest area a paint of the viewport covered.
struct PaintAreas : QObject {
  int widest = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) widest = std::max(widest, static_cast<QPaintEvent*>(event)->rect().width());
    return false;
  }
};

TEST(ConsoleLinesView, FramesRepaintedInPartsShowWhatAFullRepaintShows) {
  LineStore store;
  store.bound = 300;  // full from the first step: later lines push old ones out at once
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.resize(400, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  PaintAreas areas;
  view.viewport()->installEventFilter(&areas);
  const int columns = view.columns();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"short lines", [&] { for (int i = 0; i < 300; ++i) store.add(numbered(i)); }},
      {"a line that wraps", [&] { store.add(std::u16string(static_cast<std::size_t>(2 * columns + 3), u'W')); }},
      {"short lines push it out of sight, a picture taken before their frame", [&] {
         for (int i = 0; i < 30; ++i) store.add(numbered(i));
         model.sync();
         fullRepaint(view);  // paints the new lines, but not into the window
       }},
      {"an open line grows", [&] { store.lines.back().text += u" y más"; }},
      {"a line past the plain characters", [&] { store.add(u"tab\tañadido 🐢 →", TermLineKind::error); }},
      {"short lines again", [&] { for (int i = 0; i < 40; ++i) store.add(numbered(i), TermLineKind::echoInput); }},
      {"scrolled back, then more lines", [&] {
         view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 5 * view.lineHeight() - 3);
         for (int i = 0; i < 20; ++i) store.add(std::u16string(static_cast<std::size_t>(i), u'x'));
       }},
      {"scrolled to a long line", [&] { view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() - 40 * view.lineHeight()); }},
      {"back at the bottom", [&] { view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum()); }},
      {"cleared, a few lines", [&] {
         store.clear();
         store.add(u"uno");
         store.add(u"dos", TermLineKind::info);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    areas.widest = 0;
    step.change();
    model.sync();
    ASSERT_TRUE(frameApplied(view));
    QTest::qWait(ConsoleLinesView::kFrameIntervalMs);
    EXPECT_EQ(shownPixels(view), fullRepaint(view));
  }
  // The frames above did repaint in parts: short lines leave most of the width alone (once
  // the scroll bar is in and the width stays).
  for (int round = 0; round < 2; ++round) {
    areas.widest = 0;
    for (int i = 0; i < 50; ++i) store.add(numbered(i));
    model.sync();
    ASSERT_TRUE(frameApplied(view));
    QTest::qWait(ConsoleLinesView::kFrameIntervalMs);
  }
  EXPECT_GT(areas.widest, 0);
  EXPECT_LT(areas.widest, view.viewport()->width() / 2);
  EXPECT_EQ(shownPixels(view), fullRepaint(view));
}

// The view fills its background row by row as it draws plain text; glyphs that reach into the
// rows next to theirs (accents above, descenders and low marks below) must still show as they
// do over a background filled whole before any text.
TEST(ConsoleLinesView, RowByRowBackgroundDrawsWhatAWholeFillThenTheTextDraws) {
  const std::u16string texts[] = {u"ÁÉÍÓÚÑ gjpqy ¿ñ?", u"___ ÂÊÎÔÛ ÄÖÜ ç ¸¨´", u"yyy ggg ÇÇÇ ___", u"ÅÅÅ ||| ÿÿÿ", u""};
  const TermLineKind kinds[] = {TermLineKind::output, TermLineKind::error, TermLineKind::echoInput,
                                TermLineKind::info, TermLineKind::output};
  LineStore store;
  for (std::size_t i = 0; i < std::size(texts); ++i) store.add(texts[i], kinds[i]);
  ConsoleLineModel model(store);
  ConsoleLinesView view(model);
  view.setFixedSize(360, 140);
  // Every character is one the face draws one advance wide, so the view draws row by row.
  const QFontMetricsF metrics(view.textFont());
  for (const std::u16string& text : texts) {
    for (char16_t c : text) {
      ASSERT_TRUE(metrics.inFont(QChar(c)) && metrics.horizontalAdvance(QChar(c)) == metrics.horizontalAdvance(QLatin1Char('M')))
          << static_cast<int>(c);
    }
  }
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const QImage drawn = renderWidget(view, ratio);
    const QImage expected = renderWith(view.size(), [&](QPainter& p) {
      p.fillRect(QRect(QPoint(0, 0), view.size()), QColor(0xFF272822));
      p.setFont(view.textFont());
      for (std::size_t i = 0; i < std::size(texts); ++i) {
        p.setPen(termLineColor(kinds[i]));
        const double top = ConsoleLinesView::kPadding + static_cast<double>(i) * view.lineHeight();
        p.drawText(QPointF(ConsoleLinesView::kPadding, top + metrics.ascent() + ConsoleLinesView::kLineGap / 2.0),
                   QString::fromStdU16String(texts[i]));
      }
    }, ratio);
    EXPECT_EQ(drawn, expected);
  }
}

}  // namespace
}  // namespace trevalin::testing
