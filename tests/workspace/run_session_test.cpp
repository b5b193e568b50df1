// Runs of the workspace on the virtual clock: the check before a run, what a run clears, how
// output becomes console lines, input rows, pause and the two steps, stopping the turtle,
// closing the screen mid-run, the console's bound, the bottom row, sharing and verifying.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/engine/mini_python/run_messages.h"
#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(WorkspaceRun, RefusesAnEmptyProgramOrAnEmptyHoleAnywhereWithTheNotice) {
  WorkspaceFixture w;
  auto& s = *w.state;
  w.run();
  const auto loop = block("while {0}:", {"False"}, {PlacedBlock::create(def("print({0})", 1))});
  s.placed()->push_back(loop);
  w.run();
  EXPECT_EQ(w.notices, (Lines{"Completa todos los huecos antes de ejecutar.",
                              "Completa todos los huecos antes de ejecutar."}));
  EXPECT_FALSE(s.consoleVisible());
  EXPECT_FALSE(s.lastRunText());
  EXPECT_EQ(w.runsEnded, 2);  // a refused run still completes for its caller
}

TEST(WorkspaceRun, ARunStartsFromACleanConsoleAndWorldAndEndsWithItsLine) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("print({0})", {"'viejo'"}));
  w.run();
  s.placed()->clear();
  s.placed()->push_back(block("{0} = Turtle()", {"t"}));
  s.placed()->push_back(block("{0} = {1}", {"v", "slider('v', 0, 10, 5)"}));
  s.placed()->push_back(block("print({0})", {"'hola'"}));
  w.run();
  EXPECT_EQ(consoleOf(s), (Lines{"out:hola", "info:— programa terminado —"}));
  EXPECT_EQ(s.lastRunText(), "t = Turtle()\nv = slider('v', 0, 10, 5)\nprint('hola')");
  EXPECT_TRUE(s.consoleVisible());
  EXPECT_TRUE(s.showTerminal());
  EXPECT_FALSE(s.session().running());
  EXPECT_EQ(s.session().interpreter(), nullptr);
  ASSERT_EQ(s.world()->turtles.size(), 1u);
  ASSERT_TRUE(s.world()->sliderRanges.contains(u"v"));

  s.placed()->erase(s.placed()->begin(), s.placed()->begin() + 2);
  w.run();  // the next run empties what the last one made, sliders included
  EXPECT_TRUE(s.world()->turtles.empty());
  EXPECT_FALSE(s.world()->sliderRanges.contains(u"v"));
  EXPECT_FALSE(s.world()->sliderValues.contains(u"v"));
}

TEST(WorkspaceRun, LearnerErrorsAndUnknownBlocksEndWithAnErrorLineAndTheScreenIdle) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("print({0})", {"1 / 0"}));
  w.run();
  ASSERT_EQ(s.session().console().size(), 1u);
  EXPECT_EQ(s.session().console()[0].kind, TermLineKind::error);
  EXPECT_TRUE(u8(s.session().console()[0].text).starts_with("ZeroDivisionError: ")) << u8(s.session().console()[0].text);
  EXPECT_FALSE(s.session().running());
  EXPECT_FALSE(s._canShare());  // an error line keeps the program from being published
}

// The programs that once grew the game until the system killed it end with a MemoryError
// line, the screen idle, like any other learner error.
TEST(WorkspaceRun, ProgramsThatGrowWithoutBoundEndWithAMemoryErrorLine) {
  const auto forever = [](std::string target, std::string value) {
    return block("while {0}:", {"True"}, {block("{0} = {1}", {std::move(target), std::move(value)})});
  };
  const struct {
    const char* name;
    std::vector<PlacedBlockPtr> program;
  } cases[] = {
      {"s = s + s", {block("{0} = {1}", {"s", "'a'"}), forever("s", "s + s")}},
      {"s.replace", {block("{0} = {1}", {"s", "'a'"}), forever("s", "s.replace('a', 'aa')")}},
      {"comprehension", {block("{0} = {1}", {"x", "[list(range(10000000)) for i in range(1000)]"})}},
      {"append",
       {block("{0} = {1}", {"x", "[]"}),
        block("while {0}:", {"True"}, {block("{0}.append({1})", {"x", "list(range(10000000))"})})}},
  };
  for (const auto& c : cases) {
    WorkspaceFixture w;
    auto& s = *w.state;
    for (const PlacedBlockPtr& b : c.program) s.placed()->push_back(b);
    w.run();
    ASSERT_FALSE(s.session().console().empty()) << c.name;
    const TermLine& last = s.session().console().back();
    EXPECT_EQ(last.kind, TermLineKind::error) << c.name;
    EXPECT_TRUE(u8(last.text).starts_with("MemoryError: ")) << c.name << ": " << u8(last.text);
    EXPECT_FALSE(s.session().running()) << c.name;
  }
}

