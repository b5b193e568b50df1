// The data panel as drawn: the empty text, a panel of sliders and monitors only, pixels of a
// rendered line chart and histogram, a slider dragged with the pointer, and both exports
// saved through the file dialog.
#include "app/widgets/world/data_panel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <limits>

#include "app/services/service_ports.h"
#include "app/widgets/world/chart_layout.h"
#include "tests/fakes/fake_host_ports.h"
#include "tests/fakes/fake_scheduler.h"
#include "widgets/paint_work_probe.h"
#include "widgets/pixel_probes.h"
#include "tests/widgets/drag_lists.h"
#include "tests/widgets/scroll_bar_probe.h"

namespace trevalin {
namespace {

using mini_python::RunWorld;

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DataPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicePorts ports;
    ports.clock = std::make_shared<fakes::FakeClock>();
    dialogs = std::make_shared<fakes::FakeFileDialogs>();
    ports.fileDialogs = dialogs;
    Services::install(ports);
    folder = std::filesystem::temp_directory_path() / ("trevalin_data_panel_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::unique_ptr<DataPanel> panel(const std::shared_ptr<RunWorld>& world) {
    NoticeTarget notices{[] { return true; }, [this](const std::string& text) { this->notices.push_back(text); }};
    auto made = std::make_unique<DataPanel>(
        world, [this](const std::u16string& name, double value) { moved.emplace_back(name, value); }, notices);
    made->resize(360, 700);
    testing::layOut(*made);
    made->resize(360, 700);
    return made;
  }

  // A world with one slider, "velocidad" over 0..10, whose value the run set to `value`.
  static std::shared_ptr<RunWorld> speedSliderWorld(double value) {
    auto world = std::make_shared<RunWorld>();
    world->sliderRanges.set(u"velocidad", {0, 10});
    world->sliderValues.set(u"velocidad", value);
    return world;
  }

