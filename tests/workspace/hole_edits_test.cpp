// Edits of holes through the workspace: what a dropped or picked value does to the tree, and
// what each edit reports (sound, idle timer, tutorial step).
#include <gtest/gtest.h>

#include "app/workspace/slot_rules.h"
#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

PlacedBlockPtr reporter(const std::string& templateText, std::size_t slots = 0) {
  return PlacedBlock::create(def(templateText, slots, true, "operador"));
}

TEST(WorkspaceHoleEdits, DroppedValuesBecomeChipsNewReportersOrMoveWithTheirOwnValues) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto list = block("{0} = [{1}]", {"xs", ""});
  list->values[1] = std::monostate{};
  const auto sum = reporter("{0} + {1}", 2);
  sum->values = {std::string("1"), std::string("2")};
  const auto say = block("print({0})", {""});
  say->values[0] = sum;
  const auto loose = reporter("len({0})", 1);  // a reporter placed as a statement
  loose->values[0] = std::string("xs");
  s.placed()->push_back(list);
  s.placed()->push_back(say);
  s.placed()->push_back(loose);

  EXPECT_EQ(s._dropInHole(list, 1, std::string("a")), EditResult::filled);  // a chip
  EXPECT_EQ(s._dropInHole(list, 1, ReporterDrag{def("str({0})", 1, true)}), EditResult::filled);
  // A placed reporter goes only into an empty group hole: this one has two parts.
  EXPECT_EQ(s._dropInHole(list, 1, PlacedBlockPtr(sum)), EditResult::refused);
  ASSERT_TRUE(std::holds_alternative<SlotGroup>(list->values[1]));
  const SlotGroup& group = std::get<SlotGroup>(list->values[1]);
  ASSERT_EQ(group.size(), 2u);
  EXPECT_EQ(std::get<PlacedBlockPtr>(group[0])->def->category, "referencia");
  EXPECT_EQ(s.programText(), "xs = [a, str(___)]\nprint(1 + 2)\nlen(xs)");

  // Out of its hole into another: the block itself moves, with its values.
  const auto other = block("print({0})", {""});
  other->values[0] = std::monostate{};
  s.placed()->push_back(other);
  EXPECT_EQ(s._dropInHole(other, 0, PlacedBlockPtr(sum)), EditResult::filled);
  EXPECT_EQ(std::get<PlacedBlockPtr>(other->values[0]), sum);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(say->values[0]));
  // Out of the tree into a hole; and a full hole or a cycle refuses.
  EXPECT_EQ(s._dropInHole(say, 0, PlacedBlockPtr(loose)), EditResult::filled);
  EXPECT_EQ(s.placed()->size(), 3u);
  EXPECT_EQ(s._dropInHole(say, 0, std::string("b")), EditResult::refused);
  EXPECT_EQ(s._dropInHole(sum, 0, PlacedBlockPtr(sum)), EditResult::refused);
  EXPECT_EQ(s.programText(), "xs = [a, str(___)]\nprint(len(xs))\nprint(1 + 2)");
  EXPECT_EQ(w.allSfx(), (std::vector<int>{4, 0, 0}));
}

TEST(WorkspaceHoleEdits, PickedTextsAreSilentAndLeaveTheIdleTimerAloneMenuChoicesAreNot) {
  ChallengeScreenArgs args;
  args.isTutorial = true;
  WorkspaceFixture w(args);
  auto& s = *w.state;
  auto choiceDef = std::make_shared<BlockDef>(*def("{0} = {1}", 2));
  choiceDef->slots[1].dropdown = true;
  choiceDef->slots[1].options = {"1", "2"};
  const BlockDefPtr choice = choiceDef;
  s.open();
  s._appendAtEnd(choice);  // the tutorial's "placed"; the choice starts at "1"
  const auto placed = s.placed()->at(0);
  EXPECT_EQ(s.guidance().tutorialStep(), 1);
  w.scheduler->advance(std::chrono::seconds(20));

  // An empty text fills the hole; it counts as filled but not as activity.
  EXPECT_EQ(s._fillHole(placed, 0, ""), EditResult::filled);
  EXPECT_EQ(std::get<std::string>(placed->values[0]), "");
  EXPECT_TRUE(placed->isComplete());
  EXPECT_EQ(s.guidance().tutorialStep(), 2);
  EXPECT_EQ(w.allSfx(), (std::vector<int>{1, 0, 0}));
  w.scheduler->advance(std::chrono::seconds(6));
  EXPECT_TRUE(s.guidance().idle());

  // The shown option again: nothing at all. Another: "unir" and active again.
  EXPECT_EQ(s._chooseOption(placed, 1, "1"), EditResult::refused);
  EXPECT_TRUE(s.guidance().idle());
  EXPECT_EQ(s._chooseOption(placed, 1, "2"), EditResult::filled);
  EXPECT_EQ(std::get<std::string>(placed->values[1]), "2");
  EXPECT_FALSE(s.guidance().idle());
  EXPECT_EQ(s._chooseOption(placed, 1, "2"), EditResult::refused);
  EXPECT_EQ(s._chooseOption(placed, 0, "2"), EditResult::refused);  // not a fixed choice
  EXPECT_EQ(w.allSfx(), (std::vector<int>{2, 0, 0}));

  // A typed text replaces a whole group or nested value.
  const auto loop = block("for {0} in range({1}):", {"i", ""});
  loop->values[1] = SlotGroup{std::string("0"), reporter("n")};
  s.placed()->push_back(loop);
  s._fillHole(loop, 1, "5");
  EXPECT_EQ(s.programText(), " = 2\nfor i in range(5):\n    pass");
}

// The picker's variable goes in as a chip where a dropped one would be refused: it takes the
// place of a nested value, as a typed text does; a group collects it up to its capacity.
TEST(WorkspaceHoleEdits, AVariablePickedForAHoleReplacesItsValueOrJoinsItsGroup) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto say = block("print({0})", {""});
  say->values[0] = reporter("len({0})", 1);
  const auto loop = block("for {0} in range({1}):", {"i", ""});
  loop->values[1] = SlotGroup{std::string("0"), std::string("10")};
  auto choiceDef = std::make_shared<BlockDef>(*def("{0} = {1}", 2));
  choiceDef->slots[1].dropdown = true;
  choiceDef->slots[1].options = {"1", "2"};
  const auto choice = PlacedBlock::create(choiceDef);
  for (const auto& b : {say, loop, choice}) s.placed()->push_back(b);

  EXPECT_EQ(s._dropInHole(say, 0, std::string("edad")), EditResult::refused);  // full for a drop
  EXPECT_EQ(s._fillSlotWithVariable(say, 0, "edad"), EditResult::filled);
  EXPECT_EQ(s._fillSlotWithVariable(loop, 1, "n"), EditResult::filled);
  EXPECT_EQ(s._fillSlotWithVariable(loop, 1, "m"), EditResult::refused);  // three parts: full
  EXPECT_EQ(s._fillSlotWithVariable(choice, 1, "edad"), EditResult::refused);
  EXPECT_EQ(s._fillSlotWithVariable(say, 5, "edad"), EditResult::refused);
  EXPECT_EQ(std::get<PlacedBlockPtr>(say->values[0])->def->category, "referencia");
  EXPECT_EQ(s.programText(), "print(edad)\nfor i in range(0, 10, n):\n    pass\n___ = 1");
  EXPECT_EQ(w.allSfx(), (std::vector<int>{2, 0, 0}));
}

}  // namespace
}  // namespace trevalin::testing
