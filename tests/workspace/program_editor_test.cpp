// Edits of the program tree: where drops put blocks, how moves count seams, what is refused in
// silence, the trash, dragging, "Limpiar", loading, and what the edits report (sounds, idle
// timer, tutorial steps).
#include <gtest/gtest.h>

#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

using Sfx3 = std::vector<int>;  // plays of unir, despegar, eliminar

std::vector<std::string> templatesOf(const BlockList& list) {
  std::vector<std::string> out;
  for (const auto& b : list) out.push_back(b->def->templateText);
  return out;
}

// Four blocks told apart by their hole text: a, b, c, d.
BlockListPtr fourBlocks(ChallengeScreenState& s) {
  for (const char* name : {"a", "b", "c", "d"}) s.placed()->push_back(block("print({0})", {name}));
  return s.placed();
}

std::string order(const BlockList& list) {
  std::string out;
  for (const auto& b : list) out += *b->renderedValue(0);
  return out;
}

TEST(WorkspaceTreeInsert, PalettesBlocksLandOnTheEmptyProgramOnBodySeamsAndOnEmptyBodies) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto loop = def("while {0}:", 1);
  const auto say = def("print({0})", 1);

  s._onDrop(s.placed(), 0, loop);  // the empty program's drop zone
  ASSERT_EQ(s.placed()->size(), 1u);
  const BlockListPtr body = s.placed()->at(0)->children;

  s._onDrop(body, 0, say);   // the empty-body hint
  s._onDrop(body, 1, say);   // the seam after the body's last block
  s._onDrop(body, 99, say);  // an index past the end counts as the end
  s._onDrop(s.placed(), 0, say);
  EXPECT_EQ(templatesOf(*s.placed()), (std::vector<std::string>{"print({0})", "while {0}:"}));
  EXPECT_EQ(body->size(), 3u);
  EXPECT_EQ(w.allSfx(), (Sfx3{5, 0, 0}));

  // Payloads the tree does not understand change nothing and are silent.
  s._onDrop(s.placed(), 0, std::string("edad"));
  s._onDrop(s.placed(), 0, ReporterDrag{def("{0} + {1}", 2, true)});
  EXPECT_EQ(s.placed()->size(), 2u);
  EXPECT_EQ(w.allSfx(), (Sfx3{5, 0, 0}));
}

TEST(WorkspaceTreeInsert, ANewBlockStartsWithTheFirstOptionOfItsDropdownHoles) {
  WorkspaceFixture w;
  auto d = std::make_shared<BlockDef>();
  d->templateText = "{0}.shape({1})";
  d->slots = {SlotDef{{"t"}, false}, SlotDef{{"'turtle'", "'circle'"}, true}};
  w.state->_appendAtEnd(d);
  const auto& placed = *w.state->placed()->at(0);
  EXPECT_FALSE(placed.renderedValue(0));
  EXPECT_EQ(placed.renderedValue(1), "'turtle'");
}

TEST(WorkspaceTreeInsert, ATapAppendsAtTheTopLevelEvenAfterAContainer) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s._appendAtEnd(def("while {0}:", 1));
  s._appendAtEnd(def("print({0})", 1));
  EXPECT_EQ(templatesOf(*s.placed()), (std::vector<std::string>{"while {0}:", "print({0})"}));
  EXPECT_TRUE(s.placed()->at(0)->children->empty());
  EXPECT_EQ(w.sfxPlays(Sfx::unir), 2);
}

TEST(WorkspaceTreeMove, SeamsBelowTheOldPlaceCountWithoutTheMovedBlock) {
  const struct { std::size_t seam; const char* result; } cases[] = {
      {0, "bacd"}, {1, "abcd"}, {2, "abcd"}, {3, "acbd"}, {4, "acdb"}, {40, "acdb"},
  };
  for (const auto& c : cases) {
    WorkspaceFixture w;
    auto& s = *w.state;
    const auto list = fourBlocks(s);
    const PlacedBlockPtr b = list->at(1);
    s._startDrag(b);
    s._moveBlock(list, c.seam, b);
    EXPECT_EQ(order(*list), c.result) << "seam " << c.seam;
    EXPECT_EQ(s.editor().draggingBlock(), nullptr);
    // Back to its own place still sounds: the learner did drop it.
    EXPECT_EQ(w.allSfx(), (Sfx3{1, 1, 0})) << "seam " << c.seam;
  }
}

