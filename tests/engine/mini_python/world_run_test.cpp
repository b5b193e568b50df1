// Programs of world statements run by the real interpreter on the virtual clock: the world a
// run draws into, notifications, step delays and waits as virtual time, notes, the fill body's
// flow, the general method templates on lists, reporters ahead of user functions.
#include <gtest/gtest.h>

#include "app/engine/mini_python/world_statements.h"
#include "tests/engine/mini_python/executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

using std::chrono::microseconds;

// Test fixture that builds one interpreter on a virtual clock with a fresh shared world. It
// records printed text, turtle and data change counts and every note played, so each test can run
// a program and then inspect both its output and the world it left. Because interpreter is
// declared last, it is destroyed before the driver and world it was built with.
struct WorldRun {
  explicit WorldRun(MiniPythonOptions options = {}) {
    // The run draws into this same RunWorld, which is why tests can read turtles, grids, plots and
    // monitors straight from world afterwards.
    options.world = world;
    RunHandlers handlers;
    handlers.onOutput = [this](const std::u16string& text) { out += text; };
    // Every input() request is answered at once with an empty string, so no run ever waits on
    // input.
    handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
    handlers.onTurtleChanged = [this] { ++turtleChanges; };
    handlers.onDataChanged = [this] { ++dataChanges; };
    // Each note is logged with the virtual time at which it starts. Its completion is posted
    // seconds later, so 0.5 becomes 500'000 µs, and the next statement starts only after that much
    // virtual time.
    handlers.onPlayNote = [this](double hz, double seconds, PendingDone done) {
      notes.push_back({hz, seconds, driver.now()});
      driver.postAfter(microseconds(static_cast<std::int64_t>(seconds * 1e6)), [done] { done.complete(); });
    };
    interpreter = std::make_unique<MiniPython>(driver, std::move(handlers), options);
  }

  // Runs the program, then drains the clock until it is idle, capped by the given limit. If the
  // finish callback never fired, the marker "(sin terminar)" is returned instead. Otherwise the
  // result is the printed text followed by the end-of-run line, converted to UTF-8.
  std::string run(const BlockListPtr& program) {
    interpreter->run(program, [this](const RunResult& r) { result = r; });
    driver.runUntilIdle(10'000'000);
    if (!result) return "(sin terminar)";
    return u8(out + endOfRunLine(*result).text);
  }

  struct Note {
    double hz;
    double seconds;
    microseconds at;
  };
  VirtualClockDriver driver;
  RunWorldPtr world = std::make_shared<RunWorld>();
  std::u16string out;
  int turtleChanges = 0;
  int dataChanges = 0;
  std::vector<Note> notes;
  // Set only by the run's finish callback, so it stays empty while a run is still going.
  std::optional<RunResult> result;
  std::unique_ptr<MiniPython> interpreter;
};

