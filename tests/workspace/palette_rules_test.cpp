// What the palette offers by mode: header buttons, strips, known names and category groups.
#include <gmock/gmock.h>

#include "app/engine/reporters.h"
#include "app/engine/turtle_blocks.h"
#include "app/workspace/palette_rules.h"

namespace trevalin {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Builds a fresh definition on each call, and the group tests compare BlockDefPtr values by
// pointer, so two calls with the same text still count as different blocks. `holes` default
// SlotDef entries give the definition that many holes.
BlockDefPtr def(std::string templateText, std::string category = "general", std::size_t holes = 0,
                bool container = false) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = std::move(templateText);
  d->category = std::move(category);
  d->slots.assign(holes, SlotDef{});
  d->isContainer = container;
  return d;
}

// A placed block of `templateText` with its holes filled by `values` (nullopt: left empty).
PlacedBlockPtr placed(const std::string& templateText, std::vector<std::optional<std::string>> values) {
  // Every helper block is in the "variables" category. It is a container exactly when its template
  // ends in ':', e.g. "def {0}({1}):" or "for {0} in range({1}):", which is what lets KnownNames
  // push blocks into `children`.
  auto block = PlacedBlock::create(def(templateText, "variables", values.size(), templateText.ends_with(":")));
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i]) block->values[i] = *values[i];
  return block;
}

// Wraps the blocks in a shared list, the form that PaletteInputs::placed holds and that
// _knownVariables and _knownFunctions read through a dereference.
BlockListPtr program(std::vector<PlacedBlockPtr> blocks) { return std::make_shared<BlockList>(std::move(blocks)); }

// Keeps only the category names, in group order, so a mismatch prints readable strings instead of
// whole groups.
std::vector<std::string> categories(const std::vector<CategoryGroup>& groups) {
  std::vector<std::string> out;
  for (const CategoryGroup& g : groups) out.push_back(g.category);
  return out;
}

// Projects definitions to their template texts in order, so reporter strips and generated calls
// compare as strings.
std::vector<std::string> templates(const std::vector<BlockDefPtr>& defs) {
  std::vector<std::string> out;
  for (const BlockDefPtr& d : defs) out.push_back(d->templateText);
  return out;
}

// The fixed categories come first in the order comentario, salida, control, tortuga, sonido. The
// rest follow sorted by byte value, so "Zeta" (Z is 0x5A) comes before "booleano" and "general".
TEST(PaletteGroups, FixedCategoriesComeFirstInTheirOrderThenTheOthersByName) {
  const auto ifBlock = def("if {0}:", "control", 1, true);
  const auto print = def("print({0})", "salida", 1);
  const auto misc = def("pass", "general");
  const auto logic = def("{0} and {1}", "booleano", 2);
  const auto whileBlock = def("while {0}:", "control", 1, true);
  const auto forward = def("{0}.forward({1})", "tortuga", 2);
  const auto note = def("play_note({0}, {1})", "sonido", 2);
  const auto comment = def("# {0}", "comentario", 1);
  const auto upper = def("Zeta", "Zeta");
  const std::vector<BlockDefPtr> palette = {ifBlock, print, misc, logic, whileBlock, forward, note, comment, upper};

  // With the turtle view off, the "tortuga" group is left out entirely, which drops `forward` from
  // the result.
  const auto hidden = PaletteRules::_groupByCategory(palette, /*turtleView=*/false);
  // Capitals sort before small letters among the other categories.
  EXPECT_THAT(categories(hidden), ElementsAre("comentario", "salida", "control", "sonido", "Zeta", "booleano", "general"));
  // Index 2 is the "control" group. `if` comes before `while` because that is their order in the
  // palette, even though `print` stood between them.
  EXPECT_THAT(hidden[2].blocks, ElementsAre(ifBlock, whileBlock));  // list order within a group

  const auto shown = PaletteRules::_groupByCategory(palette, true);
  EXPECT_THAT(categories(shown),
              ElementsAre("comentario", "salida", "control", "tortuga", "sonido", "Zeta", "booleano", "general"));
}

