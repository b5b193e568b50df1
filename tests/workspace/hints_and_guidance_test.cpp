// Duz's hints and guide, the tutorial's steps and the countdown banner, on the virtual clock.
#include <deque>

#include "app/services/gem_keeper.h"
#include "app/services/seen_flags.h"
#include "app/workspace/guidance_looks.h"
#include "app/workspace/hints.h"
#include "services/services_fixture.h"
#include "workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

// Records every hint dialog request instead of showing it, and keeps the open question's callback
// so a test can answer it later.
struct ScriptedHintDialogs : HintDialogs {
  void askHint(const std::string& body, std::function<void(bool)> done) override {
    asked.push_back(body);
    // Only one question is held at a time; a later askHint replaces the stored callback.
    pending = std::move(done);
  }
  void showHintAnswer(const std::string& body, const BlockDefPtr& block) override {
    // The block's template text is appended in brackets, so tests can check which block the answer
    // names.
    answers.push_back(body + (block ? " [" + block->templateText + "]" : ""));
  }
  void showDuzGuide(std::function<void()> closed) override {
    ++guides;
    // The close callback is kept so a test can close the guide at the moment it chooses.
    closeGuide = std::move(closed);
  }
  void showNotice(const std::string& text) override { notices.push_back(text); }
  // Answers the open question.
  void answer(bool yes) {
    // The callback is moved out and cleared before it runs, so a callback that asks again leaves
    // its new question in place.
    auto done = std::move(pending);
    pending = nullptr;
    ASSERT_TRUE(done);
    done(yes);
  }

  std::vector<std::string> asked;
  std::vector<std::string> answers;
  std::vector<std::string> notices;
  std::function<void(bool)> pending;
  int guides = 0;
  std::function<void()> closeGuide;
};

// A two-line challenge: print('a') then a loop with print('b') inside.
Challenge twoLineChallenge() {
  Challenge c;
  c.id = "c";
  // The palette holds the loop, with two holes, and print, with one.
  c.palette = {def("for {0} in range({1}):", 2, false, "control"), def("print({0})", 1)};
  // The third field of each SolutionLine is its depth: print('b') sits one level inside the loop.
  c.solution = {SolutionLine{"print({0})", {"'a'"}, 0}, SolutionLine{"for {0} in range({1}):", {"i", "2"}, 0},
                SolutionLine{"print({0})", {"'b'"}, 1}};
  return c;
}

class HintsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The gem total is reset on both sides of each test, so no gems carry over between tests.
    GemKeeper::_resetState();
  }
  void TearDown() override {
    GemKeeper::_resetState();
    ServicesTest::TearDown();
  }
  // Adds the gems first, then builds the workspace and the Hints bound to the scripted dialogs,
  // and finally opens the screen.
  void openWith(Challenge c, std::int64_t gems) {
    GemKeeper::addGems(gems);
    ChallengeScreenArgs args;
    args.challenge = std::move(c);
    w = std::make_unique<WorkspaceFixture>(args);
    hints = std::make_unique<Hints>(*w->state, ask);
    w->state->open();
  }
  std::unique_ptr<WorkspaceFixture> w;
  ScriptedHintDialogs ask;
  std::unique_ptr<Hints> hints;
};

TEST_F(HintsTest, ThePaidHintShowsTheNextBlockForFifteenGems) {
  openWith(twoLineChallenge(), 20);
  // One placed block counts as one line done, so the hint names the second solution line, the
  // loop; the placed block's text is not compared.
  w->state->placed()->push_back(block("print({0})", {"'zzz'"}));  // counted, not checked
  hints->_showHint();
  ASSERT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(ask.asked[0], "Le cuesta 15 💎 de combustible (tienes 20). A cambio te dirá qué tipo de bloque va "
                          "después de lo que ya colocaste.");
  // While a question is open, a second tap asks nothing new.
  hints->_showHint();  // a second tap while the question is open
  EXPECT_EQ(ask.asked.size(), 1u);
  ask.answer(true);
  // The answer costs 15 gems: 20 - 15 = 5.
  EXPECT_EQ(GemKeeper::gems().value(), 5);
  EXPECT_EQ(ask.answers, std::vector<std::string>{"El siguiente bloque que necesitas es este: [for {0} in range({1}):]"});

  // Five gems left: a notice, nothing asked or spent.
  hints->_showHint();
  // With 5 gems, below the cost of 15, only a notice is shown; nothing is asked and nothing is
  // spent.
  EXPECT_EQ(ask.notices.back(), "A Duz le faltan gemas para responder: necesita 15 💎 como combustible (tienes 5). "
                                "Abre cofres en el camino de niveles para conseguir más.");
  EXPECT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(GemKeeper::gems().value(), 5);
}

