// Run control on the virtual clock: pause, single steps, steps to the next visible change,
// cancel, the pacing of a long run, and abandoning a run at a suspension.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/engine/mini_python/world_statements.h"
#include "executor_fixture.h"

namespace trevalin::mini_python::testing {
namespace {

BlockListPtr printsOneTwoThree() {
  return blocks({line("print({0})", {"1"}), line("print({0})", {"2"}), line("print({0})", {"3"})});
}

TEST(RunControl, PauseHaltsBeforeTheNextStatementAndStepOnceRunsExactlyOne) {
  RunHarness h;
  const BlockListPtr program = printsOneTwoThree();
  h.make();
  h.interpreter->pause();
  h.start(program);
  h.settle();
  EXPECT_EQ(h.out, u"");
  EXPECT_EQ(h.interpreter->currentBlock(), (*program)[0]);

  int steps = 0;
  h.interpreter->stepOnce([&] { ++steps; });
  h.settle();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(h.out, u"1\n");
  EXPECT_EQ(h.interpreter->currentBlock(), (*program)[1]);

  h.interpreter->resume();
  h.settle();
  EXPECT_EQ(h.out, u"1\n2\n3\n");
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::completed);
  EXPECT_EQ(h.interpreter->currentBlock(), nullptr);
}

TEST(RunControl, PauseDuringARunHaltsAtItsNextTick) {
  RunHarness h;
  h.start(blocks({line("{0} = {1}", {"x", "0"}),
                  line("while {0}:", {"True"}, {line("{0} += {1}", {"x", "1"})})}));
  h.driver.runUntilIdle(30);  // the run gives way every 100 ticks
  h.interpreter->pause();
  h.settle();
  const std::int64_t halted = h.interpreter->stepCount();
  h.driver.runUntilIdle(1000);
  EXPECT_EQ(h.interpreter->stepCount(), halted);
  EXPECT_FALSE(h.result);
  h.interpreter->cancel();
  h.settle();
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::stopped);
}

TEST(RunControl, ATickChecksCancelThenThePauseGateThenTheBudget) {
  // maxSteps = 1: the second statement's tick is past the budget.
  const auto pausedAtTheSecondTick = [](RunHarness& h) {
    h.make(1);
    h.interpreter->pause();
    h.start(printsOneTwoThree());
    h.settle();
    h.interpreter->stepOnce([] {});
    h.settle();
  };
  RunHarness stepped;
  pausedAtTheSecondTick(stepped);
  EXPECT_EQ(stepped.out, u"1\n");
  EXPECT_FALSE(stepped.result) << "the pause gate comes before the budget";
  stepped.interpreter->resume();
  stepped.settle();
  ASSERT_TRUE(stepped.result);
  EXPECT_EQ(stepped.result->message,
            u"El programa no terminó — parece un ciclo infinito. Se detuvo automáticamente.");

  RunHarness cancelled;
  pausedAtTheSecondTick(cancelled);
  cancelled.interpreter->cancel();
  cancelled.settle();
  ASSERT_TRUE(cancelled.result);
  EXPECT_EQ(cancelled.result->end, RunEnd::stopped) << "a cancel wins over the budget";
}

TEST(RunControl, StepOnceAfterTheLastStepEndsTheRunAndOnAFinishedRunCompletesAtOnce) {
  RunHarness h;
  h.make();
  h.interpreter->pause();
  h.start(blocks({line("print({0})", {"1"})}));
  h.settle();
  int steps = 0;
  h.interpreter->stepOnce([&] { ++steps; });
  h.settle();
  EXPECT_EQ(steps, 1);
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::completed);
  EXPECT_TRUE(h.interpreter->finished());
  h.interpreter->stepOnce([&] { ++steps; });
  h.settle();
  EXPECT_EQ(steps, 2);
}

TEST(RunControl, StepUntilVisibleChangeStopsAfterTheStatementThatChangedSomething) {
  RunHarness h;
  const BlockListPtr program = blocks({line("{0} = {1}", {"x", "[0]"}),
                                       line("{0} = {1}", {"y", "1"}),
                                       line("{0}[{1}] = {2}", {"x", "0", "5"}),
                                       line("{0} = {1}", {"y", "2"})});
  h.make();
  h.interpreter->pause();
  h.start(program);
  h.settle();
  bool done = false;
  h.interpreter->stepUntilVisibleChange([&] { done = true; });
  h.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(h.turtleChanges, 1);
  EXPECT_EQ(h.interpreter->stepCount(), 3);
  EXPECT_EQ(h.interpreter->currentBlock(), (*program)[3]);
  EXPECT_FALSE(h.result);
}

