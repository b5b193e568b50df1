// The verdict of a challenge run: what the dialog says, and that only a first solve earns the
// challenge's points.
#include <gtest/gtest.h>

#include <memory>

#include "app/services/score_keeper.h"
#include "app/workspace/verdict.h"
#include "tests/services/services_fixture.h"

namespace trevalin::testing {
namespace {

PlacedBlockPtr print(const std::string& value) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = "print({0})";
  d->slots.resize(1);
  auto b = PlacedBlock::create(d);
  b->values[0] = value;
  return b;
}

Challenge printOne() {
  Challenge c;
  c.id = "r1";
  c.points = 30;
  c.solution = {{"print({0})", {"1"}, 0}};
  c.recap = "print muestra un valor.";
  return c;
}

class VerdictTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    ScoreKeeper::load();
  }
};

TEST_F(VerdictTest, ASolvedRunShowsTheRecapAndCountsOnce) {
  const Challenge c = printOne();
  const Verdict v = judgeChallengeRun({print("1")}, c, 4);
  EXPECT_TRUE(v.solved);
  EXPECT_EQ(v.title, "¡Reto superado!");
  EXPECT_EQ(v.text, "print muestra un valor.");
  EXPECT_EQ(v.buttonLabel, "Genial");
  EXPECT_EQ(ScoreKeeper::points().value(), 0);  // judging alone changes nothing

  recordVerdict(v, c);
  EXPECT_EQ(ScoreKeeper::points().value(), 30);
  EXPECT_TRUE(ScoreKeeper::isCompleted("r1"));
  recordVerdict(v, c);
  EXPECT_EQ(ScoreKeeper::points().value(), 30);

  Challenge noRecap = c;
  noRecap.recap.reset();
  EXPECT_EQ(judgeChallengeRun({print("1")}, noRecap, 4).text, "¡Tu programa es correcto!");
}

TEST_F(VerdictTest, AWrongRunGivesTheHintAndEarnsNothing) {
  const Challenge c = printOne();
  const Verdict v = judgeChallengeRun({print("2")}, c, 4);
  EXPECT_FALSE(v.solved);
  EXPECT_EQ(v.title, "Todavía no");
  EXPECT_EQ(v.text, "En la línea 1, revisa el valor que elegiste en el hueco — no es el que se espera ahí.");
  EXPECT_EQ(v.buttonLabel, "Seguir intentando");
  recordVerdict(v, c);
  EXPECT_EQ(ScoreKeeper::points().value(), 0);
  EXPECT_FALSE(ScoreKeeper::isCompleted("r1"));
}

}  // namespace
}  // namespace trevalin::testing
