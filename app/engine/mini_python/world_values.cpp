/*
 * Reads program values into world settings (colours, shapes, note frequencies, grid edge modes),
 * answers the methods that turtles and patch grids offer inside expressions, and fills the hook
 * table through which the value layer prints, indexes and calls world objects. Every check ends in
 * fail, which formats a message pattern and throws PyRuntimeError, so a bad argument stops the
 * statement with a message instead of returning a value. The hook functions in the anonymous
 * namespace are reached through worldObjectHooks(); callTurtleMethod and callPatchesMethod forward
 * to dispatchers that try each method name in a fixed order and fail on an unknown one. The Value
 * constructors and accessors at the end store each world object as a shared WorldObject and cast
 * back by kind, assuming the caller has already checked that kind.
 */
#include "app/engine/mini_python/world_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_hooks.h"
#include "app/engine/mini_python/world_messages.h"

namespace trevalin::mini_python {

namespace {

// Method names are compared as literals of known length: a plain u"..." would be measured
// afresh at every comparison of every call.
using namespace std::string_view_literals;

// The pattern's placeholders are filled from args by formatMessage, and the exception unwinds out
// of whichever reader or method called this, so no caller needs a return path after a failed
// check.
[[noreturn]] void fail(std::u16string_view pattern,
                       std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

// A colour name as compared after lower-casing, with the ARGB word it stands for.
struct NamedColour {
  std::u16string_view name;
  std::uint32_t argb;
};

// Searched front to back with the lower-cased text; "gray" and "grey" map to one colour so that
// either spelling is accepted.
constexpr NamedColour kColourNames[] = {
    {u"black", 0xFF1B1B1B},  {u"white", 0xFFFFFFFF}, {u"red", 0xFFE53935},
    {u"green", 0xFF43A047},  {u"blue", 0xFF1E5FA8},  {u"yellow", 0xFFFDD835},
    {u"orange", 0xFFFB8C00}, {u"purple", 0xFF8B5FBF}, {u"pink", 0xFFE0529C},
    {u"brown", 0xFF6D4C29},  {u"gray", 0xFF757575},  {u"grey", 0xFF757575},
};

// This order is what turtleShapeNames() hands out; _turtleShapeFrom compares lower-cased text
// against each entry and returns the entry itself.
constexpr std::array<std::u16string_view, 13> kShapeNames = {
    u"turtle", u"wolf",     u"sheep",   u"bee",   u"ant",         u"bird",     u"point",
    u"arbol",  u"vehiculo", u"persona", u"flecha", u"computadora", u"servidor",
};

// Semitone of each note name within its octave.
struct NoteName {
  std::u16string_view name;
  int semitone;
};
// _noteFrequencyHz takes the first name the note starts with; no name here is a prefix of another,
// so the order does not change which one matches.
constexpr NoteName kNoteNames[] = {{u"do", 0}, {u"re", 2},  {u"mi", 4}, {u"fa", 5},
                                   {u"sol", 7}, {u"la", 9}, {u"si", 11}};

// One colour component of a (r, g, b) colour, rounded, 0 … 255.
std::uint32_t colourComponent(const Value& item) {
  // Booleans and other non-numbers are refused with their type name before any rounding happens.
  if (!item.isNumber()) {
    fail(messages::kColourTupleNeedsNumbers,
         {_typeName(item)});
  }
  // round() keeps NaN and the infinities, which the range test below refuses.
  const double rounded = item.isInt() ? static_cast<double>(item.asInt()) : std::round(item.asReal());
  // Written as a negated range so that NaN, for which every comparison is false, fails too; for
  // example -0.4 rounds to -0.0 and passes as 0, while 255.5 rounds to 256 and fails.
  if (!(rounded >= 0.0 && rounded <= 255.0)) {
    fail(messages::kColourTupleRange);
  }
  return static_cast<std::uint32_t>(rounded);
}

// Returns -1 for any other unit, which hashColour takes to mean the text is not a hex colour.
int hexDigit(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return unit - u'0';
  if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
  if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
  return -1;
}

// Accepts exactly seven units, '#' followed by six hex digits of either case; each digit shifts
// the previous ones up by four bits, so "#1A2B3C" becomes 0x1A2B3C before the alpha byte is forced
// opaque. Anything else gives nullopt so the caller can report the colour as unknown.
std::optional<std::uint32_t> hashColour(std::u16string_view text) {
  if (text.size() != 7 || text[0] != u'#') return std::nullopt;
  std::uint32_t rgb = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) return std::nullopt;
    rgb = rgb << 4 | static_cast<std::uint32_t>(digit);
  }
  return 0xFF000000u | rgb;
}

// ---- Turtle methods ---------------------------------------------------------------------------

const PyTurtle& turtleOfValue(const Value& value) { return value.asTurtle(); }

Value turtleMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  // Every branch reads the turtle's shared state, so the answers reflect moves the world has
  // already made to it.
  const TurtleState& self = *turtleOfValue(receiver).state;
  if (name == u"xcor"sv) {
    _requireNoArgsMethod(name, args);
    return Value::real(self.position().x);
  }
  if (name == u"ycor"sv) {
    _requireNoArgsMethod(name, args);
    return Value::real(self.position().y);
  }
  if (name == u"heading"sv) {
    _requireNoArgsMethod(name, args);
    return Value::real(self.heading());
  }
  // distance, towards and touching each need exactly one other turtle, which _requireTurtleArg
  // checks and unwraps to its state.
  if (name == u"distance"sv) return Value::real(self.distanceTo(_requireTurtleArg(name, args)));
  if (name == u"towards"sv) return Value::real(self.headingTowards(_requireTurtleArg(name, args)));
  if (name == u"touching"sv) return Value::boolean(self.isTouching(_requireTurtleArg(name, args)));
  // nearest takes the PyTurtle itself rather than its state so that it can skip the receiver
  // inside the list.
  if (name == u"nearest"sv) return _nearestTurtle(turtleOfValue(receiver), args);
  if (name == u"patch"sv) {
    if (args.size() != 1 || !args[0].isPatches()) {
      fail(messages::kPatchNeedsPatches);
    }
    // Maps the turtle's world position onto the given grid's cells; positions outside the world
    // clamp to the edge row or column.
    const PatchRowCol at = args[0].asPatches().grid->rowColAt(self.position().x, self.position().y);
    return Value::tuple({Value::integer(at.row), Value::integer(at.col)});
  }
  // Reached by any name that none of the branches above matched; the message names it.
  fail(messages::kNoTurtleReporter,
       {name});
}