// The categories without an entry of their own ("booleano", "general", "énfasis" and the empty
// one) all get the puzzle-piece icon, and their label is the name with its first letter
// capitalised. The rows show that this covers the accented "é" and leaves "" as "".
TEST(PaletteGroups, HeaderLabelsAndIcons) {
  const struct {
    const char* category;
    const char* label;
    CategoryIcon icon;
  } cases[] = {
      {"comentario", "Comentarios", CategoryIcon::stickyNote}, {"entrada", "Entrada", CategoryIcon::keyboard},
      {"salida", "Salida", CategoryIcon::outputArrow},         {"variables", "Variables", CategoryIcon::curlyBraces},
      {"control", "Control", CategoryIcon::forkingRoute},      {"tortuga", "Tortuga", CategoryIcon::pawPrint},
      {"sonido", "Sonido", CategoryIcon::musicalNote},         {"booleano", "Booleano", CategoryIcon::puzzlePiece},
      {"general", "General", CategoryIcon::puzzlePiece},       {"énfasis", "Énfasis", CategoryIcon::puzzlePiece},
      {"", "", CategoryIcon::puzzlePiece},
  };
  for (const auto& c : cases) {
    // Streams the category so that a failing row names itself.
    EXPECT_EQ(PaletteRules::categoryLabel(c.category), c.label) << c.category;
    EXPECT_EQ(PaletteRules::categoryIcon(c.category), c.icon) << c.category;
  }
}

struct Mode {
  const char* name;
  PaletteInputs in;
};

// A minimal challenge that holds one "salida" print block. Cases copy it and push extra blocks to
// see what they unlock.
PaletteInputs challengeMode() {
  PaletteInputs in;
  in.hasChallenge = true;
  in.palette = {def("print({0})", "salida", 1)};
  return in;
}

TEST(PaletteHeader, ButtonsByMode) {
  using enum HeaderButtonId;
  PaletteInputs freeMode;
  PaletteInputs tutorial;
  tutorial.isTutorial = true;
  PaletteInputs secret = challengeMode();
  secret.isSecretLevel = true;
  PaletteInputs turtleOn;
  turtleOn.turtleView = true;
  turtleOn.consoleVisible = true;
  // A challenge that teaches turtles offers the world views too.
  PaletteInputs turtleChallenge = challengeMode();
  // A turtle block in a challenge's palette adds the turtle and data buttons. Like the other
  // challenge cases it never offers save or open.
  turtleChallenge.palette.push_back(def("{0}.forward({1})", "tortuga", 2));
  PaletteInputs dataChallenge = challengeMode();
  // A "plot" block in "salida" counts as a data block too.
  dataChallenge.palette.push_back(def("plot({0}, {1})", "salida", 2));
  // A statement that reads a slider is a data block wherever the call stands in it, as the
  // console's opening view counts it.
  PaletteInputs sliderChallenge = challengeMode();
  // The slider call sits inside an assignment's value, yet it still unlocks the world views.
  sliderChallenge.palette.push_back(def("{0} = slider({1}, {2}, {3}, {4})", "variables", 5));

  const struct {
    const char* name;
    PaletteInputs in;
    std::vector<HeaderButtonId> ids;
  } cases[] = {
      {"challenge", challengeMode(), {terminal, book}},
      {"secret level", secret, {terminal, book}},
      {"free mode", freeMode, {terminal, save, open, turtle, data, book}},
      {"tutorial", tutorial, {terminal, turtle, data, book}},
      {"turtle view on", turtleOn, {terminal, save, open, turtle, data, book, canvasSettings, canvasImage}},
      {"challenge with turtle blocks", turtleChallenge, {terminal, turtle, data, book}},
      {"challenge with data blocks", dataChallenge, {terminal, turtle, data, book}},
      {"challenge reading a slider", sliderChallenge, {terminal, turtle, data, book}},
  };
  // The ids are collected in the returned order, so the order of buttons is part of each
  // expectation.
  for (const auto& c : cases) {
    std::vector<HeaderButtonId> ids;
    for (const HeaderButton& b : PaletteRules::headerButtons(c.in)) ids.push_back(b.id);
    EXPECT_EQ(ids, c.ids) << c.name;
  }
}