TEST(WorkspaceConsole, OutputTextsBecomeLinesThatAnOpenLineContinues) {
  const struct {
    std::vector<std::u16string> texts;
    Lines lines;
    bool open;
  } cases[] = {
      {{u"a", u"b\n"}, {"out:ab"}, false},
      {{u"\n"}, {"out:"}, false},
      {{u""}, {}, false},
      {{u"x\n\ny\n", u"z"}, {"out:x", "out:", "out:y", "out:z"}, true},
      {{u"a\nb", u"c\nd"}, {"out:a", "out:bc", "out:d"}, true},
  };
  for (const auto& c : cases) {
    mini_python::VirtualClockDriver driver;
    AudioManager audio{AudioPorts{std::make_shared<fakes::FakeAudioPlayerFactory>(), nullptr, nullptr}};
    RunSession session(driver, audio);
    for (const auto& text : c.texts) session.appendOutput(text);
    EXPECT_EQ(consoleOf(session), c.lines) << u8(c.texts[0]);
    EXPECT_EQ(session.outputLineOpen(), c.open) << u8(c.texts[0]);
  }
}

TEST(WorkspaceConsole, InputRequestsGetAFreshRowEachAndOnlyTheAnswersReachTheConsole) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("print({0})", {"'antes', end=''"}));
  s.placed()->push_back(block("{0} = input({1})", {"a", "'uno? '"}));
  s.placed()->push_back(block("{0} = input({1})", {"b", "'dos? '"}));
  s.placed()->push_back(block("print({0})", {"a + b"}));
  w.run();
  ASSERT_TRUE(s.session().waitingForInput());
  EXPECT_EQ(s.session().inputPrompt(), u"uno? ");
  EXPECT_EQ(s.session().inputCount(), 1);
  EXPECT_EQ(s.bottomRow().back().label, "Ejecutando…");

  s._submitInput(u"x");
  w.settle();
  EXPECT_EQ(s.session().inputPrompt(), u"dos? ");
  EXPECT_EQ(s.session().inputCount(), 2);
  s._submitInput(u"");  // an empty line answers an empty text
  s._submitInput(u"ignored");  // no request pending: nothing happens
  w.settle();
  EXPECT_EQ(consoleOf(s), (Lines{"out:antes", "echo:> x", "echo:> ", "out:x",
                                 "info:— programa terminado —"}));
}

TEST(WorkspaceConsole, KeepsTheNewestLinesOfALongRunUnderOneLineThatSaysSo) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("for {0} in range({1}):", {"i", "20010"}, {block("print({0})", {"i"})}));
  w.run();
  ASSERT_EQ(s.session().console().size(), RunSession::kMaxConsoleLines + 1);
  EXPECT_EQ(s.session().console().front().kind, TermLineKind::info);
  EXPECT_EQ(u8(s.session().console().front().text),
            "— la consola guarda las últimas 20000 líneas: se descartaron 11 anteriores —");
  EXPECT_EQ(u8(s.session().console()[1].text), "11");
  EXPECT_EQ(u8(s.session().console()[s.session().console().size() - 2].text), "20009");
  EXPECT_EQ(u8(s.session().console().back().text), "— programa terminado —");
}