// ---- Patch grid methods -----------------------------------------------------------------------

struct Cell {
  int row;
  int col;
};

// The message shows the requested row and column, the grid's size and the method; callers reach
// here only after both arguments passed the int test, so asInt is valid.
[[noreturn]] void outOfRange(const PatchGrid& grid, const Value& row, const Value& col,
                             std::u16string_view method) {
  fail(messages::kCellOutOfRange, {intToText(row.asInt()), intToText(col.asInt()),
                                   intToText(grid.rows()), intToText(grid.cols()), method});
}

// The (row, column) of a method M(fila, columna), with M's three checks in order.
Cell cellArgs(const PatchGrid& grid, std::u16string_view method, std::span<const Value> args) {
  // The three checks run in this order, so a call with the wrong argument count is reported as
  // such whatever its types, and the bounds test runs before the values are narrowed to int.
  if (args.size() != 2) fail(messages::kCellArgumentCount, {method});
  if (!args[0].isInt() || !args[1].isInt()) fail(messages::kCellNeedsInts, {method});
  if (!grid.inBounds(args[0].asInt(), args[1].asInt())) outOfRange(grid, args[0], args[1], method);
  return Cell{static_cast<int>(args[0].asInt()), static_cast<int>(args[1].asInt())};
}

// Each ARGB word becomes a fresh (r, g, b) tuple with alpha dropped, and the list keeps the grid's
// neighbourhood order and length.
Value colourTuples(const std::vector<std::uint32_t>& colours) {
  ValueVector items;
  items.reserve(colours.size());
  for (const std::uint32_t argb : colours) items.push_back(_colorHexToTuple(argb));
  return Value::list(std::move(items));
}

Value reals(const std::vector<double>& numbers) {
  ValueVector items;
  items.reserve(numbers.size());
  for (const double number : numbers) items.push_back(Value::real(number));
  return Value::list(std::move(items));
}