TEST(WorkspaceTreeMove, AContainerNeverGoesIntoItsOwnBodyButMovesWholeIntoAnother) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto inner = block("while {0}:", {"x"}, {block("print({0})", {"1"})});
  const auto outer = block("if {0}:", {"c"}, {block("print({0})", {"2"}), inner});
  const auto other = block("while {0}:", {"y"});
  s.placed()->push_back(outer);
  s.placed()->push_back(other);
  const std::string before = s.programText();

  s._moveBlock(outer->children, 0, outer);  // its own body
  s._moveBlock(inner->children, 1, outer);  // a loop nested in its body
  EXPECT_EQ(s.programText(), before);
  EXPECT_EQ(w.allSfx(), (Sfx3{0, 0, 0}));

  s._moveBlock(other->children, 0, outer);
  ASSERT_EQ(s.placed()->size(), 1u);
  ASSERT_EQ(other->children->size(), 1u);
  EXPECT_EQ(other->children->at(0), outer);
  EXPECT_EQ(outer->children->at(1), inner);  // the same objects, body and all
  EXPECT_EQ(s.programText(), "while y:\n    if c:\n        print(2)\n        while x:\n            print(1)");
  EXPECT_EQ(w.sfxPlays(Sfx::unir), 1);
}

TEST(WorkspaceTreeMove, AValueInAHoleNeverBecomesAStatement) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto sum = PlacedBlock::create(def("{0} + {1}", 2, true));
  const auto say = block("print({0})");
  say->values = {SlotValue{sum}};
  s.placed()->push_back(say);

  s._moveBlock(s.placed(), 1, sum);
  EXPECT_EQ(s.placed()->size(), 1u);
  EXPECT_EQ(std::get<PlacedBlockPtr>(say->values[0]), sum);
  EXPECT_EQ(w.allSfx(), (Sfx3{0, 0, 0}));
}

TEST(WorkspaceTreeMove, ADropOnABodyThatLeftTheTreeIsRefusedSoTheBlockIsNotLost) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto loop = block("while {0}:", {"x"});
  const auto say = block("print({0})", {"1"});
  s.placed()->push_back(loop);
  s.placed()->push_back(say);
  const BlockListPtr staleBody = loop->children;
  s._removeBlock(loop);  // the seam inside it may still be under the pointer

  s._moveBlock(staleBody, 0, say);
  s._insertNew(staleBody, 0, def("print({0})", 1));
  EXPECT_EQ(s.placed()->size(), 1u);
  EXPECT_EQ(s.placed()->at(0), say);
  EXPECT_TRUE(staleBody->empty());
  EXPECT_EQ(w.allSfx(), (Sfx3{0, 0, 1}));
}

TEST(WorkspaceTreeTrash, RemovesBlocksWithTheirBodyAndValuesFromTheirHoles) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto item = [] { return PlacedBlock::create(def("str({0})", 1, true)); };
  const auto a = item(), b = item(), c = item();
  const auto list = block("{0} = [{1}]", {"xs", ""});
  list->values[1] = SlotGroup{a, std::string("2"), b};
  const auto loop = block("while {0}:", {"x"}, {block("print({0})", {"1"})});
  const auto say = block("print({0})");
  say->values = {SlotValue{c}};
  s.placed()->push_back(list);
  s.placed()->push_back(loop);
  loop->children->push_back(say);

  s._removeBlock(b);  // a part of a comma group: the others stay
  ASSERT_TRUE(std::holds_alternative<SlotGroup>(list->values[1]));
  EXPECT_EQ(std::get<SlotGroup>(list->values[1]).size(), 2u);
  s._removeBlock(a);  // one part left: a plain value again
  EXPECT_EQ(std::get<std::string>(list->values[1]), "2");
  s._removeBlock(c);  // a value nested in a body's block
  EXPECT_TRUE(std::holds_alternative<std::monostate>(say->values[0]));
  s._removeBlock(loop);  // a container goes with its body
  EXPECT_EQ(s.programText(), "xs = [2]");
  EXPECT_EQ(w.allSfx(), (Sfx3{0, 0, 4}));

  s._removeBlock(loop);  // no longer anywhere: silent
  s._removeBlock(item());
  EXPECT_EQ(w.sfxPlays(Sfx::eliminar), 4);
}