// However the lines arrive and whenever the console is read, it shows the newest lines under
// one line counting the rest.
TEST(WorkspaceConsole, TheBoundHoldsAtEveryReadOfAFlood) {
  const std::size_t cap = RunSession::kMaxConsoleLines;
  // Lines printed, and after how many of them the console is also read.
  const struct {
    std::size_t lines;
    std::size_t readEvery;
  } cases[] = {{cap, 0}, {cap + 1, 0}, {cap + 5000, 0}, {cap + 5000, 1}, {cap + 3333, 777}, {3 * cap + 17, 4096}};
  for (const auto& c : cases) {
    mini_python::VirtualClockDriver driver;
    AudioManager audio{AudioPorts{std::make_shared<fakes::FakeAudioPlayerFactory>(), nullptr, nullptr}};
    RunSession session(driver, audio);
    for (std::size_t i = 0; i < c.lines; ++i) {
      const std::string text = std::to_string(i) + "\n";
      session.appendOutput(std::u16string(text.begin(), text.end()));
      if (c.readEvery > 0 && (i + 1) % c.readEvery == 0) {
        const std::size_t shown = std::min(i + 1, cap);
        // The count first: it must be right without the console read before it.
        ASSERT_EQ(session.droppedConsoleLines(), i + 1 - shown) << c.lines << " at " << i;
        ASSERT_EQ(session.console().size(), shown + (i + 1 > cap ? 1 : 0)) << c.lines << " at " << i;
        ASSERT_EQ(u8(session.console().back().text), std::to_string(i));
      }
    }
    const auto& console = session.console();
    const std::size_t dropped = c.lines > cap ? c.lines - cap : 0;
    const std::string label = std::to_string(c.lines) + " read every " + std::to_string(c.readEvery);
    EXPECT_EQ(session.droppedConsoleLines(), dropped) << label;
    ASSERT_EQ(console.size(), std::min(c.lines, cap) + (dropped > 0 ? 1 : 0)) << label;
    EXPECT_EQ(u8(console.back().text), std::to_string(c.lines - 1)) << label;
    if (dropped == 0) continue;
    EXPECT_EQ(u8(console.front().text), "— la consola guarda las últimas 20000 líneas: se descartaron " +
                                            std::to_string(dropped) + " anteriores —")
        << label;
    EXPECT_EQ(u8(console[1].text), std::to_string(dropped)) << label;
  }
}

// Print loops of long texts: the console keeps under its byte bound whatever the lines' length,
// cuts a line longer than it may be with the mark, and the run goes on to its step budget.
TEST(WorkspaceConsole, PrintLoopsOfLongTextsStayUnderTheByteBoundUntilTheStepBudget) {
  const std::u16string mark(RunSession::kCutMark);
  const std::size_t cut = RunSession::kMaxConsoleLineLength;
  const struct {
    const char* name;
    int doublings;  // s = 'a' doubled this many times
    const char* print;
    std::int64_t steps;
    bool droppedForBytes;
  } cases[] = {
      {"8 Mi characters a line", 23, "s", 150, false},
      {"64 Ki characters a line", 16, "s", 2000, true},
      {"one line growing", 10, "s, end=''", 2000, false},
  };
  for (const auto& c : cases) {
    mini_python::VirtualClockDriver driver;
    AudioManager audio{AudioPorts{std::make_shared<fakes::FakeAudioPlayerFactory>(), nullptr, nullptr}};
    RunSession session(driver, audio);
    session.setMaxSteps(c.steps);
    auto program = std::make_shared<BlockList>();
    program->push_back(block("{0} = {1}", {"s", "'a'"}));
    program->push_back(block("for {0} in range({1}):", {"i", std::to_string(c.doublings)}, {block("{0} = {1}", {"s", "s + s"})}));
    program->push_back(block("while {0}:", {"True"}, {block("print({0})", {c.print})}));
    bool ended = false;
    ASSERT_TRUE(session.start(program, [&](const mini_python::RunResult&) { ended = true; })) << c.name;
    driver.runUntilIdle(50'000'000);
    ASSERT_TRUE(ended) << c.name;

    const auto& console = session.console();
    ASSERT_GE(console.size(), 2u) << c.name;
    EXPECT_EQ(console.back().kind, TermLineKind::error) << c.name;
    EXPECT_EQ(console.back().text, std::u16string(mini_python::messages::kStepBudget)) << c.name;
    // The bound, from the lines themselves.
    std::size_t bytes = 0;
    const std::size_t first = session.droppedConsoleLines() > 0 ? 1 : 0;
    for (std::size_t i = first; i < console.size(); ++i) bytes += RunSession::consoleBytesOf(console[i]);
    EXPECT_LE(bytes, RunSession::kMaxConsoleBytes) << c.name;
    EXPECT_EQ(bytes, session.consoleBytes()) << c.name;
    // Every output line is the first `cut` characters and the mark.
    for (std::size_t i = first; i + 1 < console.size(); ++i) {
      ASSERT_EQ(console[i].text.size(), cut + mark.size()) << c.name << " line " << i;
      ASSERT_TRUE(console[i].text.ends_with(mark)) << c.name << " line " << i;
      ASSERT_EQ(console[i].text.find_first_not_of(u'a'), cut) << c.name << " line " << i;
    }
    if (c.droppedForBytes) {
      EXPECT_GT(session.droppedConsoleLines(), 0u) << c.name;
      EXPECT_EQ(u8(console.front().text), "— la consola guarda sus últimos 8 MiB de texto: se descartaron " +
                                              std::to_string(session.droppedConsoleLines()) + " líneas anteriores —")
          << c.name;
      // As many whole lines as fit beside the error line stay.
      EXPECT_EQ(console.size() - 2, (RunSession::kMaxConsoleBytes - RunSession::consoleBytesOf(console.back())) /
                                        RunSession::consoleBytesOf(console[1]))
          << c.name;
    } else {
      EXPECT_EQ(session.droppedConsoleLines(), 0u) << c.name;
    }
  }
}