  std::shared_ptr<fakes::FakeFileDialogs> dialogs;
  std::filesystem::path folder;
  std::vector<std::string> notices;
  std::vector<std::pair<std::u16string, double>> moved;
};

TEST_F(DataPanelTest, EmptyMapsShowOnlyTheHintAndSlidersOrMonitorsAloneGiveNoExportRow) {
  auto world = std::make_shared<RunWorld>();
  auto empty = panel(world);
  EXPECT_TRUE(empty->showsEmptyText());
  EXPECT_EQ(empty->chartArea(), nullptr);
  EXPECT_EQ(empty->csvButton(), nullptr);

  world->monitors.set(u"vidas", mini_python::Value::integer(3));
  world->sliderRanges.set(u"k", {0, 10});
  empty->refresh();
  EXPECT_FALSE(empty->showsEmptyText());
  EXPECT_EQ(empty->csvButton(), nullptr);
  EXPECT_EQ(empty->imageButton(), nullptr);
  ASSERT_NE(empty->chartArea(), nullptr);
  EXPECT_EQ(empty->chartArea()->heightForWidth(300), 16);  // an empty dark box
  ASSERT_EQ(empty->sliderRows().size(), 1u);
  EXPECT_EQ(empty->sliderRows()[0]->valueText(), "0");  // no value yet: the minimum
}

// Names of a million characters (monitors, series) and a monitored value of a million items:
// laying out and painting a frame measures only what the panel shows, so no block the size of
// one of them is made.
TEST_F(DataPanelTest, HugeNamesAndValuesAreMeasuredAndPaintedOnlyAsFarAsTheyShow) {
  constexpr std::size_t kHuge = std::size_t{1} << 20;
  auto world = std::make_shared<RunWorld>();
  const std::u16string huge(kHuge, u'n');
  for (int i = 0; i < 10; ++i) world->monitors.set(huge + static_cast<char16_t>(u'0' + i), mini_python::Value::integer(i));
  mini_python::ValueVector items(kHuge, mini_python::Value::integer(7));
  world->monitors.set(u"x", mini_python::Value::list(std::move(items)));
  world->plotSeries.set(huge, {1, 2});
  world->plotXY.set(huge, {{0, 0}, {1, 1}});
  world->histograms.set(huge, {1, 2});
  std::unique_ptr<DataPanel> shown;
  QImage frame;
  const auto largest = testing::largestAllocationOf([&] {
    shown = panel(world);
    frame = testing::renderWidget(*shown, 1.0);
  });
  ASSERT_FALSE(frame.isNull());
  if (!largest) GTEST_SKIP() << "allocation counting needs the sanitizer build";
  // A name copied whole is a block of 2 MiB, the value's text one of 6 MiB; the frame's own
  // picture is under 1 MiB.
  EXPECT_LT(*largest, 2 * kHuge) << "a block the size of a name was made";
}

// Charts taller than the panel scroll with a bar drawn on the console's dark colour.
TEST_F(DataPanelTest, ChartsTallerThanThePanelScrollWithABarInTheConsolesLook) {
  auto world = std::make_shared<RunWorld>();
  world->plotSeries.set(u"a", {1, 2, 3});
  for (const char16_t* name : {u"x", u"y", u"z"}) world->plotXY.set(name, {{0, 0}, {1, 1}});
  world->histograms.set(u"h", {1, 2, 3});
  auto shown = panel(world);
  shown->resize(360, 260);
  shown->show();
  testing::layOut(*shown);
  QScrollBar* bar = shown->findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(testing::barsNotInTheLookOf(shown.get(), QColor::fromRgba(0xFF272822)), QStringList());
}

TEST_F(DataPanelTest, RenderedChartsPaintSeriesAndBarsOnTheDarkBox) {
  auto world = std::make_shared<RunWorld>();
  world->plotSeries.set(u"sube", {0, 10});
  world->plotSeries.set(u"punto", {5});
  world->histograms.set(u"h", {0, 0, 12});
  auto shown = panel(world);
  QWidget* area = shown->chartArea();
  ASSERT_NE(area, nullptr);
  const QImage image = testing::renderWidget(*area, 2.0);
  const QFontMetricsF metrics(makeFont(kCodeFamily, 500, 11));
  const ChartAreaPlan plan = planChartArea(area->width(), {metrics.horizontalAdvance("sube"),
                                                            metrics.horizontalAdvance("punto")}, 0, 1, metrics.height());
  ASSERT_EQ(plan.charts.size(), 2u);
  const QRectF line = plan.charts[0].area;
  const QColor background = QColor::fromRgba(0xFF272822);
  EXPECT_EQ(testing::pixelAt(image, 2, 2), background);
  EXPECT_EQ(testing::pixelAt(image, plan.legendSquares[1].center().x(), plan.legendSquares[1].center().y()),
            charts::seriesColor(1));
  // The rising series along its diagonal, the single value as a dot in the middle.
  const QPointF onDiagonal(line.left() + line.width() * 0.25, line.bottom() - line.height() * 0.25);
  EXPECT_EQ(testing::pixelAt(image, onDiagonal.x(), onDiagonal.y()), charts::seriesColor(0));
  EXPECT_EQ(testing::pixelAt(image, line.center().x(), line.center().y()), charts::seriesColor(1));
  EXPECT_EQ(testing::pixelAt(image, line.left() + line.width() * 0.75, line.bottom() - 4), background);
  // The histogram's first bar (two values, full height) and its empty middle.
  const QRectF hist = plan.charts[1].area;
  const double b = (hist.width() - 18) / 12;
  EXPECT_EQ(testing::pixelAt(image, hist.left() + 18 + b / 2, hist.top() + 20), charts::kHistogramColor);
  EXPECT_EQ(testing::pixelAt(image, hist.left() + 18 + 6 * b, hist.top() + 100), background);
  EXPECT_EQ(testing::pixelAt(image, hist.left() + 18 + 11.5 * b, hist.top() + 110), charts::kHistogramColor);
  EXPECT_EQ(testing::pixelAt(image, hist.left() + 18 + 11.5 * b, hist.top() + 60), background);  // half height

  // A re-run with as many values but other data repaints the new line.
  world->plotSeries.find(u"sube")->assign({10, 0});
  shown->refresh();
  const QImage again = testing::renderWidget(*area, 2.0);
  EXPECT_NE(testing::pixelAt(again, onDiagonal.x(), onDiagonal.y()), charts::seriesColor(0));
}

TEST_F(DataPanelTest, NonFiniteDataPaintsOnlyTheFiniteLinesAndBars) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  auto world = std::make_shared<RunWorld>();
  world->plotSeries.set(u"inf", {0, 1, inf, 2});
  world->plotSeries.set(u"enorme", {0, 1, 1e308, -1e308, 2});
  world->plotXY.set(u"xy", {{0, 0}, {inf, 1}, {1, std::nan("")}, {2, 2}});
  world->histograms.set(u"h", {std::nan(""), inf, -inf});
  auto shown = panel(world);
  QWidget* area = shown->chartArea();
  ASSERT_NE(area, nullptr);
  const QImage image = testing::renderWidget(*area, 1.0);
  // Lines of width 2 and their dots: a few pixels per column, never a filled area.
  const QRgb background = 0xFF272822;
  int painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) ++painted;
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, image.width() * 40);
}

