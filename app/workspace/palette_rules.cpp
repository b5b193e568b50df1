/*
 * Works out the whole palette from one `PaletteInputs` value with static functions that keep no
 * state between calls. `layout` gathers the header buttons, the reporter strips and the category
 * groups, then adds the turtle query chips to the "tortuga" group in free mode and the tutorial's
 * pointed block. The variables and functions strips come from walking the placed tree with
 * `CodeEngine::flattenAll` and reading, for each block, the hole its template marks as giving a
 * name a value. The two toggles take a flag set and return the changed copy. Labels and icons look
 * up the fixed category names and fall back for any other name.
 */
#include "app/workspace/palette_rules.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "app/engine/reporters.h"
#include "app/engine/turtle_blocks.h"
#include "app/workspace/world_views.h"

namespace trevalin {
namespace {

// Cuts ASCII blanks (space, tab, CR, LF) from both ends. An empty or all-blank view gives an empty
// string, for example "  x y\n" gives "x y".
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The non-empty trimmed pieces of `text` between commas.
std::vector<std::string> commaPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // The `<=` lets the loop read the piece after the last comma, or the whole text when there is
  // none. `find` answers npos there, `min` clamps it to the size, and `start` then passes the size
  // and ends the loop. For example "a, ,b" gives "a" and "b", and "" gives no pieces.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string piece = trim(text.substr(start, comma - start));
    if (!piece.empty()) pieces.push_back(std::move(piece));
    start = comma + 1;
  }
  return pieces;
}

// The hole whose names a block gives values to, by its template; none for other blocks.
std::optional<std::size_t> namingHole(const std::string& templateText) {
  // Matches a template that opens with hole 0 and an assignment operator followed by a blank, such
  // as "{0} = {1}" or "{0} += {1}". The required blank after the operator keeps "{0} == {1}" from
  // counting, because there "=" is followed by "=".
  static const std::regex assignsSlot0(R"(^\{0\}\s*(=|\+=|-=|\*=|//=|/=|%=)\s)");
  // A definition gives values to its parameters in hole 1. The function's own name in hole 0 is
  // collected by `_knownFunctions` instead.
  if (templateText == "def {0}({1}):") return 1;
  if (std::regex_search(templateText, assignsSlot0)) return 0;
  // A prefix test, so any loop template that begins with this text counts, and its loop variable
  // sits in hole 0.
  if (templateText.starts_with("for {0} in")) return 0;
  if (templateText == "except {0}:") return 0;
  return std::nullopt;
}