TEST(RunControl, StepUntilVisibleChangeGivesUpAfterTwoThousandSteps) {
  RunHarness h;
  h.make();
  h.interpreter->pause();
  h.start(blocks({line("while {0}:", {"True"}, {line("{0} = {1}", {"y", "1"})})}));
  h.settle();
  bool done = false;
  h.interpreter->stepUntilVisibleChange([&] { done = true; });
  h.settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(h.interpreter->stepCount(), 2000);
  EXPECT_FALSE(h.result);
}

TEST(RunControl, CancelWhilePausedEndsTheRunAtOnceAsStopped) {
  RunHarness h;
  h.make();
  h.interpreter->pause();
  h.start(printsOneTwoThree());
  h.settle();
  h.interpreter->cancel();
  h.settle();
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::stopped);
  EXPECT_TRUE(h.interpreter->stopped());
  EXPECT_EQ(transcript(h), u"— ejecución detenida —");
}

TEST(RunControl, CancelRightAfterTheStartStopsTheRunBeforeItsFirstStatement) {
  // run() only schedules the fiber: a cancel before the loop's next turn must not be lost.
  RunHarness h;
  h.start(printsOneTwoThree());
  h.interpreter->cancel();
  h.settle();
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::stopped);
  EXPECT_EQ(h.out, u"");
  EXPECT_EQ(h.interpreter->stepCount(), 0);
}

TEST(RunControl, CancelDuringInputTakesEffectOnlyAfterTheAnswer) {
  RunHarness h;
  h.start(blocks({line("{0} = input({1})", {"x", "'¿nombre?'"}), line("print({0})", {"x"})}));
  h.settle();
  ASSERT_TRUE(h.pendingInput);
  EXPECT_EQ(h.prompts, std::vector<std::u16string>{u"¿nombre?"});
  h.interpreter->cancel();
  h.settle();
  EXPECT_FALSE(h.result) << "an input wait ends only when answered";
  h.answer(u"Ana");
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::stopped);
  EXPECT_EQ(h.out, u"");
}

TEST(RunControl, ARunWhoseInputIsReleasedStopsWithoutAnAnswer) {
  // Released (the workspace closes, the input stream ends): no empty answer is read as a
  // number, nothing after the input runs.
  RunHarness h;
  h.start(blocks({line("{0} = int(input({1}))", {"n", "'?'"}), line("print({0})", {"'no'"})}));
  h.settle();
  ASSERT_TRUE(h.pendingInput);
  h.pendingInput->release();
  h.pendingInput->complete(u"7");  // too late: the first ending counts
  h.settle();
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::stopped);
  EXPECT_TRUE(h.interpreter->stopped());
  EXPECT_EQ(h.out, u"");
}

TEST(RunControl, CancelCutsATimedWaitShort) {
  // The yield of every 2,000th tick is followed by a 1 ms sleep: cancel ends it at once.
  VirtualClockDriver clock;
  RecordingDriver recorder(clock);
  RunHarness h;
  h.make(1'000'000, &recorder);
  std::chrono::microseconds endedAt{-1};
  h.interpreter->run(blocks({line("while {0}:", {"True"})}), [&](const RunResult& r) {
    h.result = r;
    endedAt = clock.now();
  });
  while (!h.result && clock.runNext()) {
    if (!recorder.posts.empty() && recorder.posts.back().delay.count() == 1000) {
      h.interpreter->cancel();
      clock.runNext();
      break;
    }
  }
  clock.runUntilIdle();
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::stopped);
  EXPECT_EQ(endedAt, std::chrono::microseconds(0)) << "the run waited out its sleep";
}

TEST(RunControl, CancelDuringANoteEndsTheRunWithoutWaitingForTheNote) {
  VirtualClockDriver clock;
  std::u16string out;
  std::optional<PendingDone> note;
  RunHandlers handlers;
  handlers.onOutput = [&](const std::u16string& text) { out += text; };
  handlers.onInput = [](const std::u16string&, PendingText answer) { answer.complete(u""); };
  // The note never ends by itself: only cancel can end the wait.
  handlers.onPlayNote = [&](double, double, PendingDone done) { note = done; };
  MiniPythonOptions options;
  options.world = std::make_shared<RunWorld>();
  MiniPython run(clock, std::move(handlers), options);
  std::optional<RunResult> result;
  run.run(blocks({line("play_note({0}, {1})", {"'la4'", "5"}), line("print({0})", {"'no'"})}),
          [&](const RunResult& r) { result = r; });
  clock.runUntilIdle();
  ASSERT_TRUE(note);
  EXPECT_FALSE(result) << "the run waits for its note";
  run.cancel();
  clock.runUntilIdle();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->end, RunEnd::stopped);
  EXPECT_EQ(out, u"");
  // The note's late end finds nothing to resume.
  note->complete();
  clock.runUntilIdle();
  EXPECT_EQ(out, u"");
}