// The same count, int and bounds checks as cellArgs but for three arguments, then the key must be
// text; a key the cell lacks is an error, not a None.
Value attrMethod(const PatchGrid& grid, std::span<const Value> args) {
  if (args.size() != 3) {
    fail(messages::kAttrArgumentCount);
  }
  if (!args[0].isInt() || !args[1].isInt()) {
    fail(messages::kAttrNeedsInts);
  }
  if (!grid.inBounds(args[0].asInt(), args[1].asInt())) outOfRange(grid, args[0], args[1], u"attr");
  if (!args[2].isText()) fail(messages::kAttrKeyNotText);
  const int row = static_cast<int>(args[0].asInt());
  const int col = static_cast<int>(args[1].asInt());
  const std::u16string& key = args[2].asText();
  if (!grid.hasAttr(row, col, key)) {
    fail(messages::kCellAttributeMissing,
         {intToText(row), intToText(col), key});
  }
  // getAttr cannot be null here because hasAttr has just confirmed the key; the value is copied
  // out of the grid's map.
  return *grid.getAttr(row, col, key);
}

// Needs no grid state: heatcolor(value, min, max) goes straight to the static PatchGrid::heatColor
// and returns its channels as an int tuple.
Value heatColourMethod(std::span<const Value> args) {
  if (args.size() != 3) {
    fail(messages::kHeatcolorArgumentCount);
  }
  for (const Value& arg : args) {
    if (!arg.isNumber()) fail(messages::kHeatcolorNeedsNumbers);
  }
  const HeatColor c = PatchGrid::heatColor(args[0].asDouble(), args[1].asDouble(), args[2].asDouble());
  return Value::tuple({Value::integer(c.red), Value::integer(c.green), Value::integer(c.blue)});
}

Value patchesMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  const PatchGrid& grid = *receiver.asPatches().grid;
  // Every cell method goes through cellArgs, so they share its argument messages and its bounds
  // check.
  if (name == u"neighbors"sv) {
    const Cell c = cellArgs(grid, name, args);
    return colourTuples(grid.neighborsColorHex(c.row, c.col));
  }
  if (name == u"neighbors4"sv) {
    const Cell c = cellArgs(grid, name, args);
    return colourTuples(grid.neighborsColorHex4(c.row, c.col));
  }
  if (name == u"value"sv) {
    const Cell c = cellArgs(grid, name, args);
    return Value::real(grid.valueAt(c.row, c.col));
  }
  if (name == u"neighborvalues"sv) {
    const Cell c = cellArgs(grid, name, args);
    return reals(grid.neighborValues(c.row, c.col));
  }
  if (name == u"neighborvalues4"sv) {
    const Cell c = cellArgs(grid, name, args);
    return reals(grid.neighborValues4(c.row, c.col));
  }
  if (name == u"sealed"sv) {
    const Cell c = cellArgs(grid, name, args);
    return Value::boolean(grid.isSealed(c.row, c.col));
  }
  if (name == u"gradient"sv) {
    const Cell c = cellArgs(grid, name, args);
    return Value::real(grid.gradientAngle(c.row, c.col));
  }
  if (name == u"attr"sv) return attrMethod(grid, args);
  if (name == u"heatcolor"sv) return heatColourMethod(args);
  fail(messages::kNoPatchesReporter,
       {name});
}

// ---- The hooks ------------------------------------------------------------------------------

const Value* turtleAttrHook(const PyTurtle& turtle, const std::u16string& name) {
  // Returns nullptr when the key is absent and leaves it to the caller to decide what that means;
  // the pointer refers into the shared map and stays valid only while that map is unchanged.
  const auto it = turtle.attrs->values.find(name);
  return it == turtle.attrs->values.end() ? nullptr : &it->second;
}

void setTurtleAttrHook(PyTurtle& turtle, const std::u16string& name, Value value) {
  TurtleAttributes& attrs = *turtle.attrs;
  // Overwriting an existing key charges nothing more to the run's memory account.
  if (const auto it = attrs.values.find(name); it != attrs.values.end()) {
    it->second = std::move(value);
    return;
  }
  // A new key is charged by its entry size before it is inserted.
  attrs.held.charge(PatchGrid::attributeEntryBytes(name));
  attrs.values.emplace(name, std::move(value));
}

std::int64_t patchRowCountHook(const PyPatches& grid) { return grid.grid->rows(); }
std::int64_t patchColumnCountHook(const PyPatchRow& row) { return row.grid->cols(); }