TEST(PaletteHeader, TooltipsAndColoursFollowTheViews) {
  PaletteInputs in;
  // Calls headerButtons afresh on each lookup, so it sees later changes to `in`. When the id is
  // missing it records a failure and returns a placeholder, so the rest of the test still runs.
  auto button = [&](HeaderButtonId id) {
    for (const HeaderButton& b : PaletteRules::headerButtons(in))
      if (b.id == id) return b;
    ADD_FAILURE() << "no button " << static_cast<int>(id);
    return HeaderButton{id, ""};
  };
  // In free mode with the console hidden, the whole terminal button equals one built from its id
  // and tooltip alone, so every other field is at its default.
  EXPECT_EQ(button(HeaderButtonId::terminal), (HeaderButton{HeaderButtonId::terminal, "Mostrar terminal"}));
  EXPECT_EQ(button(HeaderButtonId::turtle).tooltip, "Ver mundo de la tortuga");
  // The turtle button is dimmed to 0.6 while its view is off and is at 1.0 once it is on.
  EXPECT_EQ(button(HeaderButtonId::turtle).opacity, 0.6);
  EXPECT_EQ(button(HeaderButtonId::data).tooltip, "Ver panel de datos");
  EXPECT_EQ(button(HeaderButtonId::data).color, std::nullopt);

  in.consoleVisible = true;
  in.turtleView = true;
  EXPECT_EQ(button(HeaderButtonId::terminal).tooltip, "Ocultar terminal");
  EXPECT_EQ(button(HeaderButtonId::terminal).color, PaletteRules::kConsoleOnColor);
  EXPECT_EQ(button(HeaderButtonId::turtle).tooltip, "Ver código/terminal");
  EXPECT_EQ(button(HeaderButtonId::turtle).opacity, 1.0);
  // The canvas-settings button gets no colour until an edge mode is set. Setting edgeModeY to wrap
  // turns it kViewOnColor.
  EXPECT_EQ(button(HeaderButtonId::canvasSettings).color, std::nullopt);
  in.edgeModeY = TurtleWorldEdgeMode::wrap;
  EXPECT_EQ(button(HeaderButtonId::canvasSettings).color, PaletteRules::kViewOnColor);
  EXPECT_EQ(button(HeaderButtonId::canvasImage).tooltip, "Guardar imagen del lienzo");

  // With the data view on instead, its tooltip changes to the "back to code" text and it takes the
  // view-on colour.
  in.turtleView = false;
  in.dataView = true;
  EXPECT_EQ(button(HeaderButtonId::data).tooltip, "Ver código/terminal");
  EXPECT_EQ(button(HeaderButtonId::data).color, PaletteRules::kViewOnColor);

  // A secret level changes only which colour marks the visible console.
  in.isSecretLevel = true;
  EXPECT_EQ(button(HeaderButtonId::terminal).color, PaletteRules::kConsoleOnSecretColor);
}

// Across steps 0–4, only step 3 enlarges the book icon from 18 to 24, makes it pulse and colours
// it. Only step 0 points at a palette block, the first one.
TEST(PaletteHeader, TheTutorialPointsAtTheFirstBlockThenTheBook) {
  PaletteInputs in;
  in.isTutorial = true;
  in.palette = {def("print({0})", "salida", 1), def("x = {0}", "variables", 1)};
  for (int step = 0; step <= 4; ++step) {
    in.tutorialStep = step;
    const PaletteLayout layout = PaletteRules::layout(in);
    // Relies on the book being the last header button in the tutorial.
    const HeaderButton& book = layout.buttons.back();
    ASSERT_EQ(book.id, HeaderButtonId::book);
    EXPECT_EQ(book.iconSize, step == 3 ? 24 : 18) << step;
    EXPECT_EQ(book.pulses, step == 3) << step;
    EXPECT_EQ(book.color, step == 3 ? std::optional(PaletteRules::kTutorialBookColor) : std::nullopt) << step;
    EXPECT_EQ(layout.pointedBlock, step == 0 ? in.palette.front() : nullptr) << step;
  }
  // Outside the tutorial nothing is pointed at.
  in.isTutorial = false;
  in.tutorialStep = 0;
  // Step 0 alone is not enough: with isTutorial off, no block is pointed at.
  EXPECT_EQ(PaletteRules::layout(in).pointedBlock, nullptr);
}

