// Hole rules: which dragged value each kind of hole takes in each state, comma groups up to
// their capacity, the guard against nesting a block inside itself, and taking a nested value
// out again.
#include "app/workspace/slot_rules.h"

#include <gtest/gtest.h>

namespace trevalin::testing {
namespace {

BlockDefPtr kind(const std::string& templateText, std::size_t holes, std::string category = "general",
                 bool reporter = false, bool dropdown = false) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = templateText;
  d->category = std::move(category);
  d->slots.resize(holes);
  if (dropdown) d->slots[0] = SlotDef{{"forward", "back"}, true};
  d->isContainer = templateText.ends_with(':');
  d->isReporter = reporter;
  return d;
}

PlacedBlockPtr block(const BlockDefPtr& def) { return PlacedBlock::create(def); }

const BlockDefPtr kLen = kind("len({0})", 1, "reportero", true);
const BlockDefPtr kCompare = kind("{0} < {1}", 2, "booleano", true);

TEST(SlotRules, TheAcceptanceOfEachPayloadByHoleKindAndState) {
  enum class State { empty, text, nested, partialGroup, fullGroup };
  // Hole 0 of each block below, put in the state, then offered the payload.
  const BlockDefPtr plain = kind("print({0})", 1);
  const BlockDefPtr name = kind("{0} = input({1})", 2);
  const BlockDefPtr group = kind("for {0} in {1}:", 2);  // hole 0: a group of 3 and a name hole
  const BlockDefPtr choice = kind("{0}()", 1, "tortuga", false, true);
  auto prepare = [](const BlockDefPtr& def, State state) {
    PlacedBlockPtr b = block(def);
    switch (state) {
      case State::empty: b->values[0] = std::monostate{}; break;
      case State::text: b->values[0] = std::string("x"); break;
      case State::nested: b->values[0] = block(kLen); break;
      case State::partialGroup: b->values[0] = SlotGroup{std::string("a"), std::string("b")}; break;
      case State::fullGroup: b->values[0] = SlotGroup{std::string("a"), std::string("b"), std::string("c")}; break;
    }
    return b;
  };
  const HolePayload variable = VariableNamePayload{"edad"};
  const HolePayload strip = StripReporterPayload{kCompare};
  const HolePayload reporter = block(kLen);
  const HolePayload chip = makeVariableChip("edad");
  const HolePayload statement = block(kind("print({0})", 1));
  const HolePayload paletteBlock = kind("print({0})", 1);

  struct Case {
    const char* what;
    BlockDefPtr def;
    State state;
    HolePayload payload;
    bool accepted;
  };
  const Case cases[] = {
      {"plain, empty: a variable name", plain, State::empty, variable, true},
      {"plain, empty: a strip reporter", plain, State::empty, strip, true},
      {"plain, empty: a placed reporter", plain, State::empty, reporter, true},
      {"plain, empty: a placed statement", plain, State::empty, statement, false},
      {"plain, empty: a palette statement", plain, State::empty, paletteBlock, false},
      {"plain, text: a dropped reporter replaces the text", plain, State::text, reporter, true},
      {"plain, holding a reporter: full to a name", plain, State::nested, variable, false},
      {"plain, holding a reporter: full to a reporter", plain, State::nested, strip, false},
      {"name, empty: a variable name", name, State::empty, variable, true},
      {"name, empty: a variable chip", name, State::empty, chip, true},
      {"name, empty: a strip reporter", name, State::empty, strip, false},
      {"name, empty: a placed reporter", name, State::empty, reporter, false},
      {"group, empty: a variable name", group, State::empty, variable, true},
      {"group, empty: a moved chip", group, State::empty, chip, true},
      {"group, with parts: a new name is appended", group, State::partialGroup, variable, true},
      {"group, with parts: a moved chip is refused", group, State::partialGroup, chip, false},
      {"group, holding one text: a name makes a group", group, State::text, variable, true},
      {"group, full: a name is refused", group, State::fullGroup, variable, false},
      {"fixed choice: a name is refused", choice, State::empty, variable, false},
      {"fixed choice: a reporter is refused", choice, State::empty, reporter, false},
  };
  for (const Case& c : cases) {
    const PlacedBlockPtr target = prepare(c.def, c.state);
    EXPECT_EQ(holeAccepts(*target, 0, c.payload), c.accepted) << c.what;
  }

  // A template hole without a definition has no value to take anything.
  const PlacedBlockPtr undefined = block(kind("print({0}, {1})", 1));
  EXPECT_FALSE(holeAccepts(*undefined, 1, variable));
}

TEST(SlotRules, HoleKindsFollowTheTemplateAndForReportersTheirCategory) {
  EXPECT_EQ(_commaGroupCapacity("{0} = [{1}]", 1), std::optional<std::size_t>(8));
  EXPECT_EQ(_commaGroupCapacity("for {0} in range({1}):", 1), std::optional<std::size_t>(3));
  EXPECT_EQ(_commaGroupCapacity("for {0} in range({1}):", 0), std::nullopt);
  EXPECT_TRUE(_isIdentifierSlot(*kind("for {0} in range({1}):", 2), 0));
  EXPECT_FALSE(_isIdentifierSlot(*kind("for {0} in range({1}):", 2), 1));
  // The same template: a statement's hole 0 is a name, a "reportero" reporter has none.
  EXPECT_TRUE(_isIdentifierSlot(*kind("{0}.{1}()", 2), 0));
  EXPECT_FALSE(_isIdentifierSlot(*kind("{0}.{1}()", 2, "reportero", true), 0));
  EXPECT_TRUE(_isIdentifierSlot(*kind("{0}.{1}({2})", 3, "tortuga", true), 2));
  EXPECT_FALSE(_isIdentifierSlot(*kind("{0}.{1}({2})", 3, "tortuga", true), 1));
  // A reporter of another category falls back to the template table.
  EXPECT_TRUE(_isIdentifierSlot(*kind("{0}.{1}()", 2, "operador", true), 0));
}

TEST(SlotRules, AGroupHoleCollectsPartsUpToItsCapacityAndGivesThemBack) {
  const PlacedBlockPtr list = block(kind("{0} = [{1}]", 2));
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(holeAccepts(*list, 1, VariableNamePayload{"v"})) << i;
    ASSERT_TRUE(_setOrAppendPart(*list, 1, makeVariableChip("v" + std::to_string(i))));
  }
  EXPECT_EQ(_partCount(list->values[1]), 8u);
  EXPECT_FALSE(holeAccepts(*list, 1, VariableNamePayload{"v"}));
  EXPECT_FALSE(_setOrAppendPart(*list, 1, std::string("nueve")));
  EXPECT_EQ(list->renderedValue(1), "v0, v1, v2, v3, v4, v5, v6, v7");