// A line of more points than its pixels is stamped into a layer that later repaints reuse:
// each run's new points must still show, even when a run leaves as many points as the last.
TEST_F(DataPanelTest, ADenseXYLineShowsAtItsOpacityAndEveryNewRunRepaintsIt) {
  const auto line = [](bool rising) {
    std::vector<mini_python::XYPoint> points;
    for (int k = 0; k <= 5000; ++k) points.push_back({k / 50.0, rising ? k / 50.0 : 100 - k / 50.0});
    return points;
  };
  auto world = std::make_shared<RunWorld>();
  world->plotXY.set(u"xy", line(true));
  auto shown = panel(world);
  QWidget* area = shown->chartArea();
  const double areaWidth = testing::renderWidget(*area, 1.0).width();
  const ChartAreaPlan plan = planChartArea(areaWidth, {}, 1, 0, QFontMetricsF(makeFont(kCodeFamily, 500, 11)).height());
  ASSERT_EQ(plan.charts.size(), 1u);
  const QRectF chart = plan.charts[0].area;
  const double w = chart.width() - charts::kAxisMargin, h = chart.height() - charts::kAxisMargin;
  // The point at 30 % of both ranges: on the rising line, off the falling one.
  const QPointF rising(chart.left() + charts::kAxisMargin + 0.3 * w, chart.top() + h - 0.3 * h);
  const QPointF falling(chart.left() + charts::kAxisMargin + 0.3 * w, chart.top() + 0.3 * h);
  const QColor background = QColor::fromRgba(0xFF272822);
  const auto expected = [&](double a) {
    const QColor c = charts::kXYColor;
    return QColor(qRound(c.red() * a + background.red() * (1 - a)), qRound(c.green() * a + background.green() * (1 - a)),
                  qRound(c.blue() * a + background.blue() * (1 - a)));
  };
  for (int pass = 0; pass < 2; ++pass) {
    const QImage image = testing::renderWidget(*area, 2.0);
    const QColor on = testing::pixelAt(image, rising.x(), rising.y());
    EXPECT_NEAR(on.green(), expected(0.7).green(), 3) << pass;
    EXPECT_NEAR(on.red(), expected(0.7).red(), 3) << pass;
    EXPECT_EQ(testing::pixelAt(image, falling.x(), falling.y()), background) << pass;
  }
  // The next run: as many points, the other way.
  const std::vector<mini_python::XYPoint> fallingLine = line(false);
  world->plotXY.find(u"xy")->assign(fallingLine.begin(), fallingLine.end());
  shown->refresh();
  const QImage again = testing::renderWidget(*area, 2.0);
  EXPECT_EQ(testing::pixelAt(again, rising.x(), rising.y()), background);
  EXPECT_NEAR(testing::pixelAt(again, falling.x(), falling.y()).green(), expected(0.7).green(), 3);
  // One more point, as the next frame of a run brings: the line goes on from (100, 0) to it,
  // crossing the middle height at three quarters of the width.
  world->plotXY.find(u"xy")->push_back({200, 100});
  const QPointF onNewPart(chart.left() + charts::kAxisMargin + 0.75 * w, chart.top() + 0.5 * h);
  EXPECT_EQ(testing::pixelAt(again, onNewPart.x(), onNewPart.y()), background);
  shown->refresh();
  const QImage grown = testing::renderWidget(*area, 2.0);
  EXPECT_GT(testing::pixelAt(grown, onNewPart.x(), onNewPart.y()).green(), background.green() + 40);
}