// The gem count is checked again when the answer arrives, not only when the question is asked.
TEST_F(HintsTest, CancellingSpendsNothingAndGemsGoneMeanwhileRefuseAtTheMomentOfPaying) {
  openWith(twoLineChallenge(), 15);
  hints->_showHint();
  ask.answer(false);
  EXPECT_EQ(GemKeeper::gems().value(), 15);
  EXPECT_TRUE(ask.answers.empty());

  hints->_showHint();
  GemKeeper::spend(10);  // spent elsewhere while the question is open
  // After 10 gems are spent elsewhere only 5 remain, so saying yes now gives a shortage notice and
  // nothing is charged.
  ask.answer(true);
  EXPECT_EQ(GemKeeper::gems().value(), 5);
  EXPECT_TRUE(ask.answers.empty());
  EXPECT_NE(ask.notices.back().find("(tienes 5)"), std::string::npos);
}

TEST_F(HintsTest, AllLinesPlacedIsANoticeAndAClosedScreenGetsNoAnswer) {
  openWith(twoLineChallenge(), 30);
  // Three blocks match the three solution lines, so there is no next block to name.
  for (int i = 0; i < 3; ++i) w->state->placed()->push_back(block("print({0})", {"1"}));
  hints->_showHint();
  EXPECT_EQ(ask.notices.back(), "Ya tienes todas las líneas — revisa los valores de los huecos.");
  EXPECT_TRUE(ask.asked.empty());

  w->state->placed()->clear();
  hints->_showHint();
  w->state->close();
  // The screen was closed before the answer arrived, so nothing is charged or answered and the
  // gems stay at 30.
  ask.answer(true);
  EXPECT_EQ(GemKeeper::gems().value(), 30);
  EXPECT_TRUE(ask.answers.empty());
}

