// What the block palette offers, worked out from plain values of the workspace: which header
// buttons show and how they look, which strips of value blocks show, the names the program
// already uses, and the palette's blocks grouped by category in their fixed order.
//
// Nothing here draws: the palette widget turns a `PaletteLayout` into chips and buttons, and
// tests read the layout directly. Everything is recomputed on every redraw from
// `PaletteInputs`; the rules keep no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/function_reference.h"
#include "app/engine/turtle_state.h"
#include "app/models/models.h"

namespace trevalin {

// The workspace's state as far as the palette reads it.
struct PaletteInputs {
  // The statement blocks the screen offers, in list order.
  std::vector<BlockDefPtr> palette;
  // The program's top-level blocks (the source of known variables and functions).
  BlockListPtr placed = std::make_shared<BlockList>();
  bool hasChallenge = false;
  bool isTutorial = false;
  bool isSecretLevel = false;
  bool consoleVisible = false;
  bool turtleView = false;
  bool dataView = false;
  TurtleWorldEdgeMode edgeModeX = TurtleWorldEdgeMode::free;
  TurtleWorldEdgeMode edgeModeY = TurtleWorldEdgeMode::free;
  // 0 to 4 in the tutorial; ignored elsewhere.
  int tutorialStep = 0;
};

enum class HeaderButtonId { terminal, save, open, turtle, data, book, canvasSettings, canvasImage };

// One button of the header row, as it is to be drawn.
struct HeaderButton {
  HeaderButton(HeaderButtonId id, std::string tooltip) : id(id), tooltip(std::move(tooltip)) {}
  HeaderButtonId id;
  std::string tooltip;
  // The icon's colour when the button gives one (a view that is on, a non-free edge mode);
  // none: the mode's plain icon colour.
  std::optional<std::uint32_t> color;
  // The turtle picture's opacity (1 while the turtle view is on, else 0.6); 1 for the others.
  double opacity = 1.0;
  // Icon size in logical pixels: 18, or 24 for the book the tutorial points at.
  int iconSize = 18;
  // The tutorial's heartbeat pulse plays on this button.
  bool pulses = false;
  friend bool operator==(const HeaderButton&, const HeaderButton&) = default;
};

enum class StripKind { comparison, operators, values, text, lists, variables, functions };

// A strip of draggable value chips above the category groups.
struct PaletteStrip {
  StripKind kind = StripKind::comparison;
  std::string caption;
  // The reporters of the strip (empty for the variables strip).
  std::vector<BlockDefPtr> reporters;
  // The variable names of the variables strip.
  std::vector<std::string> variables;
  // Space below the strip: 14 after a reporter strip, 12 after the variables strip.
  int spaceBelow = 14;
  friend bool operator==(const PaletteStrip&, const PaletteStrip&) = default;
};

enum class CategoryIcon { stickyNote, keyboard, outputArrow, curlyBraces, forkingRoute, pawPrint, musicalNote,
                          puzzlePiece };

struct CategoryGroup {
  std::string category;
  // The palette's blocks of the category, in palette order.
  std::vector<BlockDefPtr> blocks;
  // Reporter chips after the blocks: the turtle queries in the "tortuga" group in free mode.
  std::vector<BlockDefPtr> reporters;
  friend bool operator==(const CategoryGroup&, const CategoryGroup&) = default;
};

struct PaletteLayout {
  std::string title = "Paleta de bloques";
  std::vector<HeaderButton> buttons;
  std::vector<PaletteStrip> strips;
  std::vector<CategoryGroup> groups;
  // The palette block whose chip carries the tutorial's pointing hand (step 0), if any.
  BlockDefPtr pointedBlock;
};

// The console panel's flags that the turtle and data toggles change together.
struct WorldViewFlags {
  bool consoleVisible = false;
  bool turtleView = false;
  bool dataView = false;
  friend bool operator==(const WorldViewFlags&, const WorldViewFlags&) = default;
};

class PaletteRules {
 public:
  // The fixed leading categories, in display order; the rest follow sorted by name.
  static constexpr std::string_view kCategoryOrder[] = {"comentario", "entrada", "salida", "variables",
                                                        "control",    "tortuga", "sonido"};
  static constexpr std::uint32_t kConsoleOnColor = 0xFF306998;
  static constexpr std::uint32_t kConsoleOnSecretColor = 0xFF00E5FF;
  static constexpr std::uint32_t kViewOnColor = 0xFF7CB342;
  static constexpr std::uint32_t kTutorialBookColor = 0xFF6FA96F;

  // Free mode: neither a challenge nor the tutorial.
  static bool isFreeMode(const PaletteInputs& in) { return !in.hasChallenge && !in.isTutorial; }
  // Whether the turtle and data view toggles show: always without a challenge, and in a
  // challenge whose palette holds turtle or data blocks (the worlds that teach them), as
  // `worldViewsFor` answers it.
  static bool offersWorldViews(const PaletteInputs& in);

  static PaletteLayout layout(const PaletteInputs& in);
  // The header toggles: switching one world view on also shows the console and switches the
  // other view off; switching it off changes nothing else.
  static WorldViewFlags toggleTurtleView(WorldViewFlags flags);
  static WorldViewFlags toggleDataView(WorldViewFlags flags);

  // The function reference's categories the book offers, in table order: all of them with
  // `includeTurtle`, else all but the one named exactly "Tortuga (Modo libre)".
  static std::vector<const FunctionRefCategory*> referenceCategories(bool includeTurtle);

  static std::vector<HeaderButton> headerButtons(const PaletteInputs& in);
  static std::vector<PaletteStrip> strips(const PaletteInputs& in);

  // The groups of the blocks offered: "tortuga" blocks only while `turtleView` (the turtle view
  // is on, or a challenge offers them).
  static std::vector<CategoryGroup> _groupByCategory(const std::vector<BlockDefPtr>& palette, bool turtleView);
  // The header label of a category: the fixed ones by name, any other with its first letter
  // in capitals.
  static std::string categoryLabel(std::string_view category);
  static CategoryIcon categoryIcon(std::string_view category);

  // The distinct names the program's blocks give values to (definition parameters,
  // assignments, loop variables, exception names), sorted by character code.
  static std::vector<std::string> _knownVariables(const BlockList& placed);
  // One call reporter per function the program defines, sorted by name; a name defined
  // twice keeps the arity of its lower definition.
  static std::vector<BlockDefPtr> _knownFunctions(const BlockList& placed);
  // "name({0}, {1})" with `arity` empty holes, a reporter of category "reportero".
  static BlockDefPtr _functionCallDef(const std::string& name, std::size_t arity);
};

}  // namespace trevalin