void appendAll(std::vector<BlockDefPtr>& to, const std::vector<BlockDefPtr>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

bool PaletteRules::offersWorldViews(const PaletteInputs& in) {
  // The toggles show when `worldViewsFor` offers either world, the turtle world or the data world.
  const WorldViews views = worldViewsFor(in.palette, in.hasChallenge);
  return views.turtle || views.data;
}

WorldViewFlags PaletteRules::toggleTurtleView(WorldViewFlags flags) {
  flags.turtleView = !flags.turtleView;
  // Only switching a view on touches the other flags. For example {console off, turtle off, data
  // on} becomes {console on, turtle on, data off}, and toggling once more gives {console on,
  // turtle off, data on}.
  if (flags.turtleView) {
    flags.consoleVisible = true;
    flags.dataView = false;
  }
  return flags;
}

WorldViewFlags PaletteRules::toggleDataView(WorldViewFlags flags) {
  flags.dataView = !flags.dataView;
  if (flags.dataView) {
    flags.consoleVisible = true;
    flags.turtleView = false;
  }
  return flags;
}

std::vector<const FunctionRefCategory*> PaletteRules::referenceCategories(bool includeTurtle) {
  std::vector<const FunctionRefCategory*> out;
  // The result holds pointers to the entries `functionReference()` returns, in its order. The name
  // is compared exactly, so only that one category is left out.
  for (const FunctionRefCategory& category : functionReference())
    if (includeTurtle || category.name != kTurtleReferenceCategory) out.push_back(&category);
  return out;
}

std::vector<HeaderButton> PaletteRules::headerButtons(const PaletteInputs& in) {
  std::vector<HeaderButton> buttons;
  // The terminal button always comes first. Its tooltip follows the console's visibility, and it
  // is coloured only while the console shows, with the secret level's colour on a secret level.
  HeaderButton terminal{HeaderButtonId::terminal, in.consoleVisible ? "Ocultar terminal" : "Mostrar terminal"};
  if (in.consoleVisible) terminal.color = in.isSecretLevel ? kConsoleOnSecretColor : kConsoleOnColor;
  buttons.push_back(terminal);
  // Saving and opening are offered only in free mode.
  if (isFreeMode(in)) {
    buttons.push_back({HeaderButtonId::save, "Guardar programa"});
    buttons.push_back({HeaderButtonId::open, "Abrir programa guardado"});
  }
  if (offersWorldViews(in)) {
    HeaderButton turtle{HeaderButtonId::turtle, in.turtleView ? "Ver código/terminal" : "Ver mundo de la tortuga"};
    // The turtle picture is dimmed while its view is off, while the data button is coloured
    // instead when its view is on.
    turtle.opacity = in.turtleView ? 1.0 : 0.6;
    buttons.push_back(turtle);
    HeaderButton data{HeaderButtonId::data, in.dataView ? "Ver código/terminal" : "Ver panel de datos"};
    if (in.dataView) data.color = kViewOnColor;
    buttons.push_back(data);
  }
  HeaderButton book{HeaderButtonId::book, "Funciones disponibles"};
  // Only tutorial step 3 enlarges, colours and pulses the book.
  if (in.isTutorial && in.tutorialStep == 3) {
    book.iconSize = 24;
    book.color = kTutorialBookColor;
    book.pulses = true;
  }
  buttons.push_back(book);
  // The canvas buttons appear only in the turtle view. The settings button is coloured when either
  // axis has an edge mode other than free.
  if (in.turtleView) {
    HeaderButton settings{HeaderButtonId::canvasSettings, "Configurar el lienzo"};
    if (in.edgeModeX != TurtleWorldEdgeMode::free || in.edgeModeY != TurtleWorldEdgeMode::free)
      settings.color = kViewOnColor;
    buttons.push_back(settings);
    buttons.push_back({HeaderButtonId::canvasImage, "Guardar imagen del lienzo"});
  }
  return buttons;
}

std::vector<PaletteStrip> PaletteRules::strips(const PaletteInputs& in) {
  std::vector<PaletteStrip> strips;
  const bool free = isFreeMode(in);
  // Adds nothing outside free mode or for an empty set. Outside free mode the variables strip is
  // therefore the only one that can show. In free mode the order is comparison, operators, values,
  // text, lists, variables, functions.
  auto addReporters = [&](StripKind kind, std::string caption, const std::vector<BlockDefPtr>& reporters) {
    if (free && !reporters.empty()) strips.push_back({kind, std::move(caption), reporters, {}, 14});
  };
  addReporters(StripKind::comparison, "Lógica — arrastra una comparación a un hueco", comparisonBlocks());
  addReporters(StripKind::operators, "Matemáticas — arrastra una operación a un hueco", operatorBlocks());
  addReporters(StripKind::values, "Valores — arrastra una función a un hueco", valueBlocks());
  addReporters(StripKind::text, "Texto — arrastra un método a un hueco", textBlocks());
  addReporters(StripKind::lists, "Listas — arrastra un bloque a un hueco", listBlocks());
  // `in.placed` is dereferenced, so it must point to a list. The variables strip shows in every
  // mode whenever the program names anything.
  if (std::vector<std::string> names = _knownVariables(*in.placed); !names.empty())
    strips.push_back({StripKind::variables, "Arrastra una variable a un hueco", {}, std::move(names), 12});
  // This guard also skips scanning the tree for definitions outside free mode, where
  // `addReporters` would drop the strip anyway.
  if (free)
    addReporters(StripKind::functions, "Funciones — arrastra una función que ya definiste a un hueco",
                 _knownFunctions(*in.placed));
  return strips;
}

std::vector<CategoryGroup> PaletteRules::_groupByCategory(const std::vector<BlockDefPtr>& palette,
                                                          bool turtleView) {
  std::map<std::string, std::vector<BlockDefPtr>> byCategory;
  for (const BlockDefPtr& def : palette) {
    // Turtle blocks are dropped unless the caller asks for them. Other categories keep their
    // palette order within the map's vectors.
    if (!turtleView && def->category == "tortuga") continue;
    byCategory[def->category].push_back(def);
  }
  std::vector<CategoryGroup> groups;
  // Groups in the fixed order are moved out and erased, so the loop after this one sees only the
  // other names. For example {"zeta", "control", "alfa"} comes out as control, alfa, zeta.
  for (std::string_view name : kCategoryOrder) {
    const auto found = byCategory.find(std::string(name));
    if (found == byCategory.end()) continue;
    groups.push_back({found->first, std::move(found->second), {}});
    byCategory.erase(found);
  }
  // std::map keeps the rest sorted by character code.
  for (auto& [name, defs] : byCategory) groups.push_back({name, std::move(defs), {}});
  return groups;
}

PaletteLayout PaletteRules::layout(const PaletteInputs& in) {
  PaletteLayout out;
  out.buttons = headerButtons(in);
  out.strips = strips(in);
  // A challenge's palette is exactly what solving it takes: the worlds that teach turtles keep
  // their turtle blocks in reach from every view, not only while the canvas shows.
  out.groups = _groupByCategory(in.palette, in.turtleView || in.hasChallenge);
  // A "tortuga" group exists only when the palette holds turtle blocks and they passed the filter
  // above. Without one, no turtle chips are added.
  if (isFreeMode(in)) {
    for (CategoryGroup& group : out.groups) {
      if (group.category != "tortuga") continue;
      appendAll(group.reporters, turtleReporterBlocks());
      appendAll(group.reporters, turtleMethodReporterBlocks());
    }
  }
  // At tutorial step 0 the hand points at the first palette block. With an empty palette it points
  // at nothing.
  if (in.isTutorial && in.tutorialStep == 0 && !in.palette.empty()) out.pointedBlock = in.palette.front();
  return out;
}

std::string PaletteRules::categoryLabel(std::string_view category) {
  static const std::map<std::string_view, std::string> labels = {
      {"comentario", "Comentarios"}, {"entrada", "Entrada"}, {"salida", "Salida"}, {"variables", "Variables"},
      {"control", "Control"},        {"tortuga", "Tortuga"}, {"sonido", "Sonido"}};
  if (const auto found = labels.find(category); found != labels.end()) return found->second;
  std::string label(category);
  if (label.empty()) return label;
  const auto first = static_cast<unsigned char>(label[0]);
  // An ASCII small first letter moves to its capital, for example "bucles" gives "Bucles". Any
  // other first byte is left as it is.
  if (first >= 'a' && first <= 'z') {
    label[0] = static_cast<char>(first - 'a' + 'A');
  } else if (first == 0xC3 && label.size() > 1) {
    // Latin-1 small letters à…þ (two bytes in UTF-8) have their capitals 0x20 below, except ÷.
    const auto second = static_cast<unsigned char>(label[1]);
    // For example "ñandú" starts with bytes C3 B1, which become C3 91, giving "Ñandú".
    if (second >= 0xA0 && second <= 0xBE && second != 0xB7) label[1] = static_cast<char>(second - 0x20);
  }
  return label;
}

CategoryIcon PaletteRules::categoryIcon(std::string_view category) {
  static const std::map<std::string_view, CategoryIcon> icons = {
      {"comentario", CategoryIcon::stickyNote},  {"entrada", CategoryIcon::keyboard},
      {"salida", CategoryIcon::outputArrow},     {"variables", CategoryIcon::curlyBraces},
      {"control", CategoryIcon::forkingRoute},   {"tortuga", CategoryIcon::pawPrint},
      {"sonido", CategoryIcon::musicalNote}};
  const auto found = icons.find(category);
  // Any name outside the fixed seven gets the puzzle piece.
  return found == icons.end() ? CategoryIcon::puzzlePiece : found->second;
}

std::vector<std::string> PaletteRules::_knownVariables(const BlockList& placed) {
  std::set<std::string> names;
  for (const PlacedBlockPtr& block : CodeEngine::flattenAll(placed)) {
    const std::optional<std::size_t> hole = namingHole(block->def->templateText);
    if (!hole) continue;
    // A hole with no rendered value names nothing and is skipped.
    const RenderedValue value = block->renderedValue(*hole);
    if (!value) continue;
    // Splitting on commas turns "a, b" (several loop targets or parameters) into two names. The
    // set drops repeats across all blocks.
    for (std::string& name : commaPieces(*value)) names.insert(std::move(name));
  }
  // Strings compare byte by byte as unsigned, so UTF-8 names come out in character-code order.
  return {names.begin(), names.end()};
}

std::vector<BlockDefPtr> PaletteRules::_knownFunctions(const BlockList& placed) {
  std::map<std::string, std::size_t> arities;
  for (const PlacedBlockPtr& block : CodeEngine::flattenAll(placed)) {
    // Only this exact definition template counts as a function definition.
    if (block->def->templateText != "def {0}({1}):") continue;
    const RenderedValue name = block->renderedValue(0);
    // A missing or blank name makes no call chip.
    const std::string trimmed = name ? trim(*name) : std::string();
    if (trimmed.empty()) continue;
    const RenderedValue params = block->renderedValue(1);
    // The later definition wins: it is the one in force when the program calls the name.
    arities[trimmed] = params ? commaPieces(*params).size() : 0;
  }
  std::vector<BlockDefPtr> calls;
  // The map's key order gives the chips sorted by name.
  for (const auto& [name, arity] : arities) calls.push_back(_functionCallDef(name, arity));
  return calls;
}

BlockDefPtr PaletteRules::_functionCallDef(const std::string& name, std::size_t arity) {
  auto def = std::make_shared<BlockDef>();
  std::string text = name + "(";
  // Builds the placeholders in order. For example name "f" with arity 2 gives "f({0}, {1})", and
  // arity 0 gives "f()".
  for (std::size_t i = 0; i < arity; ++i) {
    if (i > 0) text += ", ";
    text += "{" + std::to_string(i) + "}";
  }
  text += ")";
  def->templateText = std::move(text);
  def->category = "reportero";
  // One default slot per placeholder, so the slot count matches the holes in the template.
  def->slots.assign(arity, SlotDef{});
  def->isReporter = true;
  return def;
}

}  // namespace trevalin
