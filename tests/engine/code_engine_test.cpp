/*
 * Exercises the code engine on small hand-made block definitions: filling template holes,
 * rendering nested blocks and comma groups into indented program text, judging a program against a
 * challenge's solutions, picking a hint from the closest solution, flattening block trees,
 * building a tree from solution lines, round-tripping programs through JSON, and scoring programs.
 * Programs are built with place(). Solutions are lists of lines with a template, answers and an
 * indent, and challengeWith() makes the first solution the main one and the rest alternatives.
 */
#include "app/engine/code_engine.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace trevalin {
namespace {

// Makes a definition with the given number of blank slot definitions; the last field, false, is
// the reporter flag.
BlockDefPtr makeDef(std::string templateText, std::size_t holes, std::string category = "general",
                    bool container = false) {
  return std::make_shared<const BlockDef>(
      BlockDef{std::move(templateText), std::move(category), std::vector<SlotDef>(holes), container, false});
}

// Values past the definition's hole count are dropped, and holes with no given value keep what
// create() put there. The given children replace the body even when the block is no container.
PlacedBlockPtr place(const BlockDefPtr& def, std::vector<SlotValue> values = {},
                     BlockList children = {}) {
  PlacedBlockPtr block = PlacedBlock::create(def);
  for (std::size_t i = 0; i < values.size() && i < block->values.size(); ++i) {
    block->values[i] = std::move(values[i]);
  }
  *block->children = std::move(children);
  return block;
}

// Shared definitions for the tests below; only kForRange and kIf are containers.
const BlockDefPtr kPrint = makeDef("print({0})", 1, "salida");
const BlockDefPtr kForRange = makeDef("for {0} in range({1}):", 2, "control", true);
const BlockDefPtr kIf = makeDef("if {0}:", 1, "control", true);
const BlockDefPtr kLen = makeDef("len({0})", 1, "reportero");
const BlockDefPtr kAssign = makeDef("{0} = {1}", 2, "variables");

// Takes at least one solution: the first becomes the main solution, and the rest follow as
// alternatives in order.
Challenge challengeWith(std::vector<Solution> solutions) {
  Challenge challenge;
  challenge.id = "c";
  challenge.solution = solutions.front();
  challenge.altSolutions.assign(solutions.begin() + 1, solutions.end());
  return challenge;
}

// --- Rendering

TEST(RenderTemplate, ReplacesKnownHolesAndMarksTheRestAsMissing) {
  // A hole is '{', digits and '}'; any other brace stays literal, so "{{0}}" gives "{a}". "{01}"
  // is read as hole 1, a number too large to hold counts as a missing hole, and one hole may
  // appear twice.
  const struct {
    const char* templateText;
    std::vector<RenderedValue> values;
    const char* rendered;
  } cases[] = {
      {"{0}.forward({1})", {"t1"}, "t1.forward(___)"},
      {"{5}", {"a", "b"}, "___"},
      {"{0} = {1}", {"x", std::nullopt}, "x = ___"},
      {"{x} y {0}", {"a"}, "{x} y a"},
      {"{} {0}}", {"a"}, "{} a}"},
      {"{{0}}", {"a"}, "{a}"},
      {"{01}", {"a", "b"}, "b"},
      {"{99999999999999999999}", {"a"}, "___"},
      {"{0}{0}", {"ab"}, "abab"},
      {"ñandú({0})", {"é"}, "ñandú(é)"},
      {"tick()", {}, "tick()"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodeEngine::renderTemplate(c.templateText, c.values), c.rendered) << c.templateText;
  }
  // The overload taking plain strings also marks holes past the end of the list as "___".
  EXPECT_EQ(CodeEngine::renderTemplate("{0}, {1}", std::vector<std::string>{"a"}), "a, ___");
}

TEST(RenderTemplate, FindsTheSameHolesAsTheSlotRegex) {
  // findSlots scans by hand. These texts pin it to slotRegex match for match, with stray braces
  // and an oversized number included.
  for (const std::string text : {"{0}.{1}({2})", "{{0}}", "{a}{12}{", "{}{3}x{99999999999999999999}"}) {
    std::vector<std::pair<std::size_t, std::size_t>> byRegex;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), CodeEngine::slotRegex());
         it != std::sregex_iterator(); ++it) {
      byRegex.emplace_back(static_cast<std::size_t>(it->position()), static_cast<std::size_t>(it->length()));
    }
    std::vector<std::pair<std::size_t, std::size_t>> byScan;
    for (const SlotMatch& m : CodeEngine::findSlots(text)) byScan.emplace_back(m.position, m.length);
    EXPECT_EQ(byScan, byRegex) << text;
  }
  // slotRegex hands back one shared object, not a new one per call.
  EXPECT_EQ(&CodeEngine::slotRegex(), &CodeEngine::slotRegex());
}

