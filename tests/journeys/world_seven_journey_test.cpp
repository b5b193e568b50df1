// The seventh world, "patches, plots and sliders", as a learner plays it: a challenge that heats
// a patch grid and plots its centre shows the grid in the console's world view and the points in
// the data view; the world's boss plots a plague under a slider the learner then moves by
// pointer. Free mode holds what the challenges do not offer: a slider moved during a run changes
// what the program reads next, and the experiment dialog sweeps a slider parameter and tables
// one row per run.
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "app/screens/workspace/challenge_screen.h"
#include "app/widgets/world/data_panel.h"
#include "app/widgets/world/experiment_panel.h"
#include "app/widgets/program/program_layout.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/world/turtle_view_controls.h"
#include "journeys/journey_steps.h"

namespace trevalin::journeys {
namespace {

// Every challenge of the first six worlds and of the seventh before `upTo`, solved.
nlohmann::json solvedBefore(const std::string& upTo) {
  const std::vector<std::string> earlier = {
      "m1_hola", "m1_dos_lineas", "m1_sumar", "m1_tienda", "m1_juntar", "m1_comas", "m1_eco", "m1_arreglo",
      "m1_comentario", "m1_mayusculas", "m1_letras", "m1_jefe",
      "m2_caja", "m2_manzanas", "m2_cambiar", "m2_nombre", "m2_edad", "m2_gemas", "m2_arreglo", "m2_intercambio",
      "m2_decimales", "m2_trozo", "m2_jefe",
      "m3_grande", "m3_pasar", "m3_clave", "m3_par", "m3_clima", "m3_tobogan", "m3_arreglo", "m3_booleano",
      "m3_bisiesto", "m3_ternario", "m3_jefe",
      "m4_saltos", "m4_contar", "m4_pares", "m4_suma", "m4_energia", "m4_letras", "m4_arreglo", "m4_break",
      "m4_continue", "m4_escalera", "m4_adivina", "m4_jefe",
      "m5_estante", "m5_indices", "m5_mochila", "m5_saludos", "m5_puntajes", "m5_ordenar", "m5_ficha",
      "m5_inventario", "m5_arreglo", "m5_dobles", "m5_recorrer", "m5_jefe",
      "m6_despierta", "m6_esquina", "m6_cuadrado", "m6_triangulo", "m6_colores", "m6_saltar", "m6_sol",
      "m6_arreglo", "m6_relleno", "m6_carrera", "m6_flor", "m6_jefe"};
  const std::vector<std::string> seventh = {"m7_parcela", "m7_flores", "m7_campo", "m7_pasto", "m7_conejos",
                                            "m7_lluvia", "m7_calor", "m7_palanca", "m7_arreglo", "m7_dados",
                                            "m7_mapa", "m7_jefe"};
  nlohmann::json done = earlier;
  for (const std::string& id : seventh) {
    if (id == upTo) break;
    done.push_back(id);
  }
  return done;
}

// A returning player who has solved everything before `level`, written into `folder`.
void writePlayerAt(const ConfigFolder& folder, const std::string& level) {
  nlohmann::json prefs = returningPlayer();
  prefs["trevalin_completed"] = solvedBefore(level);
  writePreferences(folder, prefs);
}

// Pixels of `widget` as drawn now whose colour is within `tolerance` of `colour` on every channel.
int pixelsNear(QWidget* widget, QColor colour, int tolerance = 10) {
  return countPixels(widget, [&](const QColor& c) {
    return std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
           std::abs(c.blue() - colour.blue()) <= tolerance;
  });
}

// The patch grid's untouched cells are light grey; the first plot series is blue.
const QColor kPatchGrey(0xE8, 0xE8, 0xE8);
const QColor kFirstSeries(0x30, 0x69, 0x98);
const QColor kSliderGreen(0x7C, 0xB3, 0x42);

// Where a block dropped into the body of the program's `nth` container (in reading order) goes
// last, in window coordinates: the body's empty hint, or the place below its last block.
std::optional<QPoint> bodyEnd(const JourneyApp& app, std::size_t nth) {
  ChallengeScreen* screen = app.challenge();
  if (!screen) return std::nullopt;
  const ProgramView& view = *screen->programView();
  const ProgramLayout& layout = view.programLayout();
  std::size_t seen = 0;
  for (const ProgramLayout::Block& block : layout.blocks()) {
    if (block.owner || !block.block->def->isContainer || seen++ != nth) continue;
    for (const ProgramLayout::Seam& seam : layout.seams()) {
      if (seam.list != block.block->children || seam.index != block.block->children->size()) continue;
      const QPoint inside(seam.rect.left() + 30, seam.rect.center().y());
      return view.mapTo(app.window(), view.fromProgram(inside));
    }
  }
  return std::nullopt;
}

// Drags the palette block `templateText` into the body of the program's `nth` container.
// Children of the top-level block `index` of the program.
std::size_t bodySize(const JourneyApp& app, std::size_t index) {
  const BlockListPtr placed = app.challenge()->state().placed();
  return index < placed->size() ? placed->at(index)->children->size() : 0;
}

// Drags the palette's block `templateText` to the end of container `nth` (in the program's
// reading order), which is the top-level block `index`, and waits until it lands there.
void dropIntoBody(JourneyApp& app, const std::string& templateText, std::size_t nth, std::size_t index) {
  QWidget* chip = app.paletteBlock(templateText);
  ASSERT_NE(chip, nullptr) << "no " << templateText << " in the palette";
  const std::optional<QPoint> to = bodyEnd(app, nth);
  ASSERT_TRUE(to.has_value()) << "no container " << nth << " in the program";
  const std::size_t before = bodySize(app, index);
  app.dragAndDrop(chip, *to);
  ASSERT_TRUE(app.waitUntil([&] { return bodySize(app, index) == before + 1; }, kStepMs))
      << templateText << " did not land in block " << index;
}

// Taps "Ejecutar" in a challenge and accepts the verdict that follows the run.
void verifyAndAccept(JourneyApp& app, const QString& verdict) {
  ASSERT_TRUE(app.tapText("Ejecutar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows(verdict); }, kStepMs)) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_TRUE(app.consoleLines().contains("— programa terminado —")) << app.consoleLines().join(" | ").toStdString();
  app.pump(800);
  ASSERT_TRUE(app.tapText("Aceptar"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Continuar"); }, kStepMs)) << app.visibleTexts().join(" | ").toStdString();
}

void openChallenge(JourneyApp& app, const QString& title) {
  goHome(app);
  ASSERT_TRUE(tapNode(app, title));
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge() != nullptr; }, kStepMs)) << app.topScreenClass().toStdString();
  EXPECT_TRUE(app.shows(title)) << app.visibleTexts().join(" | ").toStdString();
}

TEST(WorldSeven, TheHeatChallengeShowsItsPatchGridAndThenItsCentrePlotted) {
  ConfigFolder folder;
  writePlayerAt(folder, "m7_calor");
  JourneyApp app(folder);
  openChallenge(app, "El calor se esparce");

  // A palette with grid and data blocks offers both world views beside the program.
  // The world view is on from the start: its toggle reads what it goes back to.
  EXPECT_NE(app.findToolTip("Ver código/terminal"), nullptr);
  EXPECT_NE(app.findToolTip("Ver panel de datos"), nullptr);
  app.screenshot("world7-heat-open");

  tapBlock(app, "{0} = Patches({1}, {2})");
  tapBlock(app, "{0}.setvalue({1}, {2}, {3})");
  tapBlock(app, "for {0} in range({1}):");
  ASSERT_TRUE(app.waitUntil([&] { return bodyEnd(app, 0).has_value(); }, kStepMs));
  dropIntoBody(app, "{0}.diffusevalue({1})", 0, 2);
  dropIntoBody(app, "plot({0}, {1})", 0, 2);
  ASSERT_EQ(app.challenge()->state().placed()->size(), 3u) << "a block landed outside the loop";

  const char* answers[] = {"mundo", "10", "10", "mundo", "5", "5", "100", "paso", "10",
                           "mundo", "0.5", "\"centro\"", "mundo.value(5, 5)"};
  for (std::size_t i = 0; i < std::size(answers); ++i) fillHole(app, i, answers[i]);

  verifyAndAccept(app, "¡Correcto!");
  // The console opened on the world view, which shows the 10 × 10 grid of light patches over the canvas.
  TurtleView* canvas = app.challenge()->turtleView();
  ASSERT_TRUE(canvas->isVisible()) << "the console did not open on the world view";
  const int grey = pixelsNear(canvas, kPatchGrey, 4);
  EXPECT_GT(grey, canvas->width() * canvas->height() / 3) << "the patch grid does not cover the canvas: " << grey;
  app.screenshot("world7-heat-grid");

  // The data view: the series' legend and its line of ten points.
  ASSERT_TRUE(app.tap(app.findToolTip("Ver panel de datos")));
  DataPanel* data = app.challenge()->dataPanel();
  ASSERT_TRUE(app.waitUntil([&] { return data->isVisible() && data->chartArea() != nullptr; }, kStepMs))
      << "the data view does not show a chart";
  EXPECT_FALSE(data->showsEmptyText());
  EXPECT_GT(pixelsNear(data->chartArea(), kFirstSeries, 12), 200) << "the plotted line does not show";
  app.screenshot("world7-heat-plot");

  const nlohmann::json saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object());
  EXPECT_NE(saved.value("trevalin_completed", nlohmann::json()).dump().find("\"m7_calor\""), std::string::npos);
}

// Pixels of `widget` whose colour is the sliders' and the progress bar's green.
int greenPixels(QWidget* widget) { return pixelsNear(widget, kSliderGreen, 14); }

// Presses the middle of `slider`'s track and drags to past its right end, as a learner pulls a
// lever all the way up.
void dragSliderToTheEnd(JourneyApp& app, SliderRow* slider) {
  const QRectF track = slider->trackRect();
  const int y = static_cast<int>(track.center().y());
  ASSERT_TRUE(app.reachable(slider));
  app.drag(slider->mapTo(app.window(), QPoint(static_cast<int>(track.center().x()), y)),
           slider->mapTo(app.window(), QPoint(static_cast<int>(track.right()) + 20, y)));
}

TEST(WorldSeven, TheLocustQueenPlotsItsPlagueUnderASliderThatMovesByPointer) {
  ConfigFolder folder;
  writePlayerAt(folder, "m7_jefe");
  JourneyApp app(folder);
  openChallenge(app, "La Reina Langosta");

  tapBlock(app, "{0} = {1}");
  tapBlock(app, "{0} = {1}");
  tapBlock(app, "for {0} in range({1}):");
  ASSERT_TRUE(app.waitUntil([&] { return bodyEnd(app, 0).has_value(); }, kStepMs));
  dropIntoBody(app, "{0} *= {1}", 0, 2);
  dropIntoBody(app, "plot({0}, {1})", 0, 2);
  tapBlock(app, "monitor({0}, {1})");
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge()->state().placed()->size() == 4; }, kStepMs));

  const char* answers[] = {"crecimiento", "slider(\"crecimiento\", 1, 3, 2)", "langostas", "10", "dia", "8",
                           "langostas", "crecimiento", "\"langostas\"", "langostas", "\"langostas\"", "langostas"};
  for (std::size_t i = 0; i < std::size(answers); ++i) fillHole(app, i, answers[i]);

  verifyAndAccept(app, "¡Correcto!");
  // Without grid blocks the console opens on the data view: the slider, the monitor, the chart.
  DataPanel* data = app.challenge()->dataPanel();
  ASSERT_TRUE(app.waitUntil([&] { return data->isVisible() && data->chartArea() != nullptr; }, kStepMs))
      << "the data view does not show";
  ASSERT_EQ(data->sliderRows().size(), 1u);
  SliderRow* slider = data->sliderRows().front();
  EXPECT_EQ(slider->name(), u"crecimiento");
  EXPECT_EQ(slider->valueText(), "2");
  EXPECT_GT(pixelsNear(data->chartArea(), kFirstSeries, 12), 200) << "the plotted plague does not show";
  // Half of the track is green at the initial value, halfway between 1 and 3.
  const int greenAtTwo = greenPixels(slider);
  EXPECT_GT(greenAtTwo, 20);
  app.screenshot("world7-plot-slider");

  // The learner pulls the thumb to the right end of the track. The run is over: it read the
  // slider once, before the row was there; the next run starts from the initial value again.
  dragSliderToTheEnd(app, slider);
  ASSERT_TRUE(app.waitUntil([&] { return !data->sliderRows().empty() && data->sliderRows().front()->valueText() == "3"; }, kStepMs))
      << "the slider shows " << (data->sliderRows().empty() ? "nothing" : data->sliderRows().front()->valueText().toStdString());
  EXPECT_GT(greenPixels(data->sliderRows().front()), greenAtTwo + 20) << "the active part of the track did not grow";
  app.screenshot("world7-plot-slider-moved");

  const nlohmann::json saved = readPreferences(folder);
  ASSERT_TRUE(saved.is_object());
  EXPECT_NE(saved.value("trevalin_completed", nlohmann::json()).dump().find("\"m7_jefe\""), std::string::npos);
}