// Returns the strip kinds in display order, so ElementsAre checks both which strips appear and
// their order.
std::vector<StripKind> stripKinds(const PaletteInputs& in) {
  std::vector<StripKind> out;
  for (const PaletteStrip& s : PaletteRules::strips(in)) out.push_back(s.kind);
  return out;
}

// Free mode always has the five reporter strips. The variables and functions strips appear only
// once the program defines names, and challenges and the tutorial get the variables strip alone.
TEST(PaletteStrips, ReporterStripsOnlyInFreeModeAndVariablesInEveryMode) {
  using enum StripKind;
  PaletteInputs freeMode;
  EXPECT_THAT(stripKinds(freeMode), ElementsAre(comparison, operators, values, text, lists));
  const std::vector<PaletteStrip> strips = PaletteRules::strips(freeMode);
  EXPECT_EQ(strips[0].caption, "Lógica — arrastra una comparación a un hueco");
  EXPECT_EQ(templates(strips[2].reporters), templates(valueBlocks()));
  EXPECT_EQ(strips[4].caption, "Listas — arrastra un bloque a un hueco");

  // "def area(b, h)" contributes its parameters b and h, and "x = 1" contributes x. The function
  // name area becomes a call in the functions strip instead of a variable.
  const BlockListPtr withNames = program({placed("def {0}({1}):", {"area", "b, h"}), placed("{0} = {1}", {"x", "1"})});
  freeMode.placed = withNames;
  EXPECT_THAT(stripKinds(freeMode), ElementsAre(comparison, operators, values, text, lists, variables, functions));
  const std::vector<PaletteStrip> full = PaletteRules::strips(freeMode);
  EXPECT_THAT(full[5].variables, ElementsAre("b", "h", "x"));
  EXPECT_EQ(full[5].spaceBelow, 12);
  EXPECT_EQ(full[6].caption, "Funciones — arrastra una función que ya definiste a un hueco");
  // Two parameters give the two-hole call "area({0}, {1})".
  EXPECT_THAT(templates(full[6].reporters), ElementsAre("area({0}, {1})"));

  PaletteInputs challenge = challengeMode();
  // With no names defined, a challenge shows no strips at all.
  EXPECT_THAT(stripKinds(challenge), IsEmpty());
  challenge.placed = withNames;
  EXPECT_THAT(stripKinds(challenge), ElementsAre(variables));
  PaletteInputs tutorial;
  tutorial.isTutorial = true;
  tutorial.placed = withNames;
  EXPECT_THAT(stripKinds(tutorial), ElementsAre(variables));
}