TEST(RenderedValue, RendersTextsNestedBlocksAndCommaGroups) {
  const PlacedBlockPtr lenOfEmpty = place(kLen);
  const PlacedBlockPtr lenOfX = place(kLen, {std::string("x")});
  // An empty string is a filled hole and renders empty. Inside a group, an empty or missing member
  // leaves the whole group without a value. An empty group renders as nothing.
  const struct {
    SlotValue value;
    RenderedValue rendered;
  } cases[] = {
      {std::string("hola"), "hola"},
      {std::string(""), ""},
      {std::monostate{}, std::nullopt},
      {lenOfEmpty, "len(___)"},
      {lenOfX, "len(x)"},
      {SlotGroup{std::string("a"), std::string("b")}, "a, b"},
      {SlotGroup{std::string("a"), lenOfX}, "a, len(x)"},
      {SlotGroup{std::string("a"), std::monostate{}}, std::nullopt},
      {SlotGroup{std::string("a"), std::string("")}, std::nullopt},
      {SlotGroup{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place(kPrint, {c.value})->renderedValue(0), c.rendered);
  }
  // Asking for a hole the definition doesn't have gives no value.
  EXPECT_EQ(place(kPrint, {std::string("a")})->renderedValue(1), std::nullopt);
  // A group that cannot render leaves its whole hole as "___".
  EXPECT_EQ(CodeEngine::renderWorkspace({place(kPrint, {SlotGroup{std::string("a"), std::string("")}})}, 4),
            "print(___)");
}

TEST(RenderWorkspace, IndentsBodiesAndWritesPassForAnEmptyContainer) {
  // The second print has children but is no container, so they never appear in the text.
  const BlockList program = {
      place(kForRange, {std::string("i"), std::string("3")},
            {place(kIf, {std::string("i > 1")}), place(kPrint, {std::string("i")})}),
      place(kPrint, {std::string("\"fin\"")}, {place(kPrint, {std::string("ignored")})}),
  };
  // An empty container body becomes a "pass" line one level in. Lines are joined with '\n', with
  // none at the end.
  EXPECT_EQ(CodeEngine::renderWorkspace(program, 4),
            "for i in range(3):\n"
            "    if i > 1:\n"
            "        pass\n"
            "    print(i)\n"
            "print(\"fin\")");
  // The third argument is the starting depth. With size 2 and depth 1, the top lines get two
  // spaces and the nested lines four.
  EXPECT_EQ(CodeEngine::renderWorkspace(program, 2, 1),
            "  for i in range(3):\n    if i > 1:\n      pass\n    print(i)\n  print(\"fin\")");
  EXPECT_EQ(CodeEngine::renderWorkspace({place(kForRange)}, 4, 1),
            "    for ___ in range(___):\n        pass");
  EXPECT_EQ(CodeEngine::renderWorkspace({}, 4), "");
  // A negative indent size indents nothing, so "pass" sits at column 0.
  EXPECT_EQ(CodeEngine::renderWorkspace({place(kIf, {std::string("x")})}, -3), "if x:\npass");
  // Negative sizes and depths (records built by code) indent nothing instead of failing.
  EXPECT_EQ(CodeEngine::renderWorkspace({place(kIf, {std::string("x")})}, 4, -2), "if x:\npass");
  // A solution line with indent -1 renders at column 0, like the program's top line, so the two
  // texts match.
  EXPECT_TRUE(CodeEngine::validate({place(kPrint, {std::string("1")})},
                                   challengeWith({{{"print({0})", {"1"}, -1}}}), 4));
  // A first line that renders as nothing still counts as a line.
  EXPECT_EQ(CodeEngine::renderWorkspace({place(makeDef("", 0)), place(kPrint, {std::string("1")})}, 4),
            "\nprint(1)");
}

TEST(PlacedBlock, StartsWithTheFirstDropdownOptionAndEmptySuggestions) {
  // Slot 0 has a single option but is no dropdown, so it starts empty. Slot 1 is a dropdown and
  // takes "forward". Slot 2 is a dropdown with no options and stays empty.
  const auto def = std::make_shared<const BlockDef>(
      BlockDef{"{0}.{1}({2})", "tortuga",
               {SlotDef{{"t1"}, false}, SlotDef{{"forward", "backward"}, true}, SlotDef{{}, true}},
               false, false});
  const PlacedBlock block(def);
  ASSERT_EQ(block.values.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(block.values[0]));
  EXPECT_EQ(std::get<std::string>(block.values[1]), "forward");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(block.values[2]));
  EXPECT_TRUE(block.children->empty());
}

