// The verdict of a challenge run and its rewards, over the real stores on a recording
// preference store, with the master-key roll's random draws scripted.
#include <gmock/gmock.h>

#include "app/services/experience_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/workspace/verdict.h"
#include "services/services_fixture.h"

namespace trevalin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// "print({0})" expecting "hola" in quotes; ten points.
Challenge printChallenge(std::string id = "w1_c1") {
  // The palette holds only this definition, which programPrinting takes with front(), and its
  // single hole has a default SlotDef.
  auto print = std::make_shared<BlockDef>();
  print->templateText = "print({0})";
  print->category = "salida";
  print->slots = {SlotDef{}};
  Challenge c;
  c.id = std::move(id);
  c.points = 10;
  c.palette = {print};
  // The expected hole value carries its double quotes, so the right program puts "\"hola\"" into
  // the hole and the wrong one "\"adios\"".
  c.solution = {SolutionLine{"print({0})", {"\"hola\""}, 0}};
  return c;
}

// Builds a one-block program from the palette's first definition with hole 0 set to the given
// text; the palette must not be empty.
BlockList programPrinting(const Challenge& c, std::string text) {
  auto block = PlacedBlock::create(c.palette.front());
  block->values[0] = std::move(text);
  return {block};
}

class VerdictTest : public ServicesTest {
 protected:
  // The callback snapshots XP and keys when the music plays, so a test can check that XP was
  // already written and the world key was not yet.
  Verdict judge(const Challenge& c, const BlockList& program, bool grantsWorldKey) {
    return VerdictRules::judgeAndReward(c, 4, program, grantsWorldKey, [this] {
      ++musicPlays;
      // What the stores held when the music started.
      xpAtMusic = ExperienceKeeper::xp().value();
      keysAtMusic = KeyKeeper::keys().value();
    });
  }
  // A snapshot of all five stores, compared field by field through the defaulted equality, so one
  // EXPECT_EQ covers every store at once.
  struct Stores {
    std::int64_t points, xp, keys, masterKeys;
    bool completed;
    friend bool operator==(const Stores&, const Stores&) = default;
  };
  static Stores stores(const std::string& id) {
    return {ScoreKeeper::points().value(), ExperienceKeeper::xp().value(), KeyKeeper::keys().value(),
            KeyKeeper::masterKeys().value(), ScoreKeeper::isCompleted(id)};
  }
  // The -1 values stay only if the music callback never ran, since the stores read here are zero
  // or more.
  int musicPlays = 0;
  std::int64_t xpAtMusic = -1;
  std::int64_t keysAtMusic = -1;
};

TEST_F(VerdictTest, FirstCompletionGrantsPointsXpAndTheKeyInOrderAndARepeatOnlyItsTenth) {
  const Challenge c = printChallenge();
  const BlockList right = programPrinting(c, "\"hola\"");

  // The scripted draw of 0.5 lies above the 0.1 chance probed in the master-key cases, so no
  // master key drops.
  draws = {0.5};  // no master key
  const Verdict first = judge(c, right, /*grantsWorldKey=*/true);
  EXPECT_EQ(first, (Verdict{true, false, 10, true, false, std::nullopt}));
  EXPECT_EQ(stores(c.id), (Stores{10, 10, 1, 0, true}));
  // The XP line reports the 10 XP carried in the verdict for a first completion.
  EXPECT_EQ(VerdictRules::xpLine(first), "Ganaste 10 XP (experiencia).");
  // Points and completion, XP, (a roll that dropped nothing writes nothing), then the key.
  EXPECT_THAT(takeWrittenKeys(),
              ElementsAre("trevalin_points", "trevalin_completed", "trevalin_streak", "trevalin_last_active",
                          "trevalin_xp", "trevalin_keys", "trevalin_master_keys",
                          "trevalin_key_challenges_claimed", "trevalin_opened_master_chests"));
  // The music follows the XP and comes before the world key.
  EXPECT_EQ(musicPlays, 1);
  // XP already reads 10 but keys still read 0, which shows the music plays between the XP award
  // and the world key.
  EXPECT_EQ(xpAtMusic, 10);
  EXPECT_EQ(keysAtMusic, 0);

  draws = {0.5};
  const Verdict again = judge(c, right, true);
  // A repeat gives a tenth of the 10 points, so 1 XP; points stay 10, no key is given, and only
  // the XP key is written.
  EXPECT_EQ(again, (Verdict{true, true, 1, false, false, std::nullopt}));
  EXPECT_EQ(stores(c.id), (Stores{10, 11, 1, 0, true}));
  EXPECT_EQ(VerdictRules::xpLine(again),
            "Ya habías completado este reto — ganaste 1 XP (experiencia) por repetirlo.");
  EXPECT_THAT(takeWrittenKeys(), ElementsAre("trevalin_xp"));
  EXPECT_EQ(musicPlays, 2);
}