TEST_F(DataPanelTest, DraggingASliderReportsTheValueAndARefreshKeepsTheRow) {
  auto world = speedSliderWorld(25);
  auto shown = panel(world);
  ASSERT_EQ(shown->sliderRows().size(), 1u);
  SliderRow* row = shown->sliderRows()[0];
  EXPECT_EQ(testing::listsWithoutDragScrolling(&*shown), QStringList());  // and a slider keeps its own drag
  EXPECT_EQ(row->valueText(), "10");  // clamped
  const QRectF track = row->trackRect();
  const QPointF at(track.left() + track.width() / 4, row->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(row, &press);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].first, u"velocidad");
  EXPECT_NEAR(moved[0].second, 2.5, 1e-9);
  world->sliderValues.set(u"velocidad", moved[0].second);
  shown->refresh();
  ASSERT_EQ(shown->sliderRows().size(), 1u);
  EXPECT_EQ(shown->sliderRows()[0], row);
  EXPECT_EQ(row->valueText(), "2.50");
}

TEST_F(DataPanelTest, ASliderTakesTheArrowKeysInTwentiethsOfItsRangeAndStopsAtItsEnds) {
  auto world = speedSliderWorld(9);
  auto shown = panel(world);
  ASSERT_EQ(shown->sliderRows().size(), 1u);
  SliderRow* row = shown->sliderRows()[0];
  EXPECT_TRUE(row->focusPolicy() & Qt::ClickFocus);
  EXPECT_TRUE(row->focusPolicy() & Qt::TabFocus);
  QTest::keyClick(row, Qt::Key_Left);
  QTest::keyClick(row, Qt::Key_Down);
  QTest::keyClick(row, Qt::Key_Right);
  QTest::keyClick(row, Qt::Key_Up);
  QTest::keyClick(row, Qt::Key_Up);
  QTest::keyClick(row, Qt::Key_Up);
  QTest::keyClick(row, Qt::Key_Up);  // at the maximum already: no report
  QTest::keyClick(row, Qt::Key_A);   // not the slider's
  const double expected[] = {8.5, 8, 8.5, 9, 9.5, 10};
  ASSERT_EQ(moved.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_NEAR(moved[i].second, expected[i], 1e-9) << i;
  EXPECT_EQ(row->valueText(), "10");
}

TEST_F(DataPanelTest, TheButtonsSaveTheDataCsvAndTheChartImage) {
  auto world = std::make_shared<RunWorld>();
  world->plotSeries.set(u"a,b", {1, 2});
  world->plotXY.set(u"fase", {{0, 1}});
  auto shown = panel(world);
  ASSERT_NE(shown->csvButton(), nullptr);

  dialogs->savePath = (folder / "datos.csv").string();
  shown->csvButton()->click();
  ASSERT_EQ(dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(dialogs->saveRequests[0].second, "trevalin_datos_" + exportTimestamp() + ".csv");
  EXPECT_EQ(contents(folder / "datos.csv"),
            "tipo,serie,indice,x,y\ntiempo,\"a,b\",0,0,1.0\ntiempo,\"a,b\",1,1,2.0\nfase,fase,0,0.0,1.0\n");
  EXPECT_EQ(notices, std::vector<std::string>{"Guardado: " + (folder / "datos.csv").string()});

  dialogs->savePath = (folder / "grafico.png").string();
  shown->imageButton()->click();
  ASSERT_EQ(dialogs->saveRequests.size(), 2u);
  EXPECT_EQ(dialogs->saveRequests[1].second, "trevalin_grafico_" + exportTimestamp() + ".png");
  QImage saved;
  ASSERT_TRUE(saved.load(QString::fromStdString((folder / "grafico.png").string())));
  EXPECT_EQ(saved.size(), shown->chartArea()->size() * 2);  // the chart area only, two pixels per unit
  EXPECT_EQ(saved.pixelColor(4, 4), QColor::fromRgba(0xFF272822));

  dialogs->savePath.reset();  // cancelled: nothing more is said
  shown->csvButton()->click();
  EXPECT_EQ(notices.size(), 2u);
}

}  // namespace
}  // namespace trevalin
