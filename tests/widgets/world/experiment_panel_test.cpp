// The experiment panel: the form's checks and their messages in order, a sweep driven on the
// virtual clock through the panel's state (progress, results, cancel, monitors set late,
// closing mid-sweep), and the dialog's widgets with the CSV saved through the file dialog.
#include "app/widgets/world/experiment_panel.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/engine/mini_python/virtual_clock_driver.h"
#include "app/services/service_ports.h"
#include "tests/engine/mini_python/executor_fixture.h"
#include "tests/fakes/fake_host_ports.h"
#include "tests/fakes/fake_scheduler.h"
#include "tests/widgets/drag_lists.h"
#include "tests/widgets/scroll_bar_probe.h"
#include "tests/widgets/scroll_bar_probe.h"

namespace trevalin {
namespace {

using mini_python::VirtualClockDriver;
using mini_python::testing::blocks;
using mini_python::testing::line;
namespace msg = experiment_messages;

// Builds the form from its six texts in field order (name, minimum, maximum, values, repetitions,
// steps), so each case below reads as one row.
ExperimentForm form(std::u16string name, std::u16string min, std::u16string max, std::u16string points,
                    std::u16string runs, std::u16string steps) {
  return ExperimentForm{std::move(name), std::move(min), std::move(max), std::move(points), std::move(runs),
                        std::move(steps)};
}

// Several cases break more than one field on purpose, which fixes the order of the checks. "empty
// name" also has a word as its minimum, yet gets the name message. "max below min" also has 0
// values, yet gets the range message. "0 values" also has 0 repetitions, yet gets the values
// message. So the name is checked first, then the range, then the values, then the repetitions.
TEST(ExperimentForm, ChecksRunInOrderAndTheFirstFailureGivesItsMessage) {
  const struct {
    const char* what;
    ExperimentForm form;
    const char* message;
  } cases[] = {
      {"empty name", form(u"", u"x", u"10", u"5", u"3", u"20000"), msg::kNoName},
      {"blank name", form(u"  \t", u"0", u"10", u"5", u"3", u"20000"), msg::kNoName},
      {"max as a word", form(u"p", u"0", u"diez", u"5", u"3", u"20000"), msg::kBadRange},
      {"min equal to max", form(u"p", u"5", u"5", u"5", u"3", u"20000"), msg::kBadRange},
      {"max below min", form(u"p", u"5", u"1", u"0", u"3", u"20000"), msg::kBadRange},
      {"infinite max", form(u"p", u"0", u"Infinity", u"5", u"3", u"20000"), msg::kBadRange},
      {"infinite min", form(u"p", u"-Infinity", u"0", u"5", u"3", u"20000"), msg::kBadRange},
      {"not a number", form(u"p", u"NaN", u"1", u"5", u"3", u"20000"), msg::kBadRange},
      {"empty min", form(u"p", u"", u"1", u"5", u"3", u"20000"), msg::kBadRange},
      {"2.5 values", form(u"p", u"0", u"10", u"2.5", u"3", u"20000"), msg::kBadPoints},
      {"0 values", form(u"p", u"0", u"10", u"0", u"0", u"20000"), msg::kBadPoints},
      {"0 repetitions", form(u"p", u"0", u"10", u"5", u"0", u"0"), msg::kBadRuns},
      {"repetitions as a word", form(u"p", u"0", u"10", u"5", u"tres", u"20000"), msg::kBadRuns},
      {"negative steps", form(u"p", u"0", u"10", u"5", u"3", u"-1"), msg::kBadSteps},
      {"steps beyond 64 bits", form(u"p", u"0", u"10", u"5", u"3", u"99999999999999999999"), msg::kBadSteps},
      {"too many runs", form(u"p", u"0", u"10", u"10001", u"1", u"20000"), msg::kTooManyRuns},
  };
  // Each case must fail, and its message must be the one listed.
  for (const auto& c : cases) {
    const auto checked = checkExperimentForm(c.form);
    // ASSERT stops a case before std::get could throw on a settings result; `<< c.what` names the
    // case that failed.
    ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << c.what;
    EXPECT_EQ(std::get<std::string>(checked), c.message) << c.what;
  }

  // The accepting case shows what the parser allows. Surrounding spaces are trimmed from the name
  // and the numbers, "1e1" reads as 10 and "0x2" reads as 2 repetitions.
  const auto ok = checkExperimentForm(form(u" tasa ", u" -1.5 ", u"1e1", u" 4 ", u"0x2", u"100"));
  ASSERT_TRUE(std::holds_alternative<ExperimentSettings>(ok));
  const auto& s = std::get<ExperimentSettings>(ok);
  EXPECT_EQ(s.param, u"tasa");
  EXPECT_EQ(s.min, -1.5);
  EXPECT_EQ(s.max, 10);
  EXPECT_EQ(s.points, 4);
  EXPECT_EQ(s.runsPerValue, 2);
  EXPECT_EQ(s.maxSteps, 100);
  // The limit on runs lies between these two forms: 10000 values with one repetition passes, while
  // the 10001 in "too many runs" fails.
  EXPECT_TRUE(std::holds_alternative<ExperimentSettings>(checkExperimentForm(form(u"p", u"0", u"10", u"10000", u"1", u"1"))));
}

// v = slider("p", 0, 10, 1); monitor("v", v); then `rest`.
BlockListPtr sweepsP(std::vector<PlacedBlockPtr> rest = {}) {
  // The slider named 'p' is the parameter the sweep varies, and monitoring v gives every row a "v"
  // column equal to the value tried.
  std::vector<PlacedBlockPtr> program{line("{0} = {1}", {"v", "slider('p', 0, 10, 1)"}),
                                      line("monitor({0}, {1})", {"'v'", "v"})};
  // Extra statements go after the two fixed lines, so they run with v already set.
  for (auto& block : rest) program.push_back(std::move(block));
  return blocks(std::move(program));
}

// Harness around one panel state, with its hooks counting redraws and recording saves instead of
// drawing or writing files. Members are destroyed in reverse order, so `state` goes before
// `driver`, `saved` and `redraws`, which the state and its hook lambdas refer to.
struct Panel {
  VirtualClockDriver driver;
  int redraws = 0;
  std::vector<std::pair<std::string, std::string>> saved;
  std::unique_ptr<ExperimentPanelState> state;