// A cut never leaves half of a surrogate pair; what the cut line still gets is dropped, and the
// next line starts whole.
TEST(WorkspaceConsole, ACutKeepsNoHalfPairAndTheNextLineStartsWhole) {
  const std::size_t cut = RunSession::kMaxConsoleLineLength;
  const std::u16string mark(RunSession::kCutMark);
  mini_python::VirtualClockDriver driver;
  AudioManager audio{AudioPorts{std::make_shared<fakes::FakeAudioPlayerFactory>(), nullptr, nullptr}};
  RunSession session(driver, audio);
  session.appendOutput(std::u16string(cut - 1, u'x') + u"\U0001F422" + u"tail");  // the pair would straddle
  session.appendOutput(u"more");                                                   // the open line stays cut
  session.appendOutput(u"\nnext\n");
  const auto& console = session.console();
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[0].text, std::u16string(cut - 1, u'x') + mark);
  EXPECT_EQ(console[1].text, u"next");
}

// A loop that prints 1, 2, 3, ... with a turtle step between the prints.
void countingLoop(ChallengeScreenState& s) {
  s.placed()->push_back(block("{0} = Turtle()", {"t"}));
  s.placed()->push_back(block("{0} = {1}", {"n", "0"}));
  s.placed()->push_back(block("while {0}:", {"n < 1000"},
                             {block("{0} {1}= {2}", {"n", "+", "1"}), block("print({0})", {"n"}),
                              block("{0}.forward({1})", {"t", "1"})}));
}

TEST(WorkspaceSteps, PauseMarksTheBlockAndEachStepRunsExactlyOneStatement) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s._setStepDelayMs(0);
  countingLoop(s);
  s._runFree();
  w.driver.runNext();  // the run starts and gives way at its first yield
  s._pauseRun();
  w.settle();
  ASSERT_TRUE(s.session().paused());
  ASSERT_TRUE(s.session().stepBlock());
  ASSERT_FALSE(w.revealed.empty());
  EXPECT_EQ(w.revealed.back(), s.session().stepBlock());
  const auto rowWhilePaused = s.bottomRow();
  EXPECT_EQ(rowWhilePaused[4].label, "Reanudar");
  EXPECT_EQ(rowWhilePaused[5].label, "Avanzar una línea");

  // The run stands still while paused.
  const std::size_t lines = s.session().console().size();
  ASSERT_GT(lines, 0u);
  EXPECT_EQ(w.driver.pending(), 0u);
  const auto body = s.placed()->at(2)->children;

  // One loop turn is four steps (three statements and the turn itself): exactly one print.
  s._stepOnce();
  EXPECT_TRUE(s.session().stepping());
  EXPECT_FALSE(s.bottomRow()[5].enabled);
  w.settle();
  EXPECT_FALSE(s.session().stepping());
  std::vector<PlacedBlockPtr> marked{s.session().stepBlock()};
  for (int i = 0; i < 3; ++i) {
    s._stepOnce();
    w.settle();
    marked.push_back(s.session().stepBlock());
  }
  ASSERT_EQ(s.session().console().size(), lines + 1);
  EXPECT_EQ(std::stoi(u8(s.session().console().back().text)), std::stoi(u8(s.session().console()[lines - 1].text)) + 1);
  for (const auto& b : *body) {
    EXPECT_NE(std::find(marked.begin(), marked.end(), b), marked.end()) << "every body block is marked in turn";
  }

  // To the next visible change: stops right after the turtle moved.
  s._stepToNextChange();
  w.settle();
  EXPECT_EQ(s.session().stepBlock(), body->at(2));
  EXPECT_TRUE(s.session().running());

  s._resumeRun();
  EXPECT_EQ(s.session().stepBlock(), nullptr);
  w.settle();
  EXPECT_EQ(consoleOf(s).back(), "info:— programa terminado —");
  EXPECT_EQ(u8(s.session().console()[s.session().console().size() - 2].text), "1000");
}