  // Out to the trash one by one: seven stay a group, the last one left is a plain value.
  const auto& group = std::get<SlotGroup>(list->values[1]);
  const PlacedBlock* third = std::get<PlacedBlockPtr>(group[2]).get();
  const BlockList placed{list};
  const auto where = _locateNestedValue(placed, third);
  ASSERT_TRUE(where);
  EXPECT_EQ(*where, (NestedPlace{list, 1, 2}));
  _clearNestedValue(*list, 1, 2);
  EXPECT_EQ(list->renderedValue(1), "v0, v1, v3, v4, v5, v6, v7");
  for (int i = 0; i < 6; ++i) _clearNestedValue(*list, 1, 0);
  ASSERT_TRUE(std::holds_alternative<PlacedBlockPtr>(list->values[1]));
  EXPECT_EQ(list->renderedValue(1), "v7");
  _clearNestedValue(*list, 1, std::nullopt);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(list->values[1]));

  // A hole without capacity takes a new value in place of its text.
  const PlacedBlockPtr print = block(kind("print({0})", 1));
  print->values[0] = std::string("'hola'");
  ASSERT_TRUE(_setOrAppendPart(*print, 0, block(kLen)));
  EXPECT_EQ(print->renderedValue(0), "len(___)");
}

TEST(SlotRules, NoBlockGoesIntoAHoleOfItselfOrOfAValueItHolds) {
  const PlacedBlockPtr outer = block(kCompare);
  const PlacedBlockPtr middle = block(kLen);
  const PlacedBlockPtr inner = block(kLen);
  middle->values[0] = inner;
  outer->values[1] = SlotGroup{std::string("x"), middle};  // deep inside a group part too
  EXPECT_TRUE(_wouldCreateCycle(*outer, *outer));
  EXPECT_TRUE(_wouldCreateCycle(*outer, *middle));
  EXPECT_TRUE(_wouldCreateCycle(*outer, *inner));
  EXPECT_FALSE(_wouldCreateCycle(*inner, *outer));
  EXPECT_FALSE(holeAccepts(*inner, 0, HolePayload(outer)));
  EXPECT_TRUE(holeAccepts(*outer, 0, HolePayload(inner)));

  // Found where it sits, inside a container's body, through the nested values.
  const PlacedBlockPtr loop = block(kind("while {0}:", 1));
  const PlacedBlockPtr print = block(kind("print({0})", 1));
  print->values[0] = outer;
  loop->children->push_back(print);
  const BlockList placed{block(kind("pass", 0)), loop};
  EXPECT_EQ(_locateNestedValue(placed, inner.get()), (NestedPlace{middle, 0, std::nullopt}));
  EXPECT_EQ(_locateNestedValue(placed, middle.get()), (NestedPlace{outer, 1, 1}));
  EXPECT_EQ(_locateNestedValue(placed, loop.get()), std::nullopt);  // in the tree, not a hole
}

}  // namespace
}  // namespace trevalin::testing
