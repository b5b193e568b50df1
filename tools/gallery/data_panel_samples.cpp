/*
 * Builds two gallery samples, each on a dark backdrop. The first is a DataPanel reading a RunWorld
 * filled by hand with sliders, monitors, line series, an x-y series and a histogram. The second
 * opens an experiment dialog over a four-line program made of template blocks, and can also fill
 * in its form and start the sweep.
 */
#include "tools/gallery/data_panel_samples.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cmath>

#include "app/widgets/world/data_panel.h"
#include "app/widgets/world/experiment_panel.h"
#include "app/widgets/qt_run_driver.h"

namespace trevalin {
namespace {

using mini_python::Value;

// A plain backdrop for the samples, the workspace's dark console colour.
class Backdrop : public QWidget {
 public:
  explicit Backdrop(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0xFF1E1F1A));
  }
};

std::shared_ptr<mini_python::RunWorld> sampleWorld() {
  auto world = std::make_shared<mini_python::RunWorld>();
  // Each slider gets a range and a value inside it: 0.35 in 0..1, and 3 in 0..10.
  world->sliderRanges.set(u"tasa_natalidad", {0, 1});
  world->sliderValues.set(u"tasa_natalidad", 0.35);
  world->sliderRanges.set(u"velocidad", {0, 10});
  world->sliderValues.set(u"velocidad", 3);
  world->monitors.set(u"conejos", Value::integer(128));
  world->monitors.set(u"estado", Value::text(u"estable"));
  // The real monitor holds a value with a long decimal tail, as 0.1 + 0.2 gives in doubles.
  world->monitors.set(u"promedio", Value::real(0.30000000000000004));
  std::vector<double> rabbits, foxes;
  // Sixty steps of t/6 cover about 1.6 sine periods (period 2π·6 ≈ 37.7 steps); foxes trail
  // rabbits by 1.2 radians, so the phase plot traces a loop.
  for (int t = 0; t < 60; ++t) {
    rabbits.push_back(100 + 60 * std::sin(t / 6.0));
    foxes.push_back(60 + 30 * std::sin(t / 6.0 - 1.2));
  }
  world->plotSeries.set(u"conejos", rabbits);
  world->plotSeries.set(u"zorros", foxes);
  // A series of a single point, whose name contains a comma.
  world->plotSeries.set(u"total, vivos", {150});
  std::vector<mini_python::XYPoint> phase;
  for (std::size_t i = 0; i < rabbits.size(); ++i) phase.push_back({rabbits[i], foxes[i]});
  world->plotXY.set(u"fase", phase);
  std::vector<double> heights;
  // sin·cos stays within -1..1, so all 200 heights fall in 125..175; the large multipliers scatter
  // successive values.
  for (int i = 0; i < 200; ++i) heights.push_back(150 + 25 * std::sin(i * 12.9898) * std::cos(i * 4.1414));
  world->histograms.set(u"alturas", heights);
  return world;
}

// Makes a throwaway BlockDef with one slot per hole and writes hole i into values[i] as text.
PlacedBlockPtr sampleLine(const std::string& templateText, std::vector<std::string> holes) {
  auto def = std::make_shared<BlockDef>();
  def->templateText = templateText;
  def->slots.resize(holes.size());
  auto block = PlacedBlock::create(std::move(def));
  for (std::size_t i = 0; i < holes.size(); ++i) block->values[i] = holes[i];
  return block;
}

}  // namespace

QWidget* makeDataPanelSample(QWidget* parent) {
  auto* backdrop = new Backdrop(parent);
  auto* row = new QHBoxLayout(backdrop);
  row->setContentsMargins(24, 24, 24, 24);
  auto world = sampleWorld();
  // The slider callback is built before the panel exists, so it reaches the panel through this
  // shared holder, which is filled once the panel is made. The QPointer turns into null if the
  // panel is destroyed, and the refresh is then skipped.
  auto holder = std::make_shared<QPointer<DataPanel>>();
  auto* panel = new DataPanel(
      world,
      [world, holder](const std::u16string& name, double value) {
        world->sliderValues.set(name, value);
        if (*holder) (*holder)->refresh();
      },
      {}, backdrop);
  *holder = panel;
  panel->setFixedWidth(420);
  row->addWidget(panel);
  // The stretch keeps the fixed-width panel at the left instead of widening it.
  row->addStretch();
  return backdrop;
}

QWidget* makeExperimentPanelSample(bool runSweep, QWidget* parent) {
  // Static so that the driver passed by reference to the dialog lives until the program ends.
  static QtRunDriver driver;
  auto* backdrop = new Backdrop(parent);
  auto program = std::make_shared<BlockList>(std::vector<PlacedBlockPtr>{
      sampleLine("{0} = {1}", {"tasa", "slider('tasa', 0, 1, 0.5)"}),
      sampleLine("{0} = {1}", {"conejos", "round(100 * (1 + tasa) ** 3)"}),
      sampleLine("monitor({0}, {1})", {"'conejos'", "conejos"}),
      sampleLine("monitor({0}, {1})", {"'estado'", "'muchos' if conejos > 250 else 'pocos'"}),
  });
  // Deferred to the event loop, with the backdrop as the timer's context; the program is shared
  // into the lambda so it stays alive until then.
  QTimer::singleShot(0, backdrop, [backdrop, program, runSweep] {
    ExperimentDialog* dialog = ExperimentDialog::open(backdrop, program, driver);
    if (!runSweep) return;
    ExperimentPanel& panel = *dialog->panelWidget();
    // Form fields are addressed by index; the fields not set here keep whatever the dialog gave
    // them.
    panel.field(0)->setText(QStringLiteral("tasa"));
    panel.field(2)->setText(QStringLiteral("1"));
    panel.field(4)->setText(QStringLiteral("2"));
    panel.startButton()->click();
  });
  return backdrop;
}

}  // namespace trevalin