// A circle is one statement of 36 moves, each followed by the step delay: a pause asked for
// during one of them holds when that delay ends, not when the circle (here the program) does.
TEST(WorkspaceSteps, APauseDuringAStepDelayHoldsWhenThatDelayEndsAndAStepFinishesTheStatement) {
  using std::chrono::milliseconds;
  WorkspaceFixture w;
  auto& s = *w.state;
  s._setStepDelayMs(60);
  s.placed()->push_back(block("{0} = Turtle()", {"t"}));
  s.placed()->push_back(block("{0}.{1}({2})", {"t", "circle", "50"}));
  s.placed()->push_back(block("print({0})", {"'fin'"}));
  s._runFree();
  w.driver.advance(milliseconds(800));  // mid-way through the circle's delays
  ASSERT_TRUE(s.session().running());
  s._pauseRun();
  w.driver.advance(milliseconds(60));
  const std::int64_t drawn = s.world()->drawingRecords;
  EXPECT_GT(drawn, 5);
  EXPECT_LT(drawn, 36);
  w.driver.advance(std::chrono::seconds(30));
  EXPECT_TRUE(s.session().running()) << "the pause did not take";
  EXPECT_TRUE(s.session().paused());
  EXPECT_EQ(s.world()->drawingRecords, drawn);
  EXPECT_EQ(s.session().stepBlock(), s.placed()->at(1));
  EXPECT_TRUE(s.session().console().empty());

  // One step ends the statement: the rest of the circle, up to the print's tick.
  s._stepOnce();
  w.settle();
  EXPECT_FALSE(s.session().stepping());
  EXPECT_EQ(s.world()->drawingRecords, 36);
  EXPECT_EQ(s.session().stepBlock(), s.placed()->at(2));
  EXPECT_TRUE(s.session().console().empty());
  s._resumeRun();
  w.settle();
  EXPECT_EQ(consoleOf(s), (Lines{"out:fin", "info:— programa terminado —"}));
}

TEST(WorkspaceSteps, StoppingARunHeldAfterAStepDelayEndsItStopped) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s._setStepDelayMs(100);
  s.placed()->push_back(block("{0} = Turtle()", {"t"}));
  s.placed()->push_back(block("{0}.{1}({2})", {"t", "circle", "50"}));
  s._runFree();
  w.driver.advance(std::chrono::milliseconds(250));
  s._pauseRun();
  w.driver.advance(std::chrono::seconds(5));
  ASSERT_TRUE(s.session().paused());
  s._resetTurtles();
  w.settle();
  EXPECT_FALSE(s.session().running());
  EXPECT_EQ(consoleOf(s), (Lines{"info:— ejecución detenida —"}));
}

TEST(WorkspaceSteps, SteppingPastTheLastStatementEndsTheRunNormally) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("print({0})", {"1"}));
  s._runFree();
  s._pauseRun();  // before the first step
  w.settle();
  for (int i = 0; i < 5 && s.session().running(); ++i) {
    s._stepOnce();
    w.settle();
  }
  EXPECT_FALSE(s.session().running());
  EXPECT_FALSE(s.session().stepping());
  EXPECT_EQ(consoleOf(s), (Lines{"out:1", "info:— programa terminado —"}));
  EXPECT_EQ(s.bottomRow().size(), 5u);  // no pause or step buttons once idle
}