// Types `text` into the experiment form's field `index` over what it holds.
void typeIntoField(JourneyApp& app, ExperimentPanel* panel, int index, const QString& text) {
  QLineEdit* field = panel->field(index);
  ASSERT_TRUE(app.tap(field));
  ASSERT_TRUE(app.waitUntil([&] { return field->hasFocus(); }, kStepMs)) << "field " << index << " takes no focus";
  app.key(Qt::Key_A, Qt::ControlModifier);
  app.typeText(text);
  ASSERT_EQ(field->text(), text);
}

TEST(WorldSeven, AnExperimentSweepsASliderOfAFreeProgramAndTablesOneRowPerRun) {
  ConfigFolder folder;
  writePlayerAt(folder, "m7_parcela");
  JourneyApp app(folder);
  goHome(app);
  openFreeMode(app);

  // A walker that never stops: each run goes until its step budget and reports how far it got.
  tapBlock(app, "{0} = {1}");
  tapBlock(app, "{0} = {1}");
  tapBlock(app, "while {0}:");
  ASSERT_TRUE(app.waitUntil([&] { return bodyEnd(app, 0).has_value(); }, kStepMs));
  dropIntoBody(app, "{0} += {1}", 0, 2);
  dropIntoBody(app, "monitor({0}, {1})", 0, 2);
  const char* answers[] = {"velocidad", "slider(\"velocidad\", 1, 5, 2)", "distancia", "0", "True",
                           "distancia", "velocidad", "\"distancia\"", "distancia"};
  for (std::size_t i = 0; i < std::size(answers); ++i) fillHole(app, i, answers[i]);

  ASSERT_TRUE(app.tap(app.findToolTip("Experimento"))) << "no experiment button in free mode";
  ASSERT_TRUE(app.waitUntil([&] { return app.challenge()->experimentDialog() != nullptr && app.shows("Correr experimento"); }, kStepMs))
      << app.visibleTexts().join(" | ").toStdString();
  ExperimentPanel* panel = app.challenge()->experimentDialog()->panelWidget();
  app.pump(400);
  app.screenshot("experiment-form");

  // An empty name is refused with its message before anything runs.
  ASSERT_TRUE(app.tapText("Correr experimento"));
  ASSERT_TRUE(app.waitUntil([&] { return app.shows(experiment_messages::kNoName); }, kStepMs))
      << app.visibleTexts().join(" | ").toStdString();

  typeIntoField(app, panel, 0, "velocidad");
  typeIntoField(app, panel, 1, "1");
  typeIntoField(app, panel, 2, "5");
  typeIntoField(app, panel, 3, "3");
  typeIntoField(app, panel, 4, "2");
  typeIntoField(app, panel, 5, "100000");
  ASSERT_TRUE(app.tapText("Correr experimento"));

  // While it runs: the count of runs done and a bar that fills.
  ASSERT_TRUE(app.waitUntil([&] { return app.shows("Cancelar"); }, kStepMs)) << app.visibleTexts().join(" | ").toStdString();
  QString progress;
  ASSERT_TRUE(app.waitUntil([&] {
    progress = app.textStartingWith("Corrida ");
    return progress == "Corrida 2 de 6…" || progress == "Corrida 3 de 6…" || progress == "Corrida 4 de 6…";
  }, kStepMs)) << "progress reads '" << progress.toStdString() << "' | " << app.visibleTexts().join(" | ").toStdString();
  EXPECT_GT(greenPixels(panel), 30) << "the progress bar shows no fill at " << progress.toStdString();
  app.screenshot("experiment-progress");

  ASSERT_TRUE(app.waitUntil([&] { return app.shows("6 corridas"); }, 120000)) << app.visibleTexts().join(" | ").toStdString();
  EXPECT_TRUE(app.shows("Nuevo experimento"));
  const ExperimentTable* table = panel->table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->headers(), (std::vector<QString>{"valor", "rep.", "completo", "distancia"}));
  ASSERT_EQ(table->lines().size(), 6u);
  // Every run is cut by the same step budget, so each walked the same number of steps at its
  // own speed: distance / speed is one whole number for all six.
  const std::vector<QString> values = {"1.0", "1.0", "3.0", "3.0", "5.0", "5.0"};
  double steps = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::vector<QString>& line = table->lines()[i];
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[0], values[i]) << "row " << i;
    EXPECT_EQ(line[1], QString::number(i % 2 + 1)) << "row " << i;
    EXPECT_EQ(line[2], "no") << "row " << i << ": a run cut by its budget is not complete";
    bool number = false;
    const double walked = line[3].toDouble(&number) / values[i].toDouble();
    ASSERT_TRUE(number) << line[3].toStdString();
    if (i == 0) steps = walked;
    EXPECT_EQ(walked, steps) << "row " << i << " walked " << line[3].toStdString();
  }
  EXPECT_GT(steps, 1000);
  EXPECT_EQ(std::floor(steps), steps);
  app.pump(200);
  app.screenshot("experiment-results");
}