Value makePatchRowHook(const std::shared_ptr<PyPatches>& grid, std::int64_t row) {
  // A fresh view for each grid[row], sharing the grid and the hooks; the row is stored as given.
  return Value::patchRow(std::make_shared<PyPatchRow>(PyPatchRow{{grid->hooks}, grid->grid, row}));
}

Value patchColourHook(const PyPatchRow& row, std::int64_t column) {
  return _colorHexToTuple(row.grid->colorAt(static_cast<int>(row.row), static_cast<int>(column)));
}

void setPatchColourHook(const PyPatchRow& row, std::int64_t column, const Value& colour) {
  // The colour is read before the grid is touched, so a bad colour leaves both the cell and the
  // grid's change count as they were.
  const std::uint32_t argb = _turtleColorFrom(colour);
  row.grid->setColor(static_cast<int>(row.row), static_cast<int>(column), argb);
}

std::int64_t patchGridColumnCountHook(const PyPatches& grid) { return grid.grid->cols(); }

void setPatchCellColourHook(const PyPatches& grid, std::int64_t row, std::int64_t column,
                            const Value& colour) {
  const std::uint32_t argb = _turtleColorFrom(colour);
  grid.grid->setColor(static_cast<int>(row), static_cast<int>(column), argb);
}

}  // namespace

// ---- Tables -----------------------------------------------------------------------------------

std::uint32_t _turtleColorFrom(const Value& value) {
  // A list or a tuple is accepted alike, but it must hold exactly three items.
  if (value.isList() || value.isTuple()) {
    // Read where they are: checking the components runs nothing that could change them.
    const ValueVector& items = value.isList() ? value.asList().items : value.asTuple().items;
    if (items.size() != 3) {
      fail(messages::kColourTupleSize);
    }
    // Each component is checked before the next is looked at.
    const std::uint32_t red = colourComponent(items[0]);
    const std::uint32_t green = colourComponent(items[1]);
    const std::uint32_t blue = colourComponent(items[2]);
    // For example (255, 128, 0) gives 0xFFFF8000.
    return 0xFF000000u | red << 16 | green << 8 | blue;
  }
  if (value.isText()) {
    const std::u16string& written = value.asText();
    // Names are matched lower-cased, while hashColour gets the text as written because it accepts
    // either case itself.
    const std::u16string lower = toLowerCase(written);
    for (const NamedColour& colour : kColourNames) {
      if (colour.name == lower) return colour.argb;
    }
    if (const auto hex = hashColour(written)) return *hex;
    fail(messages::kUnknownColour,
         {written});
  }
  // Reached by any value that is neither text nor a list or tuple.
  fail(messages::kColourNeedsTextOrTuple, {_typeName(value)});
}

Value _colorHexToTuple(std::uint32_t argb) {
  // The alpha byte is dropped; 0xFFFF8000 gives (255, 128, 0).
  return Value::tuple({Value::integer((argb >> 16) & 0xFFu), Value::integer((argb >> 8) & 0xFFu),
                       Value::integer(argb & 0xFFu)});
}

std::span<const std::u16string_view> turtleShapeNames() noexcept { return kShapeNames; }

std::string _turtleShapeFrom(const Value& value) {
  // The result is the table entry in UTF-8, always lower-case whatever case was written.
  if (!value.isText()) fail(messages::kShapeNeedsText, {_typeName(value)});
  const std::u16string lower = toLowerCase(value.asText());
  for (const std::u16string_view name : kShapeNames) {
    if (name == lower) return utf16ToUtf8(name);
  }
  fail(messages::kUnknownShape,
       {value.asText()});
}