TEST(WorkspaceSteps, StoppingTheTurtleEndsAnEndlessRunAndLeavesAnEmptyCanvas) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("{0} = Turtle()", {"t"}));
  s.placed()->push_back(block("while {0}:", {"True"}, {block("{0}.forward({1})", {"t", "1"})}));
  s._runFree();
  w.driver.advance(std::chrono::seconds(5));
  ASSERT_TRUE(s.session().running());
  ASSERT_EQ(s.world()->turtles.size(), 1u);
  ASSERT_GT(s.world()->drawingRecords, 0);

  s._resetTurtles();
  w.settle();
  EXPECT_FALSE(s.session().running());
  EXPECT_TRUE(s.world()->turtles.empty());
  EXPECT_EQ(s.world()->drawingRecords, 0);  // the next run may draw its full million
  EXPECT_EQ(consoleOf(s), (Lines{"info:— ejecución detenida —"}));
}

TEST(WorkspaceClose, ClosingMidRunCancelsItReleasesItsInputAndAddsNothing) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("{0} = input({1})", {"a", "'? '"}));
  s.placed()->push_back(block("print({0})", {"'después'"}));
  w.run();
  ASSERT_TRUE(s.session().waitingForInput());
  const int redrawsBefore = w.redraws;

  s.close();
  w.settle();
  EXPECT_EQ(s.session().interpreter(), nullptr);
  EXPECT_TRUE(s.session().console().empty());
  EXPECT_EQ(w.redraws, redrawsBefore);
  EXPECT_EQ(w.runsEnded, 1);
}

TEST(WorkspaceClose, DestroyingTheStateWithARunSuspendedIsSafe) {
  auto w = std::make_unique<WorkspaceFixture>();
  w->state->placed()->push_back(block("while {0}:", {"True"}, {block("wait({0})", {"1"})}));
  w->state->_runFree();
  w->driver.advance(std::chrono::seconds(3));
  ASSERT_TRUE(w->state->session().running());
  w->state.reset();  // the run is abandoned; the tasks it left behind find nobody
  w->settle();
  EXPECT_EQ(w->runsEnded, 0);
}

TEST(WorkspaceRow, ControlsFollowTheModeAndTheRunState) {
  WorkspaceFixture free;
  auto& s = *free.state;
  const auto labels = [](const std::vector<RowControl>& row) {
    std::string out;
    for (const auto& c : row) out += (out.empty() ? "" : "|") + c.label + (c.enabled ? "" : "(-)");
    return out;
  };
  EXPECT_EQ(labels(s.bottomRow()),
            "Limpiar|Compartir con la comunidad(-)|Copiar código(-)|Experimento(-)|Ejecutar(-)");
  s.placed()->push_back(block("{0} = input({1})", {"a", "'? '"}));
  EXPECT_EQ(labels(s.bottomRow()),
            "Limpiar|Compartir con la comunidad(-)|Copiar código|Experimento|Ejecutar");
  free.run();  // running while it waits for the answer
  ASSERT_TRUE(s.session().running());
  EXPECT_EQ(labels(s.bottomRow()),
            "Limpiar|Compartir con la comunidad(-)|Copiar código|Experimento(-)|Pausar|Ejecutando…(-)");
  s._submitInput(u"1");
  free.settle();

  ChallengeScreenArgs args;
  args.challenge = Challenge{};
  WorkspaceFixture challenge(args);
  auto& c = *challenge.state;
  EXPECT_EQ(labels(c.bottomRow()), "Limpiar|Ejecutar");  // enabled: the verify action refuses
  c.placed()->push_back(block("{0} = input({1})", {"a", "'? '"}));
  c._verify();
  challenge.settle();
  ASSERT_TRUE(c.session().running());
  EXPECT_EQ(labels(c.bottomRow()), "Limpiar|Ejecutando…(-)");
  c._submitInput(u"1");
  challenge.settle();
  ASSERT_TRUE(challenge.pendingDialog);
  challenge.pendingDialog(true);
  EXPECT_EQ(labels(c.bottomRow()), "Limpiar|Continuar");
}