// Complete means every hole has a value, checked all the way down: an empty string counts, an
// empty group doesn't, and a nested block counts only when it is complete itself.
TEST(PlacedBlock, IsCompleteWhenEveryHoleIsFilled) {
  const struct {
    SlotValue value;
    bool complete;
  } cases[] = {
      {std::string("x"), true},
      {std::string(""), true},
      {std::monostate{}, false},
      {place(kLen, {std::string("x")}), true},
      {place(kLen), false},
      {SlotGroup{std::string("a"), std::string("")}, true},
      {SlotGroup{std::string("a"), place(kLen, {std::string("x")})}, true},
      {SlotGroup{std::string("a"), place(kLen)}, false},
      {SlotGroup{std::string("a"), std::monostate{}}, false},
      {SlotGroup{}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(place(kPrint, {cases[i].value})->isComplete(), cases[i].complete) << "case " << i;
  }
  EXPECT_TRUE(place(makeDef("tick()", 0))->isComplete());
  // kAssign has two holes, and only the first is given.
  EXPECT_FALSE(place(kAssign, {std::string("x")})->isComplete());
}

// --- Judging

TEST(Validate, ComparesExactTextIgnoringOnlyTrailingWhiteSpace) {
  // The hole "hola" with its quotes, at indent 0.
  const Challenge challenge = challengeWith({{{"print({0})", {"\"hola\""}, 0}}});
  const struct {
    const char* hole;
    bool accepted;
  } cases[] = {
      {"\"hola\"", true},
      {"\"hola\"  \n\t\n", false},  // inside the parentheses: not at the end of the text
      {"\"Hola\"", false},
      {"\"hola\" ", false},
      {" \"hola\"", false},
  };
  for (const auto& c : cases) {
    // The whole program text is compared, so any extra or changed character inside a line fails.
    EXPECT_EQ(CodeEngine::validate({place(kPrint, {std::string(c.hole)})}, challenge, 4), c.accepted)
        << c.hole;
  }
  // Trailing blanks and blank lines at the very end of the program text are ignored.
  const Challenge tail = challengeWith({{{"{0} = {1}", {"x", "1"}, 0}}});
  // The blanks belong to the last hole of the last line, yet they still end the whole text and are
  // trimmed. A leading space, as in the next check, is not trimmed.
  EXPECT_TRUE(CodeEngine::validate({place(kAssign, {std::string("x"), std::string("1  \n\n")})}, tail, 4));
  EXPECT_FALSE(CodeEngine::validate({place(kAssign, {std::string("x"), std::string(" 1")})}, tail, 4));
}

TEST(Validate, AcceptsAnyAlternativeAndNeedsThePassLineOfAnEmptyBody) {
  // Two alternatives: one prints i in the body, the other has an explicit "pass" line at indent 1.
  const Challenge challenge = challengeWith({
      {{"for {0} in range({1}):", {"i", "3"}, 0}, {"print({0})", {"i"}, 1}},
      {{"for {0} in range({1}):", {"i", "3"}, 0}, {"pass", {}, 1}},
  });
  const BlockList loop = {place(kForRange, {std::string("i"), std::string("3")},
                                {place(kPrint, {std::string("i")})})};
  EXPECT_TRUE(CodeEngine::validate(loop, challenge, 4));
  // An empty for body renders "pass" and so matches the second alternative.
  EXPECT_TRUE(CodeEngine::validate({place(kForRange, {std::string("i"), std::string("3")})}, challenge, 4));
  EXPECT_TRUE(CodeEngine::validate(loop, challenge, 2));  // both sides use the same size
  // The body at the wrong depth is a failure.
  EXPECT_FALSE(CodeEngine::validate({place(kForRange, {std::string("i"), std::string("3")}),
                                     place(kPrint, {std::string("i")})},
                                    challenge, 4));

  // A hole without an answer renders "___" on the solution side.
  const Challenge unanswered = challengeWith({{{"print({0})", {}, 0}}});
  // The solution renders "print(___)", so only an unfilled hole matches it.
  EXPECT_TRUE(CodeEngine::validate({place(kPrint)}, unanswered, 4));
  EXPECT_FALSE(CodeEngine::validate({place(kPrint, {std::string("x")})}, unanswered, 4));
  // An empty program matches an empty solution.
  EXPECT_TRUE(CodeEngine::validate({}, challengeWith({{}}), 4));
}

TEST(Diagnose, GivesTheHintOfTheFirstDifference) {
  // Line counts are compared first. One missing or extra line gets the singular wording, more get
  // the plural, and the noun follows the count (1 línea, 0 líneas). With equal counts, the first
  // differing line names its template, its value or its depth. Where no line-level difference is
  // named, as in the last case, the general hint comes back.
  const Solution abc = {{"print({0})", {"1"}, 0}, {"print({0})", {"2"}, 0}, {"print({0})", {"3"}, 0}};
  const auto prints = [](std::initializer_list<const char*> holes) {
    BlockList list;
    for (const char* hole : holes) list.push_back(place(kPrint, {std::string(hole)}));
    return list;
  };
  const struct {
    BlockList program;
    Solution solution;
    const char* hint;
  } cases[] = {
      {prints({"1", "2"}), abc, "Te falta un bloque: tu programa tiene 2 líneas y se necesitan 3."},
      {prints({"1"}), abc, "Te faltan algunos bloques: tu programa tiene 1 línea y se necesitan 3."},
      {{}, abc, "Te faltan algunos bloques: tu programa tiene 0 líneas y se necesitan 3."},
      {prints({"1", "2", "3", "4"}), abc, "Sobra un bloque: tu programa tiene 4 líneas y solo se necesitan 3."},
      {prints({"1", "2", "3", "4", "5"}), abc,
       "Sobran algunos bloques: tu programa tiene 5 líneas y solo se necesitan 3."},
      {prints({"1", "2"}), {{"print({0})", {"1"}, 0}}, "Sobra un bloque: tu programa tiene 2 líneas y solo se necesitan 1."},
      {{place(kPrint, {std::string("1")}), place(kAssign, {std::string("2")}), place(kPrint, {std::string("3")})}, abc,
       "En la línea 2, ese no es el bloque correcto. Revisa cuál va ahí."},
      {prints({"1", "2", "9"}), abc,
       "En la línea 3, revisa el valor que elegiste en el hueco — no es el que se espera ahí."},
      {{place(kIf, {std::string("x")}), place(kPrint, {std::string("1")})},
       {{"if {0}:", {"x"}, 0}, {"print({0})", {"1"}, 1}},
       "En la línea 2, la posición no es correcta: debería estar más adentro (revisa dentro de qué bloque la colocaste)."},
      {prints({"1 ", "2", "3"}), {{"print({0})", {}, 0}, {"print({0})", {"2"}, 0}, {"print({0})", {"3"}, 0}},
       "Aún no. Revisa el orden y dentro de qué bloque colocaste cada cosa."},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Each case judges against a single solution, so no choice between alternatives takes part.
    EXPECT_EQ(CodeEngine::diagnose(c.program, challengeWith({c.solution})), c.hint) << "case " << i;
  }
}

TEST(Diagnose, SaysLessInsideWhenABlockSitsTooDeep) {
  // The solution has print at depth 0, but the program nests it inside the if, so the hint says
  // "less inside".
  const BlockList program = {place(kIf, {std::string("x")}, {place(kPrint, {std::string("1")})})};
  const Solution flat = {{"if {0}:", {"x"}, 0}, {"print({0})", {"1"}, 0}};
  EXPECT_EQ(CodeEngine::diagnose(program, challengeWith({flat})),
            "En la línea 2, la posición no es correcta: debería estar menos adentro (revisa dentro de "
            "qué bloque la colocaste).");
}

TEST(Diagnose, TiesGoToTheEarlierSolutionAndALowerScoreWins) {
  // Each solution is scored against the program, and the lowest score picks the hint. On equal
  // scores the earlier solution keeps it.
  const BlockList program = {place(kPrint, {std::string("0")})};
  const Solution wantsOne = {{"print({0})", {"1"}, 0}};
  const Solution wantsAssign = {{"{0} = {1}", {"x", "1"}, 0}};
  const Solution twoLines = {{"print({0})", {"0"}, 0}, {"print({0})", {"0"}, 0}};
  const std::string wrongValue =
      "En la línea 1, revisa el valor que elegiste en el hueco — no es el que se espera ahí.";
  const std::string wrongBlock = "En la línea 1, ese no es el bloque correcto. Revisa cuál va ahí.";
  // Both score 1: the earlier one decides.
  EXPECT_EQ(CodeEngine::diagnose(program, challengeWith({wantsOne, wantsAssign})), wrongValue);
  EXPECT_EQ(CodeEngine::diagnose(program, challengeWith({wantsAssign, wantsOne})), wrongBlock);
  // twoLines scores 1 as well (one line missing) but comes later.
  EXPECT_EQ(CodeEngine::diagnose(program, challengeWith({wantsOne, twoLines})), wrongValue);
  EXPECT_EQ(CodeEngine::diagnose(program, challengeWith({twoLines, wantsOne})),
            "Te falta un bloque: tu programa tiene 1 línea y se necesitan 2.");
  // A strictly lower score replaces the main solution.
  const Solution wantsZero = {{"print({0})", {"0"}, 0}};
  // This program equals twoLines exactly and scores 0 against wantsZero's 1, so twoLines is
  // chosen. With no difference left to name, the general hint comes back.
  EXPECT_EQ(CodeEngine::diagnose({place(kPrint, {std::string("0")}), place(kPrint, {std::string("0")})},
                                 challengeWith({wantsZero, twoLines})),
            "Aún no. Revisa el orden y dentro de qué bloque colocaste cada cosa.");
}

// Statements are listed depth first in program order: a container, then its body, then the next
// sibling. The len block in inner's hole is never listed.
TEST(FlattenAll, ListsStatementsInPreOrderWithoutNestedReporters) {
  const PlacedBlockPtr inner = place(kPrint, {place(kLen, {std::string("x")})});
  const PlacedBlockPtr loop = place(kForRange, {}, {place(kIf, {}, {inner})});
  const PlacedBlockPtr last = place(kPrint, {}, {place(kPrint)});  // not a container: body ignored
  const std::vector<PlacedBlockPtr> flat = CodeEngine::flattenAll({loop, last});
  ASSERT_EQ(flat.size(), 4u);
  EXPECT_EQ(flat[0], loop);
  EXPECT_EQ(flat[1], (*loop->children)[0]);
  EXPECT_EQ(flat[2], inner);
  EXPECT_EQ(flat[3], last);
}

// --- Faulty start programs

TEST(BuildTree, NestsLinesUnderTheLastOpenContainer) {
  // Slot 1 is a dropdown whose first option, "forward", fills its hole when a line brings fewer
  // answers than holes.
  const auto dropdownDef = std::make_shared<const BlockDef>(
      BlockDef{"{0}.{1}({2})", "tortuga", {SlotDef{}, SlotDef{{"forward", "left"}, true}, SlotDef{}}, false, false});
  const auto otherPrint = makeDef("print({0})", 1, "otra");
  const std::vector<BlockDefPtr> palette = {kIf, kPrint, otherPrint, dropdownDef};
  // Indent 1 puts print("si") in the if's body, and the return to 0 closes it. The last line
  // answers only hole 0, so hole 1 takes "forward" and hole 2 shows "___".
  const BlockList tree = CodeEngine::buildTree(
      {{"if {0}:", {"x > 1"}, 0}, {"print({0})", {"\"si\""}, 1}, {"print({0})", {"\"fin\""}, 0},
       {"{0}.{1}({2})", {"t1"}, 0}},
      palette);
  EXPECT_EQ(CodeEngine::renderWorkspace(tree, 4),
            "if x > 1:\n    print(\"si\")\nprint(\"fin\")\nt1.forward(___)");
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[1]->def, kPrint);  // the first palette block of the template
  EXPECT_EQ(tree[0]->children->at(0)->def, kPrint);
}