TEST(WorkspaceTreeHoleDrop, APlacedValueMovesIntoAHoleThatTakesItFromTheTreeOrAnotherHole) {
  WorkspaceFixture w;
  auto& s = *w.state;
  const auto sum = def("{0} + {1}", 2, true, "operadores");
  const PlacedBlockPtr say = block("print({0})", {"1"});
  const PlacedBlockPtr other = PlacedBlock::create(def("print({0})", 1));  // its hole empty
  const PlacedBlockPtr value = PlacedBlock::create(sum);
  s.placed()->push_back(say);
  s.placed()->push_back(other);
  s.placed()->push_back(value);  // a reporter standing in the tree

  // From the tree into a hole holding text: the text gives way, the block leaves its list.
  EXPECT_EQ(s._moveNestedInto(say, 0, value), EditResult::filled);
  EXPECT_EQ(s.placed()->size(), 2u);
  ASSERT_TRUE(std::holds_alternative<PlacedBlockPtr>(say->values[0]));
  EXPECT_EQ(std::get<PlacedBlockPtr>(say->values[0]), value);
  EXPECT_EQ(w.sfxPlays(Sfx::unir), 1);

  // A hole holding a block is full; a value into a hole inside itself is a cycle; a statement
  // is no value. Each is refused and changes nothing.
  const PlacedBlockPtr inner = PlacedBlock::create(sum);
  value->values[0] = inner;
  EXPECT_EQ(s._moveNestedInto(say, 0, inner), EditResult::refused);
  EXPECT_EQ(s._moveNestedInto(value, 1, value), EditResult::refused);
  EXPECT_EQ(s._moveNestedInto(other, 0, say), EditResult::refused);
  EXPECT_EQ(std::get<PlacedBlockPtr>(value->values[0]), inner);
  EXPECT_EQ(w.sfxPlays(Sfx::unir), 1);

  // From one hole to another: the old hole empties.
  EXPECT_EQ(s._moveNestedInto(other, 0, inner), EditResult::filled);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(value->values[0]));
  EXPECT_EQ(std::get<PlacedBlockPtr>(other->values[0]), inner);
}

TEST(WorkspaceTreeDrag, APickedUpBlockTurnsLimpiarIntoTheTrashUntilItsOwnDragEnds) {
  WorkspaceFixture w;
  auto& s = *w.state;
  fourBlocks(s);
  const auto a = s.placed()->at(0);
  EXPECT_EQ(s.bottomRow().front().label, "Limpiar");

  s._startDrag(a);
  EXPECT_EQ(s.editor().draggingBlock(), a);
  EXPECT_EQ(s.bottomRow().front().icon, RowIcon::trash);
  EXPECT_EQ(w.sfxPlays(Sfx::despegar), 1);

  s._endDrag(s.placed()->at(1));  // another block's drag ending does not count
  EXPECT_EQ(s.editor().draggingBlock(), a);
  s._endDrag(a);  // released without moving
  EXPECT_EQ(s.editor().draggingBlock(), nullptr);
  EXPECT_EQ(s.bottomRow().front().label, "Limpiar");
  EXPECT_EQ(order(*s.placed()), "abcd");
}

TEST(WorkspaceTreeClear, LimpiarEmptiesProgramAndConsoleButTheDrawingStays) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("{0} = Turtle()", {"t"}));
  s.placed()->push_back(block("{0}.forward({1})", {"t", "10"}));
  s.placed()->push_back(block("print({0})", {"'hola', end=''"}));
  w.run();
  ASSERT_EQ(s.world()->turtles.size(), 1u);
  ASSERT_FALSE(s.session().console().empty());

  s._clearWorkspace();
  EXPECT_TRUE(s.placed()->empty());
  EXPECT_TRUE(s.session().console().empty());
  EXPECT_FALSE(s.session().outputLineOpen());
  EXPECT_FALSE(s.showTerminal());
  EXPECT_EQ(s.world()->turtles.size(), 1u);
  EXPECT_EQ(s.programText(), "# Arrastra bloques al lienzo…");
  EXPECT_EQ(w.allSfx(), (Sfx3{0, 0, 0}));
}

TEST(WorkspaceTreeClear, LimpiarDuringAnInputRequestStopsTheRunInsteadOfLeavingItWaiting) {
  WorkspaceFixture w;
  auto& s = *w.state;
  // The loop keeps running from its own body after the top level is emptied.
  s.placed()->push_back(block("while {0}:", {"True"}, {block("{0} = input({1})", {"n", "'¿nombre? '"}),
                                                      block("print({0})", {"n"})}));
  w.run();
  ASSERT_TRUE(s.session().waitingForInput());

  s._clearWorkspace();
  EXPECT_FALSE(s.session().waitingForInput());
  w.settle();
  EXPECT_FALSE(s.session().running());
  EXPECT_EQ(s.session().interpreter(), nullptr);
  EXPECT_EQ(consoleOf(s), (std::vector<std::string>{"info:— ejecución detenida —"}));
  EXPECT_EQ(w.runsEnded, 1);
}

TEST(WorkspaceTreeClear, LimpiarDuringANumberInputStopsWithoutReadingAnEmptyAnswer) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.placed()->push_back(block("{0} = int(input({1}))", {"n", "'¿cuántos? '"}));
  w.run();
  ASSERT_TRUE(s.session().waitingForInput());

  s._clearWorkspace();
  w.settle();
  EXPECT_FALSE(s.session().running());
  // Stopped, not "ValueError: … """: the unanswered input is never converted.
  EXPECT_EQ(consoleOf(s), (std::vector<std::string>{"info:— ejecución detenida —"}));
}