TEST(WorkspaceShare, OnlyACleanRunOfExactlyTheProgramOnScreenCanBeShared) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("print({0})", {"1"}));
  w.run();
  EXPECT_TRUE(s._canShare());
  s.placed()->at(0)->values[0] = std::string("2");
  EXPECT_FALSE(s._canShare());
  s._copyCode(s.programText());
  EXPECT_EQ(w.clipboard, "print(2)");
  EXPECT_EQ(w.notices.back(), "Código copiado.");
}

TEST(WorkspaceConsoleView, TheViewAndItsHeaderLinkFollowTheToggles) {
  WorkspaceFixture w;
  auto& s = *w.state;
  EXPECT_EQ(s._consoleView(), ConsoleView::code);
  EXPECT_EQ(s.consoleHeaderLink(), std::nullopt);  // nothing to switch to yet
  s.placed()->push_back(block("print({0})", {"1"}));
  w.run();
  EXPECT_EQ(ChallengeScreenState::consoleViewName(s._consoleView()), std::string("terminal"));
  EXPECT_EQ(s.consoleHeaderLink(), "ver código");
  s._toggleTerminal();
  EXPECT_EQ(s.consoleHeaderLink(), "ver salida");
  s._showDataView(true);
  EXPECT_EQ(s._consoleView(), ConsoleView::data);
  s._showTurtleView(true);
  EXPECT_EQ(s._consoleView(), ConsoleView::turtle);
}

ChallengeScreenArgs bossChallenge() {
  ChallengeScreenArgs args;
  Challenge c;
  c.id = "jefe";
  c.boss = BossInfo{"Bug", "🐛", "rápido", 30};
  args.challenge = c;
  return args;
}

TEST(WorkspaceVerify, AWrongVerdictResumesTheCountdownWhereItStoppedASolvedOneFreezesIt) {
  WorkspaceFixture w(bossChallenge());
  auto& s = *w.state;
  s.open();
  w.scheduler->advance(std::chrono::seconds(5));
  EXPECT_EQ(s.guidance().bossSecondsLeft(), 25);

  s._verify();  // empty program: refused before anything runs
  EXPECT_EQ(w.notices.back(), "Completa todos los huecos antes de ejecutar.");
  EXPECT_EQ(w.dialogs, 0);

  s.placed()->push_back(block("print({0})", {"1"}));
  s._verify();
  EXPECT_FALSE(s.guidance().bossTimerRunning());
  w.settle();
  ASSERT_EQ(w.dialogs, 1);  // after the run has ended
  EXPECT_EQ(consoleOf(s).back(), "info:— programa terminado —");
  w.scheduler->advance(std::chrono::seconds(10));
  EXPECT_EQ(s.guidance().bossSecondsLeft(), 25);  // stopped while the dialog is open
  w.pendingDialog(false);
  w.scheduler->advance(std::chrono::seconds(3));
  EXPECT_EQ(s.guidance().bossSecondsLeft(), 22);

  s._verify();
  w.settle();
  w.pendingDialog(true);
  EXPECT_TRUE(s.solved());
  EXPECT_EQ(s.bottomRow().back().label, "Continuar");
  w.scheduler->advance(std::chrono::seconds(30));
  EXPECT_EQ(s.guidance().bossSecondsLeft(), 22);
}

TEST(WorkspaceCountdown, TimeUpEmptiesTheWorkspaceAndStartsAgainFromTheFullTime) {
  ChallengeScreenArgs args;
  args.isSecretLevel = true;
  WorkspaceFixture w(args);
  auto& s = *w.state;
  s.open();
  EXPECT_EQ(s.guidance().bossSecondsLeft(), 90);  // the secret zone's own countdown
  s.placed()->push_back(block("print({0})", {"1"}));
  w.scheduler->advance(std::chrono::seconds(89));
  EXPECT_EQ(s.guidance().bossSecondsLeft(), 1);
  EXPECT_EQ(s.placed()->size(), 1u);
  w.scheduler->advance(std::chrono::seconds(1));
  EXPECT_TRUE(s.placed()->empty());
  EXPECT_EQ(s.guidance().bossSecondsLeft(), 90);
  EXPECT_EQ(w.notices.back(), "¡Se acabó el tiempo! Zona secreta se recupera — inténtalo de nuevo.");
}

}  // namespace
}  // namespace trevalin::testing