TEST(PaletteStrips, TheTurtleGroupCarriesTheTurtleReportersInFreeModeOnly) {
  const auto forward = def("{0}.forward({1})", "tortuga", 2);
  PaletteInputs freeMode;
  freeMode.palette = {forward};
  // In free mode with the turtle view off, the only palette block is hidden, so the layout has no
  // groups.
  EXPECT_THAT(PaletteRules::layout(freeMode).groups, IsEmpty());  // turtle view off
  freeMode.turtleView = true;
  const PaletteLayout layout = PaletteRules::layout(freeMode);
  ASSERT_EQ(layout.groups.size(), 1u);
  EXPECT_THAT(layout.groups[0].blocks, ElementsAre(forward));
  // The expected reporters are the turtle reporters followed by the turtle-method reporters, in
  // that order.
  std::vector<BlockDefPtr> expected = turtleReporterBlocks();
  expected.insert(expected.end(), turtleMethodReporterBlocks().begin(), turtleMethodReporterBlocks().end());
  EXPECT_THAT(layout.groups[0].reporters, ElementsAreArray(expected));

  PaletteInputs challenge = challengeMode();
  challenge.palette.push_back(forward);
  challenge.turtleView = true;
  const PaletteLayout inChallenge = PaletteRules::layout(challenge);
  // The challenge keeps its "salida" group and adds "tortuga", but gets none of the free-mode
  // turtle reporters.
  ASSERT_EQ(inChallenge.groups.size(), 2u);
  EXPECT_EQ(inChallenge.groups[1].category, "tortuga");
  EXPECT_THAT(inChallenge.groups[1].reporters, IsEmpty());
  // A challenge that teaches turtles keeps its turtle blocks while the learner reads the code.
  challenge.turtleView = false;
  // Unlike free mode, the turtle group stays in a challenge with the turtle view off.
  ASSERT_EQ(PaletteRules::layout(challenge).groups.size(), 2u);
  EXPECT_EQ(PaletteRules::layout(challenge).groups[1].category, "tortuga");
}

// Assignment forms need a blank after the operator: "{0}={1}" and "{0} == {1}" give nothing.
// Targets split on commas, are trimmed and drop empty parts, so " a ,, b , " gives a and b. A
// subscript target gives no name. "def" gives its parameters, never its name, and blank or unset
// holes give nothing.
TEST(KnownNames, VariablesComeFromTheNamingHoleOfEachKindOfBlock) {
  using Values = std::vector<std::optional<std::string>>;
  const struct {
    const char* templateText;
    Values values;
    std::vector<std::string> names;
  } cases[] = {
      {"{0} = {1}", {"total", "0"}, {"total"}},
      {"{0} += {1}", {"total", "1"}, {"total"}},
      {"{0} //= {1}", {"n", "2"}, {"n"}},
      {"{0} = input({1})", {"nombre", "\"?\""}, {"nombre"}},
      {"{0} = {1}", {"a, b", "1, 2"}, {"a", "b"}},
      {"{0} = {1}", {" a ,, b , ", "1"}, {"a", "b"}},
      {"{0}[{1}] = {2}", {"lista", "0", "1"}, {}},
      {"{0}={1}", {"x", "1"}, {}},  // no blank after the operator: not an assignment form
      {"{0} == {1}", {"x", "1"}, {}},
      {"for {0} in range({1}):", {"i", "10"}, {"i"}},
      {"for {0} in {1}:", {"k, v", "pares"}, {"k", "v"}},
      {"except {0}:", {"ValueError"}, {"ValueError"}},
      {"def {0}({1}):", {"area", "b, h"}, {"b", "h"}},
      {"def {0}({1}):", {"area", "  "}, {}},
      {"def {0}({1}):", {"area", std::nullopt}, {}},
      {"{0} = {1}", {std::nullopt, "1"}, {}},
      {"print({0})", {"x"}, {}},
  };
  // Each row is checked as the only block of a one-block program.
  for (const auto& c : cases) {
    const BlockListPtr p = program({placed(c.templateText, c.values)});
    EXPECT_EQ(PaletteRules::_knownVariables(*p), c.names) << c.templateText;
  }
}

// "i" is named twice, by the top-level assignment and by the loop, but it is listed once. The
// body's names are included, and the order is by byte value: 'Z' (0x5A) comes before 'a', which
// comes before 'i'.
TEST(KnownNames, VariablesAreDistinctSortedByCharacterCodeAndFoundInBodies) {
  const PlacedBlockPtr loop = placed("for {0} in range({1}):", {"i", "3"});
  loop->children->push_back(placed("{0} = {1}", {"Zeta", "i"}));
  loop->children->push_back(placed("{0} = {1}", {"alto", "i"}));
  const BlockListPtr p = program({placed("{0} = {1}", {"i", "0"}), loop});
  EXPECT_THAT(PaletteRules::_knownVariables(*p), ElementsAre("Zeta", "alto", "i"));
}