  explicit Panel(BlockListPtr program) {
    ExperimentPanelState::Hooks hooks;
    hooks.redraw = [this] { ++redraws; };
    hooks.save = [this](std::string bytes, std::string name) { saved.emplace_back(std::move(bytes), std::move(name)); };
    // The hooks capture `this`, so a Panel must not be copied or moved once built.
    state = std::make_unique<ExperimentPanelState>(std::move(program), driver, std::move(hooks));
  }
};

// The defaults give 5 values times 3 repetitions, which is 15 runs.
TEST(ExperimentSweep, TheDefaultsSweepFiveValuesThreeTimesWithProgressThenShowTheTable) {
  Panel panel(sweepsP());
  ExperimentPanelState& s = *panel.state;
  // Spaces around the name test trimming at start. Later the form still shows the text as typed.
  s._form.name = u" p ";
  s._start();
  EXPECT_EQ(s._phase, ExperimentPhase::running);
  EXPECT_EQ(s.progressText(), "Corrida 0 de 15…");
  EXPECT_EQ(s.progressFraction(), 0.0);
  const int redrawsBefore = panel.redraws;
  // Runs every queued task on the virtual clock until nothing is left, so the whole sweep finishes
  // without real waiting.
  panel.driver.runUntilIdle();
  ASSERT_EQ(s._phase, ExperimentPhase::results);
  EXPECT_EQ(s._done, 15);
  EXPECT_EQ(s.progressText(), "Corrida 15 de 15…");
  EXPECT_GE(panel.redraws - redrawsBefore, 16);  // one per run, then the results
  ASSERT_EQ(s._rows.size(), 15u);
  // Five values spread evenly over 0..10 step by (10 − 0) / (5 − 1) = 2.5. Row i holds value i / 3
  // and repetition i % 3 + 1; row 4, for example, is 2.5, repetition 2.
  const double values[] = {0, 2.5, 5, 7.5, 10};
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(s._rows[i].value, values[i / 3]) << i;
    EXPECT_EQ(s._rows[i].run, static_cast<std::int64_t>(i % 3 + 1)) << i;
    EXPECT_TRUE(s._rows[i].completed);
  }
  EXPECT_EQ(s.rowCountText(), "15 corridas");
  EXPECT_EQ(s._monitorNames(), std::vector<std::u16string>{u"v"});

