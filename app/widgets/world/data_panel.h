// `DataPanel`: the data view of the workspace's console panel. It shows what a run recorded
// with plot, plot_xy, histogram, monitor and slider: a slider row per slider, a chip per
// monitor, one line chart of all plot series, a chart per x-y series and per histogram, and
// two buttons that save the charts as a PNG and the data as a CSV.
//
// The panel reads the run's RunWorld (shared with the workspace, so it can never outlive the
// maps) and writes nothing back but a moved slider's value, through `onSliderChanged`.
// `refresh()` shows the maps as they are now; it keeps the slider rows while the slider
// names stay the same, so a refresh from inside a slider drag never deletes the dragged row.
// The geometry of the charts is chart_layout.h's; the column layout of the chart area is
// `planChartArea`, both plain functions.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/mini_python/run_world.h"
#include "app/services/export_saving.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace trevalin {

// Where the parts of the chart area go, for a given width (padding included).
struct ChartAreaPlan {
  struct Chart {
    enum class Kind { line, xy, histogram } kind;
    std::size_t index = 0;  // in its map
    QRectF title;           // empty for the line chart
    QRectF area;            // the chart's own W by H box
  };
  std::vector<QRectF> legendSquares;  // one per plot series, in map order
  std::vector<QRectF> legendNames;
  std::vector<Chart> charts;
  double height = 0;
};

inline constexpr double kChartPadding = 8;
inline constexpr double kChartHeight = 160;

// `legendNameWidths` are the widths of the plot series names; `titleHeight` the line height
// of the titles and legend names (monospace 11).
ChartAreaPlan planChartArea(double width, const std::vector<double>& legendNameWidths, std::size_t xySeries,
                            std::size_t histograms, double titleHeight);

// The chart area's title of an x-y series and of a histogram.
QString xyChartTitle(const std::u16string& name);
QString histogramTitle(const std::u16string& name, std::size_t values);

inline constexpr const char* kNoDataLine1 = "Todavía no hay datos.";
inline constexpr const char* kNoDataLine2 =
    "Usá plot(\"nombre\", valor), plot_xy(\"nombre\", x, y), histogram(\"nombre\", lista), "
    "monitor(\"nombre\", valor) o slider(\"nombre\", min, max, inicial) en tu programa — y correlo — para verlos acá.";

class ChartArea;
class MonitorChips;
class SliderRow;

class DataPanel : public QWidget {
  Q_OBJECT
 public:
  using SliderChanged = std::function<void(const std::u16string& name, double value)>;

  // `notices` tells the saves where to show their notices; empty hooks mean this panel's
  // window and its visibility.
  DataPanel(std::shared_ptr<const mini_python::RunWorld> world, SliderChanged onSliderChanged,
            NoticeTarget notices = {}, QWidget* parent = nullptr);
  ~DataPanel() override;

  // Shows the maps as they are now.
  void refresh();

  // The chart area (`chartKey`): what the chart image captures. Null while the panel is empty.
  QWidget* chartArea() const;
  QPushButton* imageButton() const { return imageButton_; }
  QPushButton* csvButton() const { return csvButton_; }
  bool showsEmptyText() const;
  const std::vector<SliderRow*>& sliderRows() const { return sliderRows_; }

  // The chart area as PNG bytes at two image pixels per unit; none when it is not laid out or
  // the encoding gives nothing.
  std::optional<std::string> chartPng() const;

  void _exportDataAsCsv();
  void _exportChartAsImage();

 private:
  struct Shape;
  Shape currentShape() const;
  void rebuild();
  NoticeTarget noticeTarget();

  std::shared_ptr<const mini_python::RunWorld> world_;
  SliderChanged onSliderChanged_;
  NoticeTarget notices_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  MonitorChips* chips_ = nullptr;
  ChartArea* chart_ = nullptr;
  QPushButton* imageButton_ = nullptr;
  QPushButton* csvButton_ = nullptr;
  std::vector<SliderRow*> sliderRows_;
  std::unique_ptr<Shape> shape_;
};

// One slider row: dot, name, a continuous slider and the shown value.
class SliderRow : public QWidget {
  Q_OBJECT
 public:
  SliderRow(std::u16string name, std::size_t position, QWidget* parent = nullptr);
  void setState(const mini_python::SliderRange& range, double shown);
  const std::u16string& name() const { return name_; }
  double shownValue() const { return value_; }
  QString valueText() const;
  // The slider's track, in the row's coordinates.
  QRectF trackRect() const;
  QSize sizeHint() const override;

  std::function<void(double value)> onMoved;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void moveTo(double x);
  void setValue(double value);

  std::u16string name_;
  std::size_t position_;
  mini_python::SliderRange range_;
  double value_ = 0;
  bool dragging_ = false;
};

}  // namespace trevalin