// The expected time is 37 delayed steps of 10 ms plus the 2 s wait: 370'000 + 2'000'000 µs. The
// visible change count of 41 is the 39 turtle notifications plus the 2 data notifications. The
// plotted turtle_speed() equals the 10 ms step delay expressed in seconds (0.01).
TEST(WorldRuns, StepDelaysAndWaitsPassOnTheVirtualClockAndEveryChangeIsNotified) {
  MiniPythonOptions options;
  options.stepDelay = std::chrono::milliseconds(10);
  WorldRun r(options);
  const auto program = blocks({
      line("{0} = Turtle()", {"t"}),
      line("{0}.forward({1})", {"t", "10"}),
      line("{0}.color({1})", {"t", "'red'"}),
      line("{0}.circle({1})", {"t", "20"}),
      line("wait({0})", {"2"}),
      line("plot({0}, {1})", {"'v'", "turtle_speed()"}),
      line("monitor({0}, {1})", {"'t'", "t"}),
  });
  EXPECT_EQ(r.run(program), "— programa terminado —");
  EXPECT_EQ(r.driver.now(), microseconds(37 * 10'000 + 2'000'000));
  EXPECT_EQ(r.turtleChanges, 1 + 1 + 1 + 36);
  EXPECT_EQ(r.dataChanges, 2);
  EXPECT_EQ(r.interpreter->visibleChangeCount(), 41);
  ASSERT_EQ(r.world->turtles.size(), 1u);
  EXPECT_EQ(r.world->turtles[0]->trail().size(), 37u);
  EXPECT_EQ(r.world->turtles[0]->colorHex(), 0xFFE53935u);
  EXPECT_EQ(*r.world->plotSeries.find(u"v"), std::vector<double>{0.01});
  EXPECT_EQ(u8(pyStringify(r.world->monitors.entries()[0].second)).substr(0, 9), "Turtle(x=");
}

// A cancel during wait(100) must end the run early, with RunEnd::stopped. The turtle made before
// the wait survives, but forward never runs, so its trail stays empty.
TEST(WorldRuns, CancelCutsAWaitShortAndTheWorldKeepsWhatWasMade) {
  WorldRun r;
  r.interpreter->run(blocks({line("{0} = Turtle()", {"t"}), line("wait({0})", {"100"}),
                             line("{0}.forward({1})", {"t", "10"})}),
                     [&](const RunResult& result) { r.result = result; });
  // One virtual second into the 100 s wait, the run is still suspended and has no result.
  r.driver.advance(std::chrono::seconds(1));
  EXPECT_FALSE(r.result);
  r.interpreter->cancel();
  // Fires queued events one at a time until the run reports back or nothing is left to fire.
  while (!r.result && r.driver.runNext()) {
  }
  ASSERT_TRUE(r.result);
  EXPECT_EQ(r.result->end, RunEnd::stopped);
  EXPECT_LT(r.driver.now(), std::chrono::seconds(2));
  ASSERT_EQ(r.world->turtles.size(), 1u);
  EXPECT_TRUE(r.world->turtles[0]->trail().empty());
}

// 'la4' plays at 440 Hz and 'silencio' at 0 Hz. The second note starts at 500'000 µs, after the
// first 0.5 s note completes. The zero-duration call raises ValueError before reaching onPlayNote,
// so only two notes are logged.
TEST(WorldRuns, NotesAreAwaitedAndChecksComeBeforeTheNote) {
  WorldRun r;
  EXPECT_EQ(r.run(blocks({line("play_note({0}, {1})", {"'la4'", "0.5"}),
                          line("play_note({0}, {1})", {"'silencio'", "1"}), line("print({0})", {"'fin'"}),
                          line("play_note({0}, {1})", {"'la4'", "0"})})),
            "fin\nValueError: play_note(...) necesita una duración mayor que 0.");
  ASSERT_EQ(r.notes.size(), 2u);
  EXPECT_EQ(r.notes[0].hz, 440.0);
  EXPECT_EQ(r.notes[0].seconds, 0.5);
  EXPECT_EQ(r.notes[1].hz, 0.0);
  EXPECT_EQ(r.notes[1].at, microseconds(500'000));
}

// break inside t.fill() leaves the for loop on its first pass, so i is 0 when printed. The fill
// body never closes: the turtle is still filling and has no finished fill.
TEST(WorldRuns, ABreakInsideAFillEndsTheLoopAndLeavesTheFillOpen) {
  WorldRun r;
  EXPECT_EQ(r.run(blocks({line("{0} = Turtle()", {"t"}),
                          line("for {0} in range({1}):", {"i", "3"},
                               {line("{0}.fill():", {"t"}, {line("{0}.forward({1})", {"t", "10"}), line("break")})}),
                          line("print({0})", {"i"})})),
            "0\n— programa terminado —");
  EXPECT_TRUE(r.world->turtles[0]->filling());
  EXPECT_TRUE(r.world->turtles[0]->fills().empty());
}

// Tracing the list: [3, 1] becomes [3, 1, 2] after append, [1, 2, 3] after sort, [2, 3] after
// remove, and [3, 2] after reverse. Removing the absent 7 then fails.
TEST(WorldRuns, GeneralTemplatesActLikeTheListStatements) {
  WorldRun r;
  EXPECT_EQ(r.run(blocks({line("{0} = {1}", {"l", "[3, 1]"}), line("{0}.{1}({2})", {"l", "append", "2"}),
                          line("{0}.{1}()", {"l", "sort"}), line("{0}.{1}({2})", {"l", "remove", "1"}),
                          line("{0}.{1}()", {"l", "reverse"}), line("print({0})", {"l"}),
                          line("{0}.{1}({2})", {"l", "remove", "7"})})),
            "[3, 2]\nValueError: 7 no está en la lista.");
  // A fresh run is used for the second program, because the same method template applied to a
  // number must raise AttributeError rather than act on a list.
  WorldRun notAList;
  EXPECT_EQ(notAList.run(blocks({line("{0} = {1}", {"n", "5"}), line("{0}.{1}()", {"n", "sort"})})),
            "AttributeError: \"n\" es un número, no tiene .sort() (eso es de listas).");
}

TEST(WorldRuns, APatchSetWithTwoIndicesActsLikeSettingItThroughItsRow) {
  // mundo[r][c] = v sets the cell without making the row; set through the row, as
  // "f = mundo[r]" then "f[c] = v", every case must print, fail and paint the same. eco(x)
  // prints x and gives it back, so the order of the holes shows too.
  const struct {
    const char* row;
    const char* column;
    const char* value;
  } cases[] = {
      {"1", "2", "'red'"},          {"2", "3", "(10, 20, 30)"},    {"0", "0", "[0, 0, 255]"},
      {"3", "0", "'red'"},          {"-1", "0", "'red'"},          {"1.0", "0", "'red'"},
      {"'0'", "0", "'red'"},        {"True", "0", "'red'"},        {"0", "4", "'red'"},
      {"0", "-1", "'red'"},         {"0", "1.5", "'red'"},         {"0", "True", "'red'"},
      {"0", "'1'", "'red'"},        {"0", "0", "'violeta'"},       {"0", "0", "(1, 2)"},
      {"0", "0", "(300, 0, 0)"},    {"0", "0", "5"},               {"0", "9", "1 / 0"},
      {"eco(3)", "eco(0)", "eco('red')"}, {"eco(1)", "eco(9)", "eco('red')"},
      {"eco(1)", "eco(3)", "eco('#00FF00')"},
  };
  // Every program first defines eco and builds a 3-row, 4-column grid named mundo, then appends
  // the given setting statements.
  const auto program = [](std::vector<PlacedBlockPtr> setting) {
    std::vector<PlacedBlockPtr> list{
        line("def {0}({1}):", {"eco", "x"}, {line("print({0})", {"x"}), line("return {0}", {"x"})}),
        line("{0} = Patches({1}, {2})", {"mundo", "3", "4"})};
    for (PlacedBlockPtr& statement : setting) list.push_back(std::move(statement));
    return blocks(std::move(list));
  };
  // Reads every cell colour of the first grid in row-major order, so two runs can be compared cell
  // by cell.
  const auto colours = [](const WorldRun& r) {
    std::vector<std::uint32_t> all;
    const PatchGrid& grid = *r.world->patchGrids.at(0);
    for (int row = 0; row < grid.rows(); ++row) {
      for (int col = 0; col < grid.cols(); ++col) all.push_back(grid.colorAt(row, col));
    }
    return all;
  };
  // Each case runs in two fresh fixtures. The results must agree in printed text, including any
  // error and eco output order, in every cell colour, and in the turtle-change count.
  for (const auto& c : cases) {
    WorldRun direct;
    const std::string shown = direct.run(
        program({line("{0}[{1}][{2}] = {3}", {"mundo", c.row, c.column, c.value})}));
    WorldRun throughRow;
    const std::string expected = throughRow.run(program(
        {line("{0} = {1}", {"f", std::string("mundo[") + c.row + "]"}),
         line("{0}[{1}] = {2}", {"f", c.column, c.value})}));
    const std::string label = std::string(c.row) + " " + c.column + " " + c.value;
    EXPECT_EQ(shown, expected) << label;
    EXPECT_EQ(colours(direct), colours(throughRow)) << label;
    EXPECT_EQ(direct.turtleChanges, throughRow.turtleChanges) << label;
  }
  // The first case in full, so that both ways cannot be wrong alike.
  WorldRun r;
  // Only cell (1, 2) turns red; its neighbour (1, 1) keeps the grid's starting colour.
  EXPECT_EQ(r.run(program({line("{0}[{1}][{2}] = {3}", {"mundo", "1", "2", "'red'"}),
                           line("print({0})", {"mundo[1][2], mundo[1][1]"})})),
            "(229, 57, 53) (232, 232, 232)\n— programa terminado —");
  EXPECT_EQ(r.turtleChanges, 2);
}

// The user's random() returns 5, which would make random() < 1 False. The printed True shows the
// built-in reporter is used instead. After two tick() calls, ticks() is 2. Patches(2, 3) inside
// print still adds a grid to the world.
TEST(WorldRuns, ReportersComeBeforeUserFunctionsOfTheSameName) {
  WorldRun r;
  EXPECT_EQ(r.run(blocks({line("def {0}({1}):", {"random", ""}, {line("return {0}", {"5"})}),
                          line("random_seed({0})", {"3"}), line("tick()"), line("tick()"),
                          line("print({0})", {"random() < 1, ticks(), Patches(2, 3)"})})),
            "True 2 Patches(2x3)\n— programa terminado —");
  EXPECT_EQ(r.world->patchGrids.size(), 1u);
}

TEST(WorldRuns, StepUntilVisibleChangeStopsAfterAWorldStatement) {
  WorldRun r;
  const auto program = blocks({line("{0} = {1}", {"x", "1"}), line("{0} = {1}", {"x", "2"}),
                               line("plot({0}, {1})", {"'x'", "x"}), line("{0} = {1}", {"x", "3"})});
  // The interpreter is paused before run, so draining the clock leaves the program halted before
  // it executes anything.
  r.interpreter->pause();
  r.interpreter->run(program, [&](const RunResult& result) { r.result = result; });
  r.driver.runUntilIdle();
  bool done = false;
  // Stepping runs both assignments and the plot, which makes the first visible change. It then
  // stops with the last assignment, program index 3, as the current block, and calls the callback.
  r.interpreter->stepUntilVisibleChange([&] { done = true; });
  r.driver.runUntilIdle();
  EXPECT_TRUE(done);
  EXPECT_EQ(r.dataChanges, 1);
  EXPECT_EQ(r.interpreter->currentBlock(), (*program)[3]);
  // Resuming runs the remaining assignment and finishes the run.
  r.interpreter->resume();
  r.driver.runUntilIdle();
  EXPECT_TRUE(r.result);
}

TEST(WorldRuns, KeysPressedBetweenStepsAreSeenOnce) {
  WorldRun r;
  // The key is already down before the run starts. key_just_pressed reports it only once, while
  // key_pressed keeps reporting it, and it matches 'ESPACIO' too. No click was made, so
  // mouse_clicked() is False.
  r.world->input.keyDown(u"espacio");
  EXPECT_EQ(r.run(blocks({line("print({0})", {"key_just_pressed('espacio'), key_just_pressed('espacio')"}),
                          line("print({0})", {"key_pressed('ESPACIO'), mouse_clicked()"})})),
            "True False\nTrue False\n— programa terminado —");
}

// With no world in the options, Turtle() ends the run with RunEnd::unexpectedError. Only the
// output and input handlers are set here.
TEST(WorldRuns, ARunWithoutAWorldFailsAtItsFirstWorldStatement) {
  VirtualClockDriver driver;
  RunHandlers handlers;
  handlers.onOutput = [](const std::u16string&) {};
  handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
  MiniPython interpreter(driver, handlers, {});
  std::optional<RunResult> result;
  interpreter.run(blocks({line("{0} = Turtle()", {"t"})}), [&](const RunResult& r) { result = r; });
  driver.runUntilIdle();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, RunEnd::unexpectedError);
  EXPECT_EQ(u8(result->message), "Error inesperado: la ejecución no tiene un mundo");
}

}  // namespace
}  // namespace trevalin::mini_python::testing