TEST(WorkspaceTreeLoad, AProgramThatCannotBeReadLeavesTheWorkspaceAsItWas) {
  WorkspaceFixture w;
  auto& s = *w.state;
  fourBlocks(s);
  const Json broken = Json::parse(R"([{"def": {"template": 5}, "values": [], "children": []}])");
  EXPECT_FALSE(s._loadWorkspaceFromBlocks(broken));
  EXPECT_EQ(order(*s.placed()), "abcd");

  const BlockListPtr same = s.placed();
  const Json good = CodeEngine::workspaceToJson(BlockList{block("print({0})", {"'z'"})});
  EXPECT_TRUE(s._loadWorkspaceFromBlocks(good));
  EXPECT_EQ(s.placed(), same);  // filled in place: a run or a view may hold the list
  EXPECT_EQ(s.programText(), "print('z')");
}

TEST(WorkspaceGuidance, TutorialStepsAdvanceOnlyOnTheirOwnEvent) {
  ChallengeScreenArgs args;
  args.isTutorial = true;
  args.palette = {def("print({0})", 1)};
  WorkspaceFixture w(args);
  auto& s = *w.state;
  s.open();
  ASSERT_TRUE(s.guidance().ghostAnimation());

  s._tutorialEvent(TutorialEvent::ran);  // a run at step 0 does not advance
  EXPECT_EQ(s.guidance().tutorialStep(), 0);
  s._appendAtEnd(args.palette[0]);  // a tap counts as placing
  EXPECT_EQ(s.guidance().tutorialStep(), 1);
  EXPECT_FALSE(s.guidance().ghostAnimation());
  s.placed()->at(0)->values[0] = std::string("'hola'");
  s._tutorialEvent(TutorialEvent::filled);
  w.run();
  EXPECT_EQ(s.guidance().tutorialStep(), 3);
  s._tutorialEvent(TutorialEvent::openedBook);
  EXPECT_EQ(s.guidance().tutorialStep(), 4);
  EXPECT_FALSE(s.guidance().heartbeatAnimation());
  s._tutorialEvent(TutorialEvent::placed);
  EXPECT_EQ(s.guidance().tutorialStep(), 4);
}

TEST(WorkspaceGuidance, TwentyFiveQuietSecondsTurnTheMusicTenseAndAnEditBringsFocusBack) {
  WorkspaceFixture w;
  auto& s = *w.state;
  s.open();
  w.scheduler->advance(std::chrono::seconds(20));
  s._appendAtEnd(def("print({0})", 1));  // restarts the 25 seconds
  w.scheduler->advance(std::chrono::seconds(24));
  EXPECT_FALSE(s.guidance().idle());
  w.scheduler->advance(std::chrono::seconds(2));
  EXPECT_TRUE(s.guidance().idle());
  EXPECT_EQ(w.audio.currentTrack(), MusicTrack::tension);

  s._startDrag(s.placed()->at(0));
  EXPECT_FALSE(s.guidance().idle());
  EXPECT_EQ(w.audio.currentTrack(), MusicTrack::focus);

  s.close();  // a closed screen's timer does nothing
  w.scheduler->advance(std::chrono::seconds(30));
  EXPECT_FALSE(s.guidance().idle());
}

}  // namespace
}  // namespace trevalin::testing

namespace trevalin::testing {
namespace {

TEST(WorkspaceOpening, ARepairChallengeStartsFromItsFaultyProgramAPlainOneEmptyWithoutCountdown) {
  ChallengeScreenArgs args;
  Challenge c;
  c.palette = {def("print({0})", 1), def("for {0} in range({1}):", 2)};
  c.buggyStart = Solution{SolutionLine{"for {0} in range({1}):", {"i", "3"}, 0},
                          SolutionLine{"print({0})", {"'x'"}, 0}};
  args.challenge = c;
  WorkspaceFixture repair(args);
  repair.state->open();
  EXPECT_EQ(repair.state->programText(), "for i in range(3):\n    pass\nprint('x')");
  EXPECT_EQ(repair.audio.currentTrack(), MusicTrack::focus);

  args.challenge->buggyStart.reset();
  WorkspaceFixture plain(args);
  plain.state->open();
  EXPECT_EQ(plain.state->programText(), "# Arrastra bloques al lienzo…");
  EXPECT_FALSE(plain.state->guidance().bossTimerRunning());
  EXPECT_FALSE(plain.state->guidance().effectiveBoss());
}

}  // namespace
}  // namespace trevalin::testing