  s._exportCsv();
  ASSERT_EQ(panel.saved.size(), 1u);
  std::istringstream csv(panel.saved[0].first);
  std::string header, first, fourth;
  std::getline(csv, header);
  std::getline(csv, first);
  // Three more lines after the first data row reach the fourth data row, which is value 2.5,
  // repetition 1.
  for (int i = 0; i < 3; ++i) std::getline(csv, fourth);
  EXPECT_EQ(header, "parametro,valor,repeticion,completo,v");
  EXPECT_EQ(first, "p,0.0,1,true,0.0");
  EXPECT_EQ(fourth, "p,2.5,1,true,2.5");
  EXPECT_TRUE(panel.saved[0].second.starts_with("trevalin_experimento_"));
  EXPECT_TRUE(panel.saved[0].second.ends_with(".csv"));

  // "Nuevo experimento" returns to the form with the texts and the old rows kept.
  s.newExperiment();
  EXPECT_EQ(s._phase, ExperimentPhase::form);
  EXPECT_EQ(s._form.name, u" p ");
  EXPECT_EQ(s._rows.size(), 15u);
}

// The first half records each distinct count of finished runs while the sweep is still running.
// Getting exactly 0..15 shows that every run, however short, hands control back before the next
// one starts.
TEST(ExperimentSweep, ShortRunsGiveWayOnceEachSoProgressShowsAndCancelLandsBetweenThem) {
  Panel panel(sweepsP());
  ExperimentPanelState& s = *panel.state;
  s._form.name = u"p";
  s._start();
  // Every count from 0 to 15 is on screen for at least one turn of the loop.
  std::vector<std::int64_t> seen{s._done};
  // runNext runs one queued task and is false when none is left, which ends the loop.
  while (s._phase == ExperimentPhase::running && panel.driver.runNext())
    if (s._phase == ExperimentPhase::running && seen.back() != s._done) seen.push_back(s._done);
  std::vector<std::int64_t> each(16);
  for (std::int64_t i = 0; i < 16; ++i) each[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(seen, each);

  Panel cancelled(sweepsP());
  ExperimentPanelState& c = *cancelled.state;
  c._form.name = u"p";
  c._start();
  // Stepping stops exactly when two runs have finished, so the cancel lands between runs and both
  // finished rows are kept.
  while (c._done < 2 && cancelled.driver.runNext()) {
  }
  ASSERT_EQ(c._done, 2);
  c._cancel();
  cancelled.driver.runUntilIdle();
  EXPECT_EQ(c._phase, ExperimentPhase::results);
  EXPECT_EQ(c._rows.size(), 2u);
}

// Starting with the default form fails on its empty name. The phase stays on the form, and a
// redraw still happens so the message can appear.
TEST(ExperimentSweep, AFailedCheckStaysInTheFormAndTheNextStartClearsIt) {
  Panel panel(sweepsP());
  ExperimentPanelState& s = *panel.state;
  s._start();
  EXPECT_EQ(s._phase, ExperimentPhase::form);
  EXPECT_EQ(s._error, std::string(msg::kNoName));
  EXPECT_GT(panel.redraws, 0);
  s._form.name = u"p";
  // One value sweeps only the minimum, so two repetitions give two rows at 0.
  s._form.points = u"1";
  s._form.runsPerValue = u"2";
  s._start();
  // A successful start clears the earlier error.
  EXPECT_FALSE(s._error);
  panel.driver.runUntilIdle();
  ASSERT_EQ(s._phase, ExperimentPhase::results);
  ASSERT_EQ(s._rows.size(), 2u);  // one value only: the minimum
  EXPECT_EQ(s._rows[0].value, 0.0);
  EXPECT_EQ(s._rows[1].value, 0.0);
}

// Each run waits one virtual second. At 300 ms the first run is inside that wait, so cancelling
// has no finished run to keep.
TEST(ExperimentSweep, CancellingDuringTheFirstRunGivesNoRows) {
  Panel panel(sweepsP({line("wait({0})", {"1"}), line("tick()")}));
  ExperimentPanelState& s = *panel.state;
  s._form.name = u"p";
  s._start();
  panel.driver.advance(std::chrono::milliseconds(300));
  ASSERT_EQ(s._phase, ExperimentPhase::running);
  s._cancel();
  EXPECT_TRUE(s._cancelled);
  while (s._phase == ExperimentPhase::running && panel.driver.runNext()) {
  }
  // The clock staying below one second shows that the cancel cut the wait short instead of letting
  // it end.
  EXPECT_LT(panel.driver.now(), std::chrono::seconds(1));  // the wait was cut short
  ASSERT_EQ(s._phase, ExperimentPhase::results);
  EXPECT_TRUE(s._rows.empty());
  EXPECT_EQ(s.rowCountText(), "0 corridas");
  // Leftover tasks are drained before exporting. With no rows the CSV is the header alone, and no
  // monitor column appears.
  panel.driver.runUntilIdle();
  s._exportCsv();
  EXPECT_EQ(panel.saved.at(0).first, "parametro,valor,repeticion,completo\n");
}

// Three values give 0, 5 and 10. The 'tarde' monitor is set only when v > 0, so the first row
// shows a dash and the later rows show v × 2: 10 and 20. The int conversion afterwards fails each
// run, yet each row is kept with the monitors set before the failure.
TEST(ExperimentSweep, AMonitorSetFromTheSecondValueOnShowsDashesBeforeAndFailedRunsKeepTheirRows) {
  Panel panel(sweepsP({line("if {0}:", {"v > 0"}, {line("monitor({0}, {1})", {"'tarde'", "v * 2"})}),
                       line("{0} = int(input({1}))", {"x", "'?'"})}));
  ExperimentPanelState& s = *panel.state;
  s._form = form(u"p", u"0", u"10", u"3", u"1", u"20000");
  s._start();
  panel.driver.runUntilIdle();
  ASSERT_EQ(s._rows.size(), 3u);
  for (const auto& row : s._rows) EXPECT_FALSE(row.completed);  // int("") fails every run
  s._exportCsv();
  EXPECT_EQ(panel.saved.at(0).first,
            "parametro,valor,repeticion,completo,v,tarde\n"
            "p,0.0,1,false,0.0,—\n"
            "p,5.0,1,false,5.0,10.0\n"
            "p,10.0,1,false,10.0,20.0\n");
}

// Each of the 15 runs waits one second, so at 1.5 s the sweep is inside its second run. After
// closing, nothing is redrawn, the phase is left as running, and the clock stays under 3 s because
// no later run starts.
TEST(ExperimentSweep, ClosingMidSweepAbandonsItAndDrawsNothingMore) {
  Panel panel(sweepsP({line("wait({0})", {"1"})}));
  ExperimentPanelState& s = *panel.state;
  s._form.name = u"p";
  s._start();
  panel.driver.advance(std::chrono::milliseconds(1500));
  const int before = panel.redraws;
  s.close();
  panel.driver.runUntilIdle();
  EXPECT_EQ(panel.redraws, before);
  EXPECT_EQ(s._phase, ExperimentPhase::running);
  EXPECT_LT(panel.driver.now(), std::chrono::seconds(3));  // the remaining runs never ran

  // Destroying the state while its sweep waits leaves nothing behind that runs.
  Panel gone(sweepsP({line("wait({0})", {"1"})}));
  gone.state->_form.name = u"p";
  gone.state->_start();
  gone.driver.advance(std::chrono::milliseconds(500));
  gone.state.reset();
  gone.driver.runUntilIdle();
  // With the state destroyed mid-wait, draining the driver must leave no queued task behind.
  EXPECT_EQ(gone.driver.pending(), 0u);
}

class ExperimentDialogTest : public ::testing::Test {
 protected:
  // Installs the fake clock and file dialogs as the services, and makes a temporary folder named
  // after the process id so separate test processes do not share it.
  void SetUp() override {
    ServicePorts ports;
    clock = std::make_shared<fakes::FakeClock>();
    dialogs = std::make_shared<fakes::FakeFileDialogs>();
    ports.clock = clock;
    ports.fileDialogs = dialogs;
    Services::install(ports);
    folder = std::filesystem::temp_directory_path() / ("trevalin_experiment_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  // Removes the folder together with any CSV written into it.
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The dialog over the sweep of "p", opened on a shown host window of `size`.
  ExperimentDialog* openOnHost(QSize size) {
    host.resize(size);
    // The host is shown for real layout and focus without appearing on screen.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    return ExperimentDialog::open(&host, sweepsP(), driver);
  }

  // Fills the form for a sweep of "p" over `points` points, `repeats` runs each, and starts it.
  static void startSweep(ExperimentPanel& panel, const QString& points, const QString& repeats) {
    // Field indices, as these tests use them: 0 is the name, 1 the minimum (default "0"), 3 the
    // values, 4 the repetitions, 5 the steps (default "20000").
    panel.field(0)->setText("p");
    panel.field(3)->setText(points);
    panel.field(4)->setText(repeats);
    panel.startButton()->click();
  }

  std::shared_ptr<fakes::FakeClock> clock;
  std::shared_ptr<fakes::FakeFileDialogs> dialogs;
  std::filesystem::path folder;
  // The host is destroyed, and the dialog with it, before the driver its runs post to.
  VirtualClockDriver driver;
  QWidget host;
};

// One dialog goes through the whole cycle: a rejected form, a sweep, the table, export, a new
// experiment and closing.
TEST_F(ExperimentDialogTest, TypedFieldsRunTheSweepAndTheTableAndCsvFollow) {
  ExperimentDialog* dialog = openOnHost(QSize(700, 800));
  ExperimentPanel& panel = *dialog->panelWidget();
  EXPECT_EQ(testing::listsWithoutDragScrolling(&panel), QStringList());  // the page and the sideways table
  EXPECT_EQ(panel.width(), 520);
  EXPECT_EQ(panel.field(1)->text(), "0");
  EXPECT_EQ(panel.field(5)->text(), "20000");

  // A comma in the name does not trip the name check; the message given is the one for 2.5 values.
  panel.field(0)->setText("a,b");
  panel.field(3)->setText("2.5");
  panel.startButton()->click();
  // sync copies the panel state into the widgets before they are read. The visible phase is 0 for
  // the form, 1 while running and 2 for the results.
  panel.sync();
  EXPECT_EQ(panel.errorText(), msg::kBadPoints);
  EXPECT_EQ(panel.visiblePhase(), 0);

  startSweep(panel, "2", "1");
  panel.sync();
  EXPECT_EQ(panel.visiblePhase(), 1);
  EXPECT_EQ(panel.errorText(), "");
  EXPECT_EQ(panel.progressText(), "Corrida 0 de 2…");
  driver.runUntilIdle();
  panel.sync();
  ASSERT_EQ(panel.visiblePhase(), 2);
  EXPECT_EQ(panel.rowCountText(), "2 corridas");
  // The on-screen table drops the parameter column and shortens and translates some headers,
  // unlike the CSV header.
  EXPECT_EQ(panel.table()->headers(), (std::vector<QString>{"valor", "rep.", "completo", "v"}));
  ASSERT_EQ(panel.table()->lines().size(), 2u);
  EXPECT_EQ(panel.table()->lines()[1], (std::vector<QString>{"10.0", "1", "sí", "10.0"}));

  const std::string path = (folder / "exp.csv").string();
  // The fake dialog answers with this path, so the export writes a real file that is read back
  // below.
  dialogs->savePath = path;
  panel.exportButton()->click();
  ASSERT_EQ(dialogs->saveRequests.size(), 1u);
  // The suggested file name is built from exportTimestamp() under the fake clock.
  EXPECT_EQ(dialogs->saveRequests[0].second, "trevalin_experimento_" + exportTimestamp() + ".csv");
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "parametro,valor,repeticion,completo,v\np,0.0,1,true,0.0\np,10.0,1,true,10.0\n");

  panel.newButton()->click();
  panel.sync();
  EXPECT_EQ(panel.visiblePhase(), 0);
  EXPECT_EQ(panel.field(0)->text(), "p");

  // QPointer becomes null once the dialog is deleted. Sending the deferred-delete events carries
  // out the deletion that closing scheduled.
  QPointer<ExperimentDialog> alive(dialog);
  panel.closeButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
}

// A long table scrolls with bars in the dialog's own dark look, not the platform's light one.
TEST_F(ExperimentDialogTest, ALongTableScrollsWithBarsInTheDialogsDarkLook) {
  ExperimentDialog* dialog = openOnHost(QSize(700, 520));
  ExperimentPanel& panel = *dialog->panelWidget();
  startSweep(panel, "40", "1");
  driver.runUntilIdle();
  panel.sync();
  ASSERT_EQ(panel.visiblePhase(), 2);
  // Several turns of the event loop let the table's layout settle before its scroll bars are
  // measured.
  for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
  int scrolling = 0;
  // Counts only scroll bars that are visible and have something to scroll.
  for (QScrollBar* bar : panel.findChildren<QScrollBar*>()) scrolling += bar->isVisible() && bar->maximum() > 0;
  ASSERT_GE(scrolling, 1) << "forty rows must scroll in a 520 px window";
  // Every scroll bar must match the dialog's look for the colour given.
  EXPECT_EQ(testing::barsNotInTheLookOf(&panel, QColor::fromRgba(0xFF272822)), QStringList());
}

// The box is 520 wide and as high as the phase it shows, up to 640; past that the body scrolls.
TEST_F(ExperimentDialogTest, TheBoxIsAsHighAsItsPhaseUpTo640) {
  ExperimentDialog* dialog = openOnHost(QSize(900, 900));
  ExperimentPanel& panel = *dialog->panelWidget();
  // Events run before and after sync so that size changes from the new phase are laid out before
  // measuring.
  const auto settle = [&] {
    QCoreApplication::processEvents();
    panel.sync();
    QCoreApplication::processEvents();
  };
  // Bottom edge of a widget in the panel's coordinates.
  const auto bottomOfLast = [&](QWidget* w) { return w->mapTo(&panel, QPoint(0, w->height())).y(); };
  settle();
  const int formHeight = panel.height();
  EXPECT_LT(formHeight, 640);
  // The form's last control ends 20 above the box's bottom edge, with nothing cut or left over.
  EXPECT_NEAR(bottomOfLast(panel.startButton()), formHeight - 20, 2);

  startSweep(panel, "2", "1");
  settle();
  EXPECT_LT(panel.height(), formHeight);  // the running phase is a line, a bar and a button
  EXPECT_NEAR(bottomOfLast(panel.cancelButton()), panel.height() - 20, 2);

  driver.runUntilIdle();
  settle();
  ASSERT_EQ(panel.visiblePhase(), 2);
  EXPECT_NEAR(bottomOfLast(panel.newButton()), panel.height() - 20, 2);
  EXPECT_LT(panel.height(), 640);

  panel.newButton()->click();
  settle();
  // Returning to the form gives back the form's exact height.
  EXPECT_EQ(panel.height(), formHeight);
  // 30 values times 2 repetitions give 60 rows, which is more than fits, so the box stops at 640.
  panel.field(3)->setText("30");
  panel.field(4)->setText("2");
  panel.startButton()->click();
  driver.runUntilIdle();
  settle();
  ASSERT_EQ(panel.table()->lines().size(), 60u);
  EXPECT_EQ(panel.height(), 640);
  // The box is centred in the host with a 16 px inset on every side.
  const QPoint centre = host.rect().adjusted(16, 16, -16, -16).center();
  EXPECT_NEAR(panel.geometry().center().x(), centre.x(), 1);
  EXPECT_NEAR(panel.geometry().center().y(), centre.y(), 1);
}

}  // namespace
}  // namespace trevalin

namespace trevalin {
namespace {

// Where a field's label is drawn: inside its outlined border, resting where the text goes while
// the field is empty and unfocused, floating in a gap of the top edge otherwise.
TEST(ExperimentFieldLook, EachLabelSitsInsideItsOutlinedBorder) {
  QWidget host;
  host.resize(300, 200);
  // The arguments are the label, the hint and the starting text. One field starts empty and one
  // starts filled.
  auto* empty = new OutlinedField("Nombre del parámetro", "ej. tasa_natalidad", "", &host);
  auto* filled = new OutlinedField("Mínimo", "", "0", &host);
  empty->setGeometry(10, 10, 280, empty->sizeHint().height());
  filled->setGeometry(10, 80, 280, filled->sizeHint().height());
  // Letting the host take focus keeps both fields unfocused, so the empty field's label rests.
  host.setFocusPolicy(Qt::StrongFocus);
  host.show();
  QCoreApplication::processEvents();
  host.setFocus();  // not in either field
  QCoreApplication::processEvents();

  // At rest: the label inside the box, the hint hidden so the two never overlap.
  EXPECT_FALSE(empty->labelFloats());
  EXPECT_TRUE(empty->borderRect().contains(empty->labelRect()));
  // The hint is cleared while the label rests inside the box, so the two never overlap.
  EXPECT_TRUE(empty->edit()->placeholderText().isEmpty());
  // With a text: the label floats on the top edge, between the side edges.
  ASSERT_TRUE(filled->labelFloats());
  const QRectF label = filled->labelRect();
  const QRectF border = filled->borderRect();
  EXPECT_LT(label.top(), border.top());
  EXPECT_GT(label.bottom(), border.top());
  EXPECT_GT(label.left(), border.left() + 4);
  EXPECT_LT(label.right(), border.right() - 4);

  // The top edge has a gap where the label sits, and is drawn elsewhere.
  const QImage image = filled->grab().toImage();
  const int edgeY = static_cast<int>(border.top());
  // Reads the top-edge row of the grabbed image, counting transparent pixels as 0.
  const auto lightness = [&](double x) { return image.pixelColor(static_cast<int>(x), edgeY).alpha() > 0
                                                    ? image.pixelColor(static_cast<int>(x), edgeY).lightness()
                                                    : 0; };
  // A point 20 px in from the right is on the drawn edge, well clear of the label, and serves as
  // the reference brightness.
  const int edge = lightness(border.right() - 20);
  EXPECT_GT(edge, 20);
  int drawnInGap = 0;
  // The two pixels just left of the label must be darker than the edge, showing a gap cut around
  // the label.
  for (int x = static_cast<int>(label.left()) - 3; x < static_cast<int>(label.left()) - 1; ++x)
    drawnInGap = std::max(drawnInGap, lightness(x));
  EXPECT_LT(drawnInGap, edge);

  // Focused, the empty field's label floats too and its hint shows.
  empty->edit()->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(empty->edit()->hasFocus());
  EXPECT_TRUE(empty->labelFloats());
  EXPECT_EQ(empty->edit()->placeholderText(), "ej. tasa_natalidad");
}

}  // namespace
}  // namespace trevalin