TEST(BuildTree, FailsWithoutAPartialTree) {
  // An indent may exceed the previous line's by at most one, and only right after a container.
  // Each fault throws BuildTreeError with the line counted from 1.
  const std::vector<BlockDefPtr> palette = {kIf, kPrint};
  const struct {
    std::vector<SolutionLine> lines;
    const char* message;
  } cases[] = {
      {{{"while {0}:", {"True"}, 0}}, "No hay bloque de paleta para \"while {0}:\""},
      {{{"print({0})", {"1", "2"}, 0}},
       "La línea 1 trae 2 respuestas, pero el bloque \"print({0})\" tiene 1 huecos."},
      {{{"print({0})", {"1"}, 1}}, "La línea 1 tiene sangría 1, pero ahí solo puede tener hasta 0."},
      {{{"if {0}:", {"x"}, 0}, {"print({0})", {"1"}, 2}},
       "La línea 2 tiene sangría 2, pero ahí solo puede tener hasta 1."},
      {{{"print({0})", {"1"}, 0}, {"print({0})", {"1"}, 1}},
       "La línea 2 tiene sangría 1, pero ahí solo puede tener hasta 0."},
  };
  for (const auto& c : cases) {
    try {
      CodeEngine::buildTree(c.lines, palette);
      ADD_FAILURE() << "should fail: " << c.message;
    } catch (const BuildTreeError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// --- Program JSON

TEST(WorkspaceJson, WritesExactKeysAndBytesAndReadsBackTheSameProgram) {
  const auto turtleDef = std::make_shared<const BlockDef>(
      BlockDef{"{0}.{1}({2})", "tortuga", {SlotDef{{"t1"}, false}, SlotDef{{"forward", "left"}, true}, SlotDef{}},
               false, false});
  // Hole 1 holds a group with a text, a nested reporter and an empty value, so every kind of value
  // is written and read.
  const BlockList program = {
      place(kForRange, {std::string("i"), SlotGroup{std::string("0"), place(kLen, {std::string("xs")}), std::monostate{}}},
            {place(turtleDef, {std::string("t1"), std::string("left"), std::monostate{}})}),
  };
  const Json json = CodeEngine::workspaceToJson(program);
  // Keys are written in a fixed order, empty holes as null, and groups as nested lists. Reading
  // the dump and writing it again must give the same bytes.
  const std::string expected =
      R"j([{"def":{"template":"for {0} in range({1}):","category":"control","slots":[)j"
      R"j({"options":[],"dropdown":false},{"options":[],"dropdown":false}],"isContainer":true,"isReporter":false},)j"
      R"j("values":["i",["0",{"def":{"template":"len({0})","category":"reportero","slots":[{"options":[],"dropdown":false}],)j"
      R"j("isContainer":false,"isReporter":false},"values":["xs"],"children":[]},null]],)j"
      R"j("children":[{"def":{"template":"{0}.{1}({2})","category":"tortuga","slots":[{"options":["t1"],"dropdown":false},)j"
      R"j({"options":["forward","left"],"dropdown":true},{"options":[],"dropdown":false}],"isContainer":false,"isReporter":false},)j"
      R"j("values":["t1","left",null],"children":[]}]}])j";
  EXPECT_EQ(json.dump(), expected);
  const BlockList back = CodeEngine::workspaceFromJson(Json::parse(json.dump()));
  EXPECT_EQ(CodeEngine::workspaceToJson(back).dump(), expected);
  EXPECT_EQ(CodeEngine::renderWorkspace(back, 4), CodeEngine::renderWorkspace(program, 4));
  // The definition read back equals kForRange, so the JSON carries the whole of it.
  EXPECT_EQ(*back[0]->def, *kForRange);
}

TEST(WorkspaceJson, ReadsWithDefaultsAndIgnoresExtraValues) {
  // A missing category reads as "general", missing values leave the holes empty, and children:
  // null reads as no body. Values past the hole count are dropped even when they are numbers that
  // a hole would refuse.
  const BlockList blocks = CodeEngine::workspaceFromJson(Json::parse(R"j([
      {"def": {"template": "{0}.{1}()", "slots": [{}, {"options": ["penup", "pendown"], "dropdown": true}]}},
      {"def": {"template": "print({0})", "slots": [{}]}, "values": ["1", "2", 3], "children": null}])j"));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0]->def->category, "general");
  EXPECT_EQ(CodeEngine::renderWorkspace(blocks, 4), "___.penup()\nprint(1)");
}

TEST(WorkspaceJson, RejectsBadStructureWithAClearMessage) {
  std::string deep = R"j({"def": {"template": "f({0})", "slots": [{}]}, "values": [)j";
  std::string deepEnd = "]}";
  std::string nested = "null";
  // Sixty blocks nested through holes trip the engine's own program-depth check, whose message
  // differs from the decoder's. Forty-nine still read, as the check at the end shows.
  for (int i = 0; i < 60; ++i) nested = R"j({"def": {"template": "f({0})", "slots": [{}]}, "values": [)j" + nested + "]}";
  const struct {
    std::string json;
    // Key paths name the failing element, with [i] for list positions and dots between keys. A
    // group member gets a second index, as in values[1][1].
    const char* message;
  } cases[] = {
      {R"j([{"def": {"template": "p({0})", "slots": [{}]}, "values": [5]}])j", "Valor de hueco no reconocible: 5"},
      {R"j([{"def": {"template": "p({0})", "slots": [{}]}, "values": [["a", true]]}])j",
       "Valor de hueco no reconocible: true"},
      {R"j([{"def": {"template": "p({0})", "slots": [{}]}, "values": [["a", ["b"]]]}])j",
       "un grupo de valores no puede contener otro grupo"},
      {R"j({"def": {"template": "p()"}})j", "el programa debe ser una lista de bloques"},
      {R"j([{"def": {"template": "p()"}}, 7])j", "se esperaba un bloque (un objeto)"},
      {R"j([{"def": "p()"}])j", "[0].def: se esperaba la definición del bloque (un objeto)"},
      {R"j([{"def": {"slots": []}}])j", "[0].def.template: falta este dato obligatorio"},
      {R"j([{"def": {"template": "p()"}, "values": "x"}])j", "[0].values: se esperaba una lista"},
      {R"j([{"def": {"template": "p():", "isContainer": true}, "children": [{"def": {"template": 1}}]}])j",
       "[0].children[0].def.template: se esperaba un texto"},
      // A nested block in a hole, alone or in a group, is named by its hole.
      {R"j([{"def": {"template": "p({0})", "slots": [{}]}, "values": [{"def": {"slots": []}}]}])j",
       "[0].values[0].def.template: falta este dato obligatorio"},
      {R"j([{"def": {"template": "p({0}, {1})", "slots": [{}, {}]}, "values": [null, ["a", {"def": 3}]]}])j",
       "[0].values[1][1].def: se esperaba la definición del bloque (un objeto)"},
      {"[" + nested + "]", "el programa tiene más de 100 niveles de anidación"},
  };
  for (const auto& c : cases) {
    try {
      CodeEngine::workspaceFromJson(Json::parse(c.json));
      ADD_FAILURE() << "should fail: " << c.message;
    } catch (const JsonReadError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // Just under the limit reads fine.
  std::string fits = "null";
  // The 49 nested f blocks around an empty hole render "f(" 49 times, then "___", then ")" 49
  // times: 49·3 + 3 characters.
  for (int i = 0; i < 49; ++i) fits = R"j({"def": {"template": "f({0})", "slots": [{}]}, "values": [)j" + fits + "]}";
  EXPECT_EQ(CodeEngine::renderWorkspace(CodeEngine::workspaceFromJson(Json::parse("[" + fits + "]")), 4).size(),
            49 * 3 + 3u);
}

// --- Community points

TEST(CommunityPoints, CountsBlocksControlsCategoriesAndDepthWithinBounds) {
  // An empty program scores the base of 10.
  EXPECT_EQ(CodeEngine::communityPoints({}), 10);
  // One print scores 10 + 2 for the block + 4 for its one category = 16.
  EXPECT_EQ(CodeEngine::communityPoints({place(kPrint)}), 16);
  // 10 + 2·2 blocks + 5 for the loop + 4·2 categories + 6 for one level of depth = 33.
  EXPECT_EQ(CodeEngine::communityPoints({place(kForRange, {}, {place(kPrint)})}), 33);
  // An empty body adds no depth: 10 + 2 + 5 + 4.
  EXPECT_EQ(CodeEngine::communityPoints({place(kForRange)}), 21);
  // 10 + 2*4 + 5*3 + 4*2 + 6*2: the deepest branch gives the depth.
  EXPECT_EQ(CodeEngine::communityPoints({place(kForRange, {}, {place(kIf, {}, {place(kPrint)})}), place(kIf)}), 53);
  BlockList many;
  for (int i = 0; i < 100; ++i) many.push_back(place(kPrint));
  // One hundred prints would add up to 10 + 200 + 4 = 214, and the result is held at 150.
  EXPECT_EQ(CodeEngine::communityPoints(many), 150);
}

}  // namespace
}  // namespace trevalin