TEST(WorldSeven, ASliderMovedDuringARunChangesWhatTheProgramReadsNext) {
  ConfigFolder folder;
  writePlayerAt(folder, "m7_parcela");
  JourneyApp app(folder);
  goHome(app);
  openFreeMode(app);

  // Thirty slow turns, each reading the slider and printing what it read.
  tapBlock(app, "for {0} in range({1}):");
  ASSERT_TRUE(app.waitUntil([&] { return bodyEnd(app, 0).has_value(); }, kStepMs));
  dropIntoBody(app, "{0} = {1}", 0, 0);
  dropIntoBody(app, "print({0})", 0, 0);
  dropIntoBody(app, "wait({0})", 0, 0);
  const char* answers[] = {"paso", "30", "v", "slider(\"velocidad\", 1, 5, 2)", "v", "0.2"};
  for (std::size_t i = 0; i < std::size(answers); ++i) fillHole(app, i, answers[i]);

  ASSERT_TRUE(app.tap(app.findToolTip("Ver panel de datos")));
  DataPanel* data = app.challenge()->dataPanel();
  ASSERT_TRUE(app.tapText("Ejecutar"));
  ASSERT_TRUE(app.waitUntil([&] { return data->isVisible() && data->sliderRows().size() == 1; }, kStepMs))
      << "no slider row while the program runs";
  EXPECT_EQ(data->sliderRows().front()->valueText(), "2");
  dragSliderToTheEnd(app, data->sliderRows().front());
  ASSERT_TRUE(app.waitUntil([&] { return data->sliderRows().front()->valueText() == "5"; }, kStepMs))
      << "the slider shows " << data->sliderRows().front()->valueText().toStdString();
  app.screenshot("free-slider-during-run");
  ASSERT_TRUE(app.waitUntil([&] { return app.consoleLines().contains("— programa terminado —"); }, 60000))
      << app.consoleLines().join(" | ").toStdString();

  // The turns before the drag read 2, the turns after it 5, and never less than before.
  QStringList read = app.consoleLines();
  read.removeAll("— programa terminado —");
  ASSERT_EQ(read.size(), 30) << read.join(" | ").toStdString();
  EXPECT_EQ(read.front(), "2.0") << read.join(" | ").toStdString();
  EXPECT_EQ(read.back(), "5.0") << read.join(" | ").toStdString();
  for (int i = 1; i < read.size(); ++i) EXPECT_LE(read[i - 1].toDouble(), read[i].toDouble()) << read.join(" | ").toStdString();
}

}  // namespace
}  // namespace trevalin::journeys