TEST_F(VerdictTest, AMasterKeyCanDropOnAnyCorrectRunAndOnlyThatRunShowsIt) {
  // A draw below 0.1 drops a master key and a draw of exactly 0.1 does not; keys stay 0 whenever
  // no world key is granted.
  const struct {
    const char* name;
    bool completedBefore;
    bool grantsWorldKey;
    double draw;
    bool dropped;
    Stores after;
  } cases[] = {
      {"first run, drop", false, true, 0.05, true, {10, 10, 1, 1, true}},
      {"repeat, drop", true, false, 0.0, true, {10, 11, 0, 1, true}},
      {"no world key, drop", false, false, 0.099, true, {10, 10, 0, 1, true}},
      {"draw at the chance: none", false, false, 0.1, false, {10, 10, 0, 0, true}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    // Each case expects the stores to start from zero, so the services are installed again before
    // it.
    Services::install(Services::ports());
    const Challenge c = printChallenge();
    if (t.completedBefore) {
      // The earlier completion is written straight through the keepers, so it earns no world key;
      // the repeat then ends at 10 plus 1 XP, which is 11.
      ScoreKeeper::award(c.id, c.points);
      ExperienceKeeper::awardForChallenge(10);
    }
    draws = {t.draw};
    const Verdict v = judge(c, programPrinting(c, "\"hola\""), t.grantsWorldKey);
    EXPECT_TRUE(v.correct);
    EXPECT_EQ(v.masterKeyDropped, t.dropped);
    EXPECT_EQ(stores(c.id), t.after);
  }
}

TEST_F(VerdictTest, TheWorldKeyIsGivenOncePerChallengeEvenWhenItWasClaimedBeforeTheCompletion) {
  const Challenge c = printChallenge();
  // A key already handed out for this id (an older save) is not given again.
  KeyKeeper::earnKey(c.id);
  takeWrittenKeys();
  const Verdict v = judge(c, programPrinting(c, "\"hola\""), true);
  EXPECT_FALSE(v.keyEarned);
  EXPECT_EQ(KeyKeeper::keys().value(), 1);
}

TEST_F(VerdictTest, AWrongProgramChangesNoStorePlaysNoMusicAndGivesTheDiagnosis) {
  const Challenge c = printChallenge();
  // A draw of 0.0 would drop a master key, so a false masterKeyDropped shows that a wrong program
  // never rolls.
  draws = {0.0};  // would drop a master key if anything rolled
  const Verdict v = judge(c, programPrinting(c, "\"adios\""), true);
  EXPECT_FALSE(v.correct);
  EXPECT_FALSE(v.keyEarned);
  EXPECT_FALSE(v.masterKeyDropped);
  ASSERT_TRUE(v.hint.has_value());
  // The hint is the engine's diagnosis of the same program.
  EXPECT_EQ(*v.hint, CodeEngine::diagnose(programPrinting(c, "\"adios\""), c));
  EXPECT_FALSE(v.hint->empty());
  EXPECT_EQ(stores(c.id), (Stores{0, 0, 0, 0, false}));
  EXPECT_THAT(takeWrittenKeys(), IsEmpty());
  EXPECT_EQ(musicPlays, 0);
  // An empty program is wrong as well, and still judged (no crash, a hint).
  const Verdict empty = judge(c, {}, true);
  EXPECT_FALSE(empty.correct);
  EXPECT_EQ(VerdictRules::texts(empty, false).button, "Seguir intentando");
}

// The secret flag changes only the emoji and title of a correct verdict; a wrong verdict without a
// hint falls back to "Revisa tu programa."
TEST(VerdictTexts, TitlesByLookAndTheFallbackHint) {
  const Verdict right{true, false, 10, false, false, std::nullopt};
  const Verdict wrong{false, false, 10, false, false, "Te falta un bloque."};
  const Verdict wrongWithoutHint{false, false, 10, false, false, std::nullopt};
  const struct {
    Verdict verdict;
    bool secret;
    VerdictTexts texts;
  } cases[] = {
      {right, false, {"🎉", "¡Correcto!", "Ganaste 10 XP (experiencia).", "Aceptar"}},
      {right, true, {"⚡", "¡Nivel secreto superado!", "Ganaste 10 XP (experiencia).", "Aceptar"}},
      {wrong, false, {"🤔", "Aún no", "Te falta un bloque.", "Seguir intentando"}},
      {wrong, true, {"🤔", "Aún no", "Te falta un bloque.", "Seguir intentando"}},
      {wrongWithoutHint, false, {"🤔", "Aún no", "Revisa tu programa.", "Seguir intentando"}},
  };
  for (const auto& c : cases) {
    const VerdictTexts t = VerdictRules::texts(c.verdict, c.secret);
    EXPECT_EQ(t.emoji, c.texts.emoji);
    EXPECT_EQ(t.title, c.texts.title);
    EXPECT_EQ(t.body, c.texts.body);
    EXPECT_EQ(t.button, c.texts.button);
  }
}

}  // namespace
}  // namespace trevalin::testing