// " area " is trimmed to "area" and an all-blank name defines nothing. "x, , y, z" drops the empty
// part and gives three holes. The unset parameter hole of "saludar" gives "saludar()". The results
// are sorted by byte value, so "Base" comes first.
TEST(KnownNames, FunctionsBecomeCallReportersWithTheArityOfTheirLastDefinition) {
  const BlockListPtr p = program({
      placed("def {0}({1}):", {"saludar", std::nullopt}),
      placed("def {0}({1}):", {" area ", "b, h"}),
      placed("def {0}({1}):", {"   ", "x"}),  // no name: no function
      placed("def {0}({1}):", {"Base", "x, , y, z"}),
  });
  // Redefined further down with one parameter: that one counts.
  (*p)[1]->children->push_back(placed("def {0}({1}):", {"area", "lado"}));
  // The nested "def area(lado)" comes after the outer one, so area ends up with one hole.
  const std::vector<BlockDefPtr> calls = PaletteRules::_knownFunctions(*p);
  EXPECT_THAT(templates(calls), ElementsAre("Base({0}, {1}, {2})", "area({0})", "saludar()"));
  // Index 1 is area in the sorted result.
  const BlockDef& area = *calls[1];
  EXPECT_EQ(area.category, "reportero");
  EXPECT_TRUE(area.isReporter);
  EXPECT_FALSE(area.isContainer);
  // Each generated call hole is a plain hole with no options and no dropdown.
  ASSERT_EQ(area.slots.size(), 1u);
  EXPECT_TRUE(area.slots[0].options.empty());
  EXPECT_FALSE(area.slots[0].dropdown);
}

// The flags read as console, turtle, dataView. Turning a view on also shows the console and turns
// the other view off. Turning a view off leaves the console as it was.
TEST(PaletteHeader, TurningOneWorldViewOnShowsTheConsoleAndTurnsTheOtherOff) {
  const struct {
    WorldViewFlags before;
    bool turtle;  // which toggle is pressed
    WorldViewFlags after;
  } cases[] = {
      {{false, false, false}, true, {true, true, false}},
      {{true, false, true}, true, {true, true, false}},
      {{true, true, false}, true, {true, false, false}},  // off again: the console stays
      {{false, true, false}, false, {true, false, true}},
      {{true, false, true}, false, {true, false, false}},
  };
  for (const auto& c : cases) {
    const WorldViewFlags got =
        c.turtle ? PaletteRules::toggleTurtleView(c.before) : PaletteRules::toggleDataView(c.before);
    // Streams the starting flags and which toggle was pressed, so a failing row can be identified.
    EXPECT_EQ(got, c.after) << c.before.consoleVisible << c.before.turtleView << c.before.dataView << c.turtle;
  }
}

// There are 15 reference categories in all. Leaving out the turtle one keeps the other 14 in their
// original order.
TEST(FunctionReferenceCategories, TheTurtleCategoryOnlyWithTheTurtleView) {
  std::vector<std::string> all;
  for (const FunctionRefCategory& c : functionReference()) all.push_back(c.name);
  ASSERT_EQ(all.size(), 15u);
  auto names = [](bool includeTurtle) {
    std::vector<std::string> out;
    for (const FunctionRefCategory* c : PaletteRules::referenceCategories(includeTurtle)) out.push_back(c->name);
    return out;
  };
  EXPECT_EQ(names(true), all);
  std::vector<std::string> withoutTurtle = all;
  // std::erase removes every match, so the size check of 14 also shows that the turtle name
  // appears exactly once.
  std::erase(withoutTurtle, std::string(kTurtleReferenceCategory));
  ASSERT_EQ(withoutTurtle.size(), 14u);
  EXPECT_EQ(names(false), withoutTurtle);
  // Other free-mode categories stay.
  EXPECT_TRUE(std::any_of(withoutTurtle.begin(), withoutTurtle.end(),
                          [](const std::string& n) { return n.ends_with("(Modo libre)"); }));
}

}  // namespace
}  // namespace trevalin