using Waits = std::vector<std::pair<std::int64_t, std::int64_t>>;  // (step, microseconds)

// Runs 1 + 4,199 turns (4,200 ticks) on `clock` and gives the waits the run posted.
// `atStart` is called once the run is started, before the clock runs.
Waits waitsOfALongRun(VirtualClockDriver& clock,
                      const std::function<void(MiniPython&)>& atStart = {}) {
  RecordingDriver recorder(clock);
  RunHarness h;
  recorder.stepCountNow = [&] { return h.interpreter ? h.interpreter->stepCount() : -1; };
  h.make(1'000'000, &recorder);
  h.interpreter->run(blocks({line("for {0} in range({1}):", {"i", "4199"})}),
                     [&](const RunResult& r) { h.result = r; });
  if (atStart) atStart(*h.interpreter);
  clock.runUntilIdle();
  EXPECT_TRUE(h.result && h.result->end == RunEnd::completed);
  EXPECT_EQ(h.interpreter->stepCount(), 4200);
  Waits waits;
  // The first post starts the fiber and the last delivers the result; between them, waits.
  for (std::size_t i = 1; i + 1 < recorder.posts.size(); ++i) {
    waits.emplace_back(recorder.posts[i].stepCount, recorder.posts[i].delay.count());
  }
  return waits;
}

TEST(RunControl, GivesWayEveryHundredTicksAndSleepsOneMillisecondEveryTwoThousand) {
  VirtualClockDriver clock;
  Waits expected;
  for (std::int64_t step = 100; step <= 4200; step += 100) {
    expected.emplace_back(step, 0);
    if (step % 2000 == 0) expected.emplace_back(step, 1000);
  }
  EXPECT_EQ(waitsOfALongRun(clock), expected);
  EXPECT_EQ(clock.now(), std::chrono::microseconds(2000));
}

TEST(RunControl, OnTheSoleLoopAGiveWaySuspendsOnlyWhenAnotherTaskIsDue) {
  // On a loop that nothing else acts on, a task posted before the run's first give-way is
  // due then, so that one suspends and lets it run; later ones would only be resumed at
  // once, and go on without suspending. The sleeps of every 2,000th tick are kept, and the
  // clock ends where it did.
  VirtualClockDriver clock;
  clock.setSoleLoop(true);
  std::int64_t seenAt = -1;
  const Waits waits = waitsOfALongRun(clock, [&](MiniPython& run) {
    clock.postAfter(std::chrono::microseconds(0), [&] { seenAt = run.stepCount(); });
  });
  EXPECT_EQ(seenAt, 100) << "the task waited for a later suspension";
  EXPECT_EQ(waits, (Waits{{100, 0}, {2000, 0}, {2000, 1000}, {4000, 0}, {4000, 1000}}));
  EXPECT_EQ(clock.now(), std::chrono::microseconds(2000));
}

// --- long work inside one statement --------------------------------------------------------

// Runs driver tasks until the run is inside `statement` (its tick passed, the run suspended
// in it), at most `limit` of them; false when it never was.
bool reachInside(RunHarness& h, const PlacedBlockPtr& statement, int limit = 100'000) {
  for (int i = 0; i < limit && !h.result; ++i) {
    if (!h.driver.runNext()) return false;
    if (h.interpreter->currentBlock() == statement) return true;
  }
  return false;
}

struct LongStatement {
  const char* name;
  PlacedBlockPtr (*make)();
  const char* size;  // of `big`, the numbers from it down to 1
};

// Each of these does millions of units of work in one statement on `big`, and ends the
// program.
const LongStatement kLongStatements[] = {
    {"sorted", [] { return line("{0} = {1}", {"x", "sorted(big)"}); }, "3000000"},
    {"sort", [] { return line("{0}.sort()", {"big"}); }, "1000000"},
    {"max", [] { return line("{0} = {1}", {"x", "max(big)"}); }, "1000000"},
    {"in", [] { return line("{0} = {1}", {"x", "0 in big"}); }, "1000000"},
    {"str", [] { return line("{0} = {1}", {"x", "str(big)"}); }, "1000000"},
    {"list", [] { return line("{0} = {1}", {"x", "list(big)"}); }, "3000000"},
    {"comprehension", [] { return line("{0} = {1}", {"x", "[v for v in big]"}); }, "1000000"},
};