// The solution is read line by line with depths: 0 print 'a' at depth 0, 1 the loop at depth 0, 2
// print 'b' at depth 1. The result is the first index where the program differs from it, or
// nullopt when nothing differs.
TEST(RepairHint, TheLineToCheckIsTheFirstThatDiffersInTemplateDepthOrHoleText) {
  const Solution solution = twoLineChallenge().solution;
  const auto loop = [](std::vector<PlacedBlockPtr> body) { return block("for {0} in range({1}):", {"i", "2"}, std::move(body)); };
  // print('b') outside the loop differs in depth at index 2. A program one line short differs at
  // index 2, and one line too long at index 3. An empty hole differs in text at index 0.
  const struct { const char* what; BlockList program; std::optional<std::size_t> line; } cases[] = {
      {"right", {block("print({0})", {"'a'"}), loop({block("print({0})", {"'b'"})})}, std::nullopt},
      {"wrong text", {block("print({0})", {"'A'"}), loop({block("print({0})", {"'b'"})})}, 0},
      {"out of the loop", {block("print({0})", {"'a'"}), loop({}), block("print({0})", {"'b'"})}, 2},
      {"missing last", {block("print({0})", {"'a'"}), loop({})}, 2},
      {"one extra", {block("print({0})", {"'a'"}), loop({block("print({0})", {"'b'"})}), block("print({0})", {"1"})}, 3},
      {"empty hole", {block("print({0})", {""}), loop({block("print({0})", {"'b'"})})}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(_lineToCheck(c.program, solution), c.line) << c.what;
}

TEST_F(HintsTest, TheRepairHintNamesTheLineToCheckAndARightProgramCostsNothing) {
  Challenge c = twoLineChallenge();
  // The buggy start places print('b') at depth 0, outside the loop.
  c.buggyStart = Solution{SolutionLine{"print({0})", {"'a'"}, 0}, SolutionLine{"for {0} in range({1}):", {"i", "2"}, 0},
                          SolutionLine{"print({0})", {"'b'"}, 0}};
  openWith(c, 15);
  hints->_showHint();
  ASSERT_EQ(ask.asked.size(), 1u);
  EXPECT_EQ(ask.asked[0], "Le cuesta 15 💎 de combustible (tienes 15). A cambio te dice en qué línea buscar — no qué "
                          "está mal ahí.");
  ask.answer(true);
  EXPECT_EQ(ask.answers, std::vector<std::string>{"Revisa la línea 3 con cuidado."});
  EXPECT_EQ(GemKeeper::gems().value(), 0);

  // Repaired: no gems needed for the notice.
  auto& program = *w->state->placed();
  // Moving the last block into the loop's children makes the program match the solution.
  const PlacedBlockPtr last = program.back();
  program.pop_back();
  program.back()->children->push_back(last);
  hints->_showHint();
  // A matching program gets this notice without any gem check, even though the player now has 0
  // gems.
  EXPECT_EQ(ask.notices.back(), "A Duz esto ya le parece correcto — capaz solo hace falta ejecutarlo.");
  program.clear();
  // An empty program differs at index 0, and with 0 gems the shortage notice appears instead of a
  // question.
  hints->_showHint();  // something to check, no gems
  EXPECT_NE(ask.notices.back().find("A Duz le faltan gemas"), std::string::npos);
  EXPECT_EQ(ask.asked.size(), 1u);
}

// The guide needs at least 15 gems: at 14 it neither shows nor is marked as seen.
TEST_F(HintsTest, TheGuideShowsOnceForFifteenGemsAndPulsesTheBulbUntilAHint) {
  openWith(twoLineChallenge(), 14);
  hints->_maybeShowDuzGuide();
  EXPECT_EQ(ask.guides, 0);
  EXPECT_FALSE(OnboardingKeeper::hasSeenDuzHintGuide());

  GemKeeper::addGems(1);
  hints->_maybeShowDuzGuide();
  EXPECT_EQ(ask.guides, 1);
  EXPECT_TRUE(OnboardingKeeper::hasSeenDuzHintGuide());
  // Once shown, the guide makes the hint bulb pulse and turns the heartbeat animation on.
  EXPECT_TRUE(hints->hintButtonPulses());
  EXPECT_TRUE(w->state->guidance().heartbeatAnimation());

  // Opening a hint question stops the guide's pulse.
  hints->_showHint();  // asking turns the guide's pulse off
  EXPECT_FALSE(w->state->guidance().guidePulse());
  ask.answer(false);
  EXPECT_FALSE(hints->hintButtonPulses());
  // After 25 seconds idle with 15 gems, the bulb starts pulsing again.
  w->scheduler->advance(std::chrono::seconds(25));  // idle with 15 gems: the bulb pulses again
  EXPECT_TRUE(hints->hintButtonPulses());

  // The seen flag keeps the guide from showing a second time.
  hints->_maybeShowDuzGuide();
  EXPECT_EQ(ask.guides, 1);
}

TEST_F(HintsTest, TheCountdownStandsStillBehindTheGuideAndGoesOnWhenItCloses) {
  Challenge c = twoLineChallenge();
  // The boss gives a 60-second countdown.
  c.boss = BossInfo{"Gólem", "🗿", "", 60};
  openWith(c, 15);
  w->scheduler->advance(std::chrono::seconds(2));
  ASSERT_EQ(w->state->guidance().bossSecondsLeft(), 58);
  hints->_maybeShowDuzGuide();
  ASSERT_EQ(ask.guides, 1);
  // While the guide is open the countdown is held, so it still reads 58 after 30 seconds.
  w->scheduler->advance(std::chrono::seconds(30));
  EXPECT_EQ(w->state->guidance().bossSecondsLeft(), 58) << "it ran behind the guide";
  ASSERT_TRUE(ask.closeGuide);
  // Closing the guide releases the hold, and 3 more seconds bring 58 down to 55.
  ask.closeGuide();
  w->scheduler->advance(std::chrono::seconds(3));
  EXPECT_EQ(w->state->guidance().bossSecondsLeft(), 55);
}

// Holds nest (two dialogs of the game's own); a stop or a restart asked for meanwhile (a
// verdict) is what the countdown does once the last hold ends.
TEST(CountdownHold, TheCountdownGoesOnOnlyAfterTheLastHoldAndOnlyWhenItWasToRun) {
  fakes::FakeScheduler scheduler;
  Challenge c;
  c.boss = BossInfo{"Jefe", "👾", "", 30};
  Guidance g(c, false, false, &scheduler);
  g.open();
  const auto after = [&](int seconds) {
    scheduler.advance(std::chrono::seconds(seconds));
    return g.bossSecondsLeft();
  };
  EXPECT_EQ(after(2), 28);
  // Two holds need two releases; the count only moves again after the second release.
  g.holdCountdown();
  g.holdCountdown();
  EXPECT_EQ(after(5), 28);
  g.releaseCountdown();
  EXPECT_EQ(after(5), 28);
  g.releaseCountdown();
  EXPECT_EQ(after(3), 25);
  // A release with no hold open has no effect and does not push the count below zero holds.
  g.releaseCountdown();  // one release too many changes nothing
  EXPECT_EQ(after(1), 24);

  g.holdCountdown();
  // A cancel while held wins, so the release does not restart the countdown.
  g.cancelBossTimer();
  g.releaseCountdown();
  EXPECT_EQ(after(5), 24) << "a stopped countdown stays stopped";

  g.holdCountdown();
  // A start while held is remembered and only runs once the hold ends: 24 becomes 23.
  g.startBossTimer();
  EXPECT_EQ(after(5), 24) << "a restart waits for the dialog";
  g.releaseCountdown();
  EXPECT_EQ(after(1), 23);
}

TEST(TutorialSteps, EachStepMovesOnOnlyWithItsOwnEvent) {
  const TutorialEvent events[] = {TutorialEvent::placed, TutorialEvent::filled, TutorialEvent::ran,
                                  TutorialEvent::openedBook};
  // For each step from 0 to 4 and each of the 4 events, only the event at index `step` advances
  // it; at step 4 no event matches.
  for (int step = 0; step <= 4; ++step) {
    for (int e = 0; e < 4; ++e) {
      fakes::FakeScheduler scheduler;
      Guidance g(std::nullopt, false, true, &scheduler);
      g.open();
      for (int i = 0; i < step; ++i) g.tutorialEvent(events[i]);
      ASSERT_EQ(g.tutorialStep(), step);
      g.tutorialEvent(events[e]);
      EXPECT_EQ(g.tutorialStep(), e == step ? step + 1 : step) << "step " << step << " event " << e;
    }
  }
  fakes::FakeScheduler scheduler;
  // With its third argument false, unlike the tutorial's true, the guidance ignores tutorial
  // events and stays at step 0.
  Guidance outside(std::nullopt, false, false, &scheduler);
  outside.tutorialEvent(TutorialEvent::placed);
  EXPECT_EQ(outside.tutorialStep(), 0);
  EXPECT_EQ(tutorialBannerText(0), "👉 Arrastra el bloque que señala la mano (abajo) hacia el lienzo de arriba.");
  // Step 4 is past the last step, so no banner text is given.
  EXPECT_EQ(tutorialBannerText(4), std::nullopt);
}

TEST(CountdownBanner, CountsDownEachSecondTurnsYellowUnderAQuarterAndResetsAtTimeOut) {
  ChallengeScreenArgs args;
  Challenge c = twoLineChallenge();
  c.boss = BossInfo{"Gólem", "🗿", "No te dejará pasar.", 8};
  args.challenge = c;
  WorkspaceFixture w(args);
  auto& s = *w.state;
  s.open();
  s.placed()->push_back(block("print({0})", {"'a'"}));
  std::vector<std::string> seen;
  // Nine one-second samples of an 8-second countdown: eight counting down, then the one just after
  // time ran out.
  for (int i = 0; i < 9; ++i) {
    const CountdownLook look = countdownLook(*s.guidance().effectiveBoss(), s.guidance().bossSecondsLeft(), true);
    seen.push_back(look.timeText + (look.low ? " low" : ""));
    w.scheduler->advance(std::chrono::seconds(1));
  }
  // A quarter of 8 is 2, and only values below it count as low, so 00:02 is plain and 00:01 is
  // low. At time-out the count resets to 00:08.
  EXPECT_EQ(seen, (std::vector<std::string>{"00:08", "00:07", "00:06", "00:05", "00:04", "00:03",
                                            "00:02",  // exactly a quarter is not yet low
                                            "00:01 low", "00:08"}));
  // Running out of time clears the placed blocks and shows the time-out notice.
  EXPECT_TRUE(s.placed()->empty());
  EXPECT_EQ(w.notices.back(), "¡Se acabó el tiempo! Gólem se recupera — inténtalo de nuevo.");

  const BossInfo secret{"Zona secreta", "🌀", "", 90};
  // 90 seconds shows as 01:30, and 45 of 90 gives a fraction of 0.5.
  const CountdownLook full = countdownLook(secret, 90, false);
  EXPECT_EQ(full.timeText, "01:30");
  EXPECT_EQ(full.accent, 0xFFFF2BD6u);
  EXPECT_EQ(full.panel, 0xFF2A1642u);
  // 22 is under a quarter of 90 (22.5), so the accent changes from the one used at full time.
  EXPECT_EQ(countdownLook(secret, 22, false).accent, 0xFFFFFF00u);
  EXPECT_EQ(countdownLook(*c.boss, 8, true).accent, 0xFFFFFFFFu);
  EXPECT_DOUBLE_EQ(countdownLook(secret, 45, false).fraction, 0.5);
}

TEST(Pulses, TheHeartbeatBeatsTwiceThenRestsAndTheGhostFadesAtBothEnds) {
  EXPECT_DOUBLE_EQ(heartbeatScale(0), 1.0);
  // The first beat peaks at 1.22 at time 0.12 and is back to 1.0 by 0.24; the second beat peaks at
  // 1.12 at 0.34, and by 0.7 the scale rests at 1.0.
  EXPECT_NEAR(heartbeatScale(0.12), 1.22, 1e-6);
  EXPECT_NEAR(heartbeatScale(0.24), 1.0, 1e-6);
  EXPECT_NEAR(heartbeatScale(0.34), 1.12, 1e-6);
  EXPECT_DOUBLE_EQ(heartbeatScale(0.7), 1.0);
  // pulseScale turns the 1.22 peak into 1.352.
  EXPECT_NEAR(pulseScale(heartbeatScale(0.12)), 1.352, 1e-6);
  // At 0.06, half the time to the first peak, the scale is already above 1.11, more than half of
  // the 0.22 rise.
  EXPECT_GT(heartbeatScale(0.06), 1.11);  // ease-out: past half way at half time

  // Progress stays 0 until after 0.1, is 0.5 at 0.45 and reaches 1 by 0.8.
  EXPECT_DOUBLE_EQ(ghostFrame(0.1).progress, 0);
  EXPECT_NEAR(ghostFrame(0.45).progress, 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(ghostFrame(0.8).progress, 1);
  // Opacity is 0.5 near both ends (0.03 and 0.97) and full at 0.5.
  EXPECT_NEAR(ghostFrame(0.03).opacity, 0.5, 1e-9);
  EXPECT_DOUBLE_EQ(ghostFrame(0.5).opacity, 1);
  EXPECT_NEAR(ghostFrame(0.97).opacity, 0.5, 1e-9);
}

}  // namespace
}  // namespace trevalin::testing