double _noteFrequencyHz(std::u16string_view written) {
  // Trimmed and lower-cased for matching, while every message shows the note as written.
  const std::u16string note = toLowerCase(trimWhiteSpace(written));
  if (note == u"silencio") return 0.0;
  // Never returns, since fail throws.
  const auto unrecognised = [&]() {
    fail(messages::kUnknownNote,
         {written});
  };
  // ^(do|re|mi|fa|sol|la|si)(#)?(-?\d+)$, read by hand.
  int semitone = -1;
  std::size_t at = 0;
  for (const NoteName& name : kNoteNames) {
    if (std::u16string_view(note).starts_with(name.name)) {
      semitone = name.semitone;
      at = name.name.size();
      break;
    }
  }
  if (semitone < 0) unrecognised();
  // A sharp adds one semitone, so "si#4" counts 12 semitones into octave 4, which gives the same
  // pitch as "do5".
  if (at < note.size() && note[at] == u'#') {
    ++semitone;
    ++at;
  }
  const std::size_t octaveBegin = at;
  // The optional minus is kept in the octave text so that "la-1" parses as -1 and is then refused
  // as out of range.
  if (at < note.size() && note[at] == u'-') ++at;
  const std::size_t digitsBegin = at;
  while (at < note.size() && note[at] >= u'0' && note[at] <= u'9') ++at;
  // At least one digit is required and nothing may follow the digits.
  if (at == digitsBegin || at != note.size()) unrecognised();
  // The octave is only compared with 0 … 8, so digits that no int64 holds are simply out of
  // range; the message then shows the octave as written.
  const std::u16string octaveText = note.substr(octaveBegin);
  std::int64_t octave = 0;
  const std::string ascii = utf16ToUtf8(octaveText);
  // Parses the whole octave text; digits too long for int64 fail the parse, and the message then
  // shows the text as written ("la99999999999999999999"), otherwise the parsed number ("la-1"
  // shows -1).
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), octave);
  if (error != std::errc() || end != ascii.data() + ascii.size() || octave < 0 || octave > 8) {
    const std::u16string shown = error == std::errc() ? intToText(octave) : octaveText;
    fail(messages::kNoteOctave, {shown});
  }
  // Semitones counted from la4: "la4" gives 12·4 + 9 − 57 = 0 and 440 Hz, while "do4" gives −9 and
  // 440·2^(−9/12) ≈ 261.63 Hz.
  const double steps = static_cast<double>(12 * octave + semitone - 57);
  return 440.0 * std::pow(2.0, steps / 12.0);
}

PatchEdgeMode _patchEdgeModeFrom(const Value& value) {
  if (!value.isText()) {
    fail(messages::kPatchesModeNotText,
         {_typeName(value)});
  }
  const std::u16string lower = toLowerCase(value.asText());
  // Compared lower-cased, so "WRAP" and "Wall" are accepted.
  if (lower == u"wrap") return PatchEdgeMode::wrap;
  if (lower == u"wall") return PatchEdgeMode::wall;
  fail(messages::kUnknownPatchesMode,
       {value.asText()});
}

// ---- Methods ----------------------------------------------------------------------------------

const TurtleState& _requireTurtleArg(std::u16string_view method, std::span<const Value> args) {
  // Exactly one argument, and it must be a turtle; the returned state is the one that turtle
  // shares with the world.
  if (args.size() != 1 || !args[0].isTurtle()) {
    fail(messages::kNeedsOtherTurtle, {method});
  }
  return *args[0].asTurtle().state;
}

void _requireNoArgsMethod(std::u16string_view method, std::span<const Value> args) {
  if (!args.empty()) fail(messages::kMethodTakesNoArguments, {method});
}

Value _nearestTurtle(const PyTurtle& turtle, std::span<const Value> args) {
  // Every item must be a turtle; a non-turtle fails the call even when a nearest turtle has
  // already been found.
  if (args.size() != 1 || !args[0].isList()) {
    fail(messages::kNearestNeedsList);
  }
  const ValueVector& items = args[0].asList().items;
  const Value* nearest = nullptr;
  double best = std::numeric_limits<double>::infinity();
  for (const Value& item : items) {
    if (!item.isTurtle()) {
      fail(messages::kNearestNeedsTurtles,
           {_typeName(item)});
    }
    const TurtleState& other = *item.asTurtle().state;
    // The receiver is skipped by comparing state pointers, so any value that shares its state is
    // skipped too; a list with only the receiver, or an empty list, ends in kNearestEmpty.
    if (&other == turtle.state.get()) continue;
    const double distance = turtle.state->distanceTo(other);
    // Strictly nearer wins, so the first one stays on a tie; a NaN distance never wins but
    // still counts as found.
    if (nearest == nullptr || distance < best) {
      nearest = &item;
      best = distance;
    }
  }
  if (nearest == nullptr) {
    fail(messages::kNearestEmpty);
  }
  // A copy of the list's value, so the caller gets the same turtle object, not a new one.
  return *nearest;
}

Value callTurtleMethod(const Value& turtle, std::u16string_view name, std::span<const Value> args) {
  return turtleMethod(turtle, name, args);
}