TEST(LongWork, PauseAndCancelAreAnsweredInsideALongStatementWithinOneSliceOfWork) {
  for (const LongStatement& c : kLongStatements) {
    SCOPED_TRACE(c.name);
    RunHarness h;
    const PlacedBlockPtr statement = c.make();
    h.start(blocks({line("{0} = {1}", {"big", std::string("list(range(") + c.size + ", 0, -1))"}),
                    statement}));
    ASSERT_TRUE(reachInside(h, statement));
    // Inside the statement, it goes on giving way, slice after slice.
    ASSERT_TRUE(h.driver.runNext());
    ASSERT_EQ(h.interpreter->currentBlock(), statement);

    // The run's next turn is one slice at most: it holds at the pause there.
    h.interpreter->pause();
    h.driver.runNext();
    EXPECT_EQ(h.driver.pending(), 0u) << "the run holds at the pause";
    EXPECT_EQ(h.interpreter->currentBlock(), statement);
    ASSERT_FALSE(h.result);

    // Resumed, it goes on within the statement; a cancel ends it at the next slice (the
    // cancel posts a resume of its own, and the end of the run is posted too).
    h.interpreter->resume();
    ASSERT_TRUE(h.driver.runNext());
    ASSERT_EQ(h.interpreter->currentBlock(), statement);
    ASSERT_FALSE(h.result);
    h.interpreter->cancel();
    h.driver.runUntilIdle(3);
    ASSERT_TRUE(h.result);
    EXPECT_EQ(h.result->end, RunEnd::stopped);
  }
}

TEST(LongWork, ASortPausedAndSteppedMidwayShowsTheListWholeAndEndsSorted) {
  RunHarness h;
  const PlacedBlockPtr sort = line("{0}.sort()", {"big"});
  h.start(blocks({line("{0} = {1}", {"big", "[(v * 7919) % 200003 for v in range(200000)]"}),
                  sort, line("print({0})", {"big[0], big[-1], len(big)"})}));
  ASSERT_TRUE(reachInside(h, sort));
  h.interpreter->pause();
  h.settle();
  ASSERT_TRUE(h.interpreter->paused());
  ASSERT_EQ(h.interpreter->currentBlock(), sort);
  // Paused mid-sort, whoever shows the list sees all of it, in its former order.
  const Value* big = h.interpreter->findVariable(u"big");
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->asList().items.size(), 200000u);
  EXPECT_EQ(big->asList().items[1].asInt(), 7919);

  // One step goes on to the next statement's tick, through the rest of the sort.
  bool stepped = false;
  h.interpreter->stepOnce([&] { stepped = true; });
  h.settle();
  EXPECT_TRUE(stepped);
  EXPECT_NE(h.interpreter->currentBlock(), sort);
  EXPECT_EQ(h.out, u"");
  h.interpreter->resume();
  h.settle();
  ASSERT_TRUE(h.result);
  EXPECT_EQ(h.result->end, RunEnd::completed);
  // 7919 is prime to 200003, a prime: the values are 200,000 distinct numbers below it.
  const ValueVector& items = h.interpreter->findVariable(u"big")->asList().items;
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                             [](const Value& a, const Value& b) { return a.asInt() < b.asInt(); }));
  EXPECT_EQ(h.out.substr(0, 2), u"0 ");
}

// --- abandoning ------------------------------------------------------------------------

TEST(RunAbandon, DestroyingTheInterpreterAtAnySuspensionIsSafe) {
  const struct {
    const char* name;
    std::function<BlockListPtr()> program;
    bool pauseFirst;
    std::uint64_t tasksBefore;
  } cases[] = {
      {"waiting for input inside a call",
       [] {
         return blocks({line("def {0}({1}):", {"f", "n"},
                             {line("{0} = input({1})", {"x", "'?'"}), line("return {0}", {"x"})}),
                        line("{0} = {1}", {"v", "[f(1), f(2)]"})});
       },
       false, 100},
      {"at the pause gate",
       [] { return printsOneTwoThree(); }, true, 100},
      {"giving way deep in a recursion",
       [] {
         return blocks({line("def {0}({1}):", {"f", "n"},
                             {line("while {0}:", {"n == 0"}), line("return {0}", {"f(n - 1)"})}),
                        line("{0} = {1}", {"v", "[f(30)]"})});
       },
       false, 3},
      {"before the fiber ever started",
       [] { return printsOneTwoThree(); }, false, 0},
  };
  for (const auto& c : cases) {
    RunHarness h;
    h.make();
    if (c.pauseFirst) h.interpreter->pause();
    h.start(c.program());
    h.driver.runUntilIdle(c.tasksBefore);
    EXPECT_FALSE(h.result) << c.name;
    h.interpreter.reset();
    // Whatever was still posted for the run, and a late answer, find nothing to resume.
    if (h.pendingInput) h.pendingInput->complete(u"tarde");
    h.settle();
    EXPECT_FALSE(h.result) << c.name;
  }
}

}  // namespace
}  // namespace trevalin::mini_python::testing