Value callPatchesMethod(const Value& grid, std::u16string_view name, std::span<const Value> args) {
  return patchesMethod(grid, name, args);
}

std::u16string turtleText(const PyTurtle& turtle) {
  // For example "Turtle(x=10.5, y=-3.0)", with each coordinate written by appendReal.
  std::u16string text = u"Turtle(x=";
  appendReal(text, turtle.state->position().x);
  text += u", y=";
  appendReal(text, turtle.state->position().y);
  text += u")";
  return text;
}

std::u16string patchesText(const PyPatches& grid) {
  // For example "Patches(10x20)" for a grid of 10 rows and 20 columns.
  return u"Patches(" + intToText(grid.grid->rows()) + u"x" + intToText(grid.grid->cols()) + u")";
}

std::u16string patchRowText(const PyPatchRow& row) {
  // Also names the row, as in "Patches(10x20)[3]".
  return u"Patches(" + intToText(row.grid->rows()) + u"x" + intToText(row.grid->cols()) + u")[" +
         intToText(row.row) + u"]";
}

const WorldValueHooks& worldObjectHooks() noexcept {
  // A single constant table for the whole program lifetime, so every world object can point at the
  // same hooks.
  static constexpr WorldValueHooks kHooks{
      .turtleText = &turtleText,
      .patchesText = &patchesText,
      .patchRowText = &patchRowText,
      .turtleAttr = &turtleAttrHook,
      .setTurtleAttr = &setTurtleAttrHook,
      .patchRowCount = &patchRowCountHook,
      .patchColumnCount = &patchColumnCountHook,
      .makePatchRow = &makePatchRowHook,
      .patchColour = &patchColourHook,
      .setPatchColour = &setPatchColourHook,
      .patchGridColumnCount = &patchGridColumnCountHook,
      .setPatchCellColour = &setPatchCellColourHook,
      .callTurtleMethod = &callTurtleMethod,
      .callPatchesMethod = &callPatchesMethod,
  };
  return kHooks;
}

// --- the world objects in values ------------------------------------------------------------
// A value holds a world object by the WorldObject it begins with (Value::worldObject).

Value Value::turtle(std::shared_ptr<PyTurtle> value) {
  // The typed pointer is stored upcast to WorldObject, and the kind tag tells the accessors which
  // type to cast back to.
  return holding(ValueKind::turtle, std::shared_ptr<WorldObject>(std::move(value)));
}
Value Value::patches(std::shared_ptr<PyPatches> value) {
  return holding(ValueKind::patches, std::shared_ptr<WorldObject>(std::move(value)));
}
Value Value::patchRow(std::shared_ptr<PyPatchRow> value) {
  return holding(ValueKind::patchRow, std::shared_ptr<WorldObject>(std::move(value)));
}

namespace {
// The stored pointer always holds a WorldObject, so it is read back as that type first.
WorldObject* objectOf(const std::shared_ptr<void>& object) noexcept {
  return static_cast<WorldObject*>(object.get());
}
template <typename T>
std::shared_ptr<T> sharedObjectOf(const std::shared_ptr<void>& object) noexcept {
  // Casting from void to WorldObject, the type the pointer was stored as, and only then down to T
  // lets the downcast apply whatever adjustment the inheritance needs.
  return std::static_pointer_cast<T>(std::static_pointer_cast<WorldObject>(object));
}
}  // namespace

// No check is made: the caller must already know the value's kind matches the type asked for.
PyTurtle& Value::asTurtle() const noexcept { return static_cast<PyTurtle&>(*objectOf(object_)); }
PyPatches& Value::asPatches() const noexcept {
  return static_cast<PyPatches&>(*objectOf(object_));
}
PyPatchRow& Value::asPatchRow() const noexcept {
  return static_cast<PyPatchRow&>(*objectOf(object_));
}
// Unlike the reference accessors, these share ownership, so the object outlives the value when it
// is held elsewhere.
std::shared_ptr<PyTurtle> Value::turtlePtr() const { return sharedObjectOf<PyTurtle>(object_); }
std::shared_ptr<PyPatches> Value::patchesPtr() const { return sharedObjectOf<PyPatches>(object_); }
std::shared_ptr<PyPatchRow> Value::patchRowPtr() const {
  return sharedObjectOf<PyPatchRow>(object_);
}

}  // namespace trevalin::mini_python
