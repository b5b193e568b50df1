/*
 * Implements the language's operators on values: operator names to and from text, comparison and
 * membership, wrapping 64-bit integer arithmetic beside real arithmetic, powers, negation,
 * indexing, index assignment, slicing, iteration and the real-to-int conversion. Every failure
 * goes through fail, which throws PyRuntimeError with a message pattern filled in with type names,
 * indices or operator texts. Each loop over a container's items calls spendWork once per item, so
 * long scans are charged to the run. Patch grids, patch rows and turtles are reached only through
 * the function pointers that worldHooksOf returns for the value.
 */
#include "app/engine/mini_python/operators.h"

#include <cmath>
#include <compare>

#include "app/engine/mini_python/long_work.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_hooks.h"
#include "app/engine/mini_python/value_messages.h"

namespace trevalin::mini_python {

namespace {

// Throws a message that is already complete.
[[noreturn]] void fail(std::u16string message) { throw PyRuntimeError(std::move(message)); }

// Throws the pattern with its placeholders filled from args by formatMessage.
[[noreturn]] void fail(std::u16string_view pattern,
                       std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

// 2^63, exact as a double: the smallest double above INT64_MAX, so it is the exclusive upper bound
// of the int range, while -2^63 is INT64_MIN itself and lies inside.
constexpr double kTwoTo63 = 9223372036854775808.0;

// Wrapping 64-bit arithmetic, done on the unsigned representation (never undefined).
std::int64_t wrapAdd(std::int64_t a, std::int64_t b) noexcept {
  // Unsigned addition is taken modulo 2^64, so converting back gives the two's complement wrap:
  // INT64_MAX + 1 gives INT64_MIN.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t wrapSub(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
std::int64_t wrapMul(std::int64_t a, std::int64_t b) noexcept {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}
// The absolute value as unsigned, so INT64_MIN gives 2^63 instead of overflowing.
std::uint64_t magnitude(std::int64_t a) noexcept {
  return a < 0 ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
}

// Exact order of an int and a real (no rounding of the int to a double).
std::partial_ordering compareIntReal(std::int64_t i, double d) noexcept {
  // NaN is unordered, so every <, >, <= and >= against it is false.
  if (std::isnan(d)) return std::partial_ordering::unordered;
  // At or above 2^63 (including +infinity) d exceeds every int64; this check must come before the
  // cast, which could not represent it.
  if (d >= kTwoTo63) return std::partial_ordering::less;
  // d == -2^63 passes and casts exactly to INT64_MIN.
  if (d < -kTwoTo63) return std::partial_ordering::greater;
  // Whole parts decide first, the fraction only on a tie: i = 3, d = 3.5 gives t = 3 and d >
  // whole, so less; i = -3, d = -3.5 gives whole = -3 and d < whole, so greater.
  const double whole = std::trunc(d);
  const auto t = static_cast<std::int64_t>(whole);
  if (i != t) return i < t ? std::partial_ordering::less : std::partial_ordering::greater;
  if (d > whole) return std::partial_ordering::less;
  if (d < whole) return std::partial_ordering::greater;
  return std::partial_ordering::equivalent;
}

std::partial_ordering compareNumbers(const Value& a, const Value& b) noexcept {
  if (a.isInt()) {
    // Two ints compare directly; the strong ordering converts to a partial one.
    if (b.isInt()) return a.asInt() <=> b.asInt();
    return compareIntReal(a.asInt(), b.asReal());
  }
  // compareIntReal orders b against a, and 0 <=> order reverses it: a = 2.5, b = 2 gives less,
  // flipped to greater.
  if (b.isInt()) return 0 <=> compareIntReal(b.asInt(), a.asReal());
  // Two reals follow IEEE order, NaN unordered.
  return a.asReal() <=> b.asReal();
}

// Callers pass numbers only; -0.0 == 0.0, so a negative zero counts as zero.
bool isZero(const Value& v) noexcept { return v.isInt() ? v.asInt() == 0 : v.asReal() == 0.0; }

// written is the index as the program gave it, before a negative one is counted from the end, so
// the message shows the program's own number.
std::u16string indexOutOfRange(std::int64_t written, std::size_t length, const Value& container) {
  std::u16string_view pattern =
      container.isText()
          ? messages::kTextIndexOutOfRange
          : container.isTuple()
                ? messages::kTupleIndexOutOfRange
                : messages::kListIndexOutOfRange;
  return formatMessage(pattern, {intToText(written), countText(length)});
}

// A negative index counts from the end (the length added once); nullopt when out of range.
std::optional<std::size_t> resolvePosition(std::int64_t index, std::size_t length) noexcept {
  const auto size = static_cast<std::int64_t>(length);
  // index -1 with length 3 gives 2; index -4 gives -1 and so nullopt.
  const std::int64_t at = index < 0 ? index + size : index;
  if (at < 0 || at >= size) return std::nullopt;
  return static_cast<std::size_t>(at);
}

// Only ints index lists, tuples, texts and patches here; a real such as 1.0 is rejected.
void requireIntIndex(const Value& index) {
  if (!index.isInt()) {
    fail(messages::kIndexNotANumber, {_typeName(index)});
  }
}

// Without the hook the row has zero columns, so every column fails requireColumnOf.
std::int64_t patchColumns(const Value& row) {
  const auto hook = worldHooksOf(row).patchColumnCount;
  return hook ? hook(row.asPatchRow()) : 0;
}

// Columns run from 0 to columns - 1; unlike list indices, a negative column is not counted from
// the end.
void requireColumnOf(std::int64_t columns, const Value& index) {
  requireIntIndex(index);
  if (index.asInt() < 0 || index.asInt() >= columns) {
    fail(messages::kPatchColumnOutOfRange,
         {intToText(index.asInt()), intToText(columns)});
  }
}

void requirePatchColumn(const Value& row, const Value& index) {
  requireColumnOf(patchColumns(row), index);
}

}  // namespace

// ---- Operator names ------------------------------------------------------------------------

std::optional<CompareOp> compareOpFromText(std::u16string_view text) noexcept {
  if (text == u"==") return CompareOp::equal;
  if (text == u"!=") return CompareOp::notEqual;
  if (text == u"<") return CompareOp::less;
  if (text == u">") return CompareOp::greater;
  if (text == u"<=") return CompareOp::lessEqual;
  if (text == u">=") return CompareOp::greaterEqual;
  return std::nullopt;
}

std::optional<ArithOp> arithOpFromText(std::u16string_view text) noexcept {
  if (text == u"+") return ArithOp::add;
  if (text == u"-") return ArithOp::subtract;
  if (text == u"*") return ArithOp::multiply;
  if (text == u"/") return ArithOp::divide;
  if (text == u"//") return ArithOp::floorDivide;
  if (text == u"%") return ArithOp::modulo;
  return std::nullopt;
}

std::u16string_view compareOpText(CompareOp op) noexcept {
  switch (op) {
    case CompareOp::equal: return u"==";
    case CompareOp::notEqual: return u"!=";
    case CompareOp::less: return u"<";
    case CompareOp::greater: return u">";
    case CompareOp::lessEqual: return u"<=";
    case CompareOp::greaterEqual: return u">=";
  }
  // Reached only for a value outside the six enumerators.
  return u"";
}

std::u16string_view arithOpText(ArithOp op) noexcept {
  switch (op) {
    case ArithOp::add: return u"+";
    case ArithOp::subtract: return u"-";
    case ArithOp::multiply: return u"*";
    case ArithOp::divide: return u"/";
    case ArithOp::floorDivide: return u"//";
    case ArithOp::modulo: return u"%";
  }
  return u"";
}

bool _isNum(const Value& value) noexcept { return value.isNumber(); }

// ---- Comparison and membership -------------------------------------------------------------

bool _compare(const Value& left, CompareOp op, const Value& right) {
  // Equality works on any two values and needs no ordering, so it is answered before the type
  // checks below.
  if (op == CompareOp::equal) return _valuesEqual(left, right);
  if (op == CompareOp::notEqual) return !_valuesEqual(left, right);
  std::partial_ordering order = std::partial_ordering::unordered;
  // An int and a real are ordered exactly, without rounding the int.
  if (left.isNumber() && right.isNumber()) {
    order = compareNumbers(left, right);
  } else if (left.isText() && right.isText()) {
    // Texts order by UTF-16 code units, so u"Z" < u"a".
    order = left.asText().compare(right.asText()) <=> 0;
  } else {
    // Any other pair, including text against number, cannot be ordered; the message names the
    // operator.
    fail(messages::kCannotCompare,
         {_typeName(left), _typeName(right), compareOpText(op)});
  }
  switch (op) {
    case CompareOp::less: return order < 0;
    case CompareOp::greater: return order > 0;
    case CompareOp::lessEqual: return order <= 0;
    case CompareOp::greaterEqual: return order >= 0;
    // Unreachable: equal and notEqual returned above.
    default: return false;
  }
}

bool _contains(const Value& needle, const Value& container) {
  // A text holds only texts, found as a substring; an empty needle is found in every text, since
  // find of an empty string returns 0.
  if (container.isText()) {
    if (!needle.isText()) {
      fail(messages::kInTextNeedsText);
    }
    return container.asText().find(needle.asText()) != std::u16string::npos;
  }
  if (container.isList() || container.isTuple()) {
    // Lists and tuples are scanned in order, stopping at the first equal item.
    const auto& items = container.isList() ? container.asList().items : container.asTuple().items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      spendWork(1);
      if (_valuesEqual(items[i], needle)) return true;
    }
    return false;
  }
  if (container.isDict()) {
    const PyDict& dict = container.asDict();
    // Anything but a list or a dictionary equals a key exactly when it is the same key
    // (_keysEqual differs from _valuesEqual only for a list or a dictionary at the top, which
    // keys compare by identity), and equal keys hash equally: the dictionary's own look-up
    // answers, in constant time for the tuples a grid's cells are kept under.
    if (!needle.isList() && !needle.isDict()) return dict.find(needle) != nullptr;
    // A list or dictionary needle cannot use the hashed look-up, so every key is compared with
    // _valuesEqual, one work unit each.
    for (const auto& entry : dict.entries()) {
      spendWork(1);
      if (_valuesEqual(entry.key, needle)) return true;
    }
    return false;
  }
  fail(messages::kInNotSupported, {_typeName(container)});
}

// ---- Arithmetic -----------------------------------------------------------------------------

Value _addSub(const Value& left, ArithOp op, const Value& right) {
  const bool add = op == ArithOp::add;
  if (left.isInt() && right.isInt()) {
    // Two ints wrap instead of growing or failing.
    return Value::integer(add ? wrapAdd(left.asInt(), right.asInt())
                              : wrapSub(left.asInt(), right.asInt()));
  }
  if (left.isNumber() && right.isNumber()) {
    // An int with a real is computed in doubles through asDouble.
    return Value::real(add ? left.asDouble() + right.asDouble() : left.asDouble() - right.asDouble());
  }
  if (add && left.isText() && right.isText()) {
    // The combined length is checked before anything is allocated, so an over-long result fails
    // with both operands unchanged.
    checkTextLength(left.asText().size() + right.asText().size());
    std::u16string joined;
    joined.reserve(left.asText().size() + right.asText().size());
    joined += left.asText();
    joined += right.asText();
    return Value::text(std::move(joined));
  }
  // Any other pair fails, with the message for + or - according to op.
  if (add) fail(messages::kCannotAdd, {_typeName(left), _typeName(right)});
  fail(messages::kCannotSubtract,
       {_typeName(left), _typeName(right)});
}

Value _mulDivMod(const Value& left, ArithOp op, const Value& right) {
  switch (op) {
    case ArithOp::multiply:
      // Ints wrap; there is no text repetition, so "ab" * 3 fails.
      if (left.isInt() && right.isInt()) return Value::integer(wrapMul(left.asInt(), right.asInt()));
      if (left.isNumber() && right.isNumber()) return Value::real(left.asDouble() * right.asDouble());
      // fail throws, so control never falls into the divide case.
      fail(messages::kCannotMultiply, {_typeName(left), _typeName(right)});
    case ArithOp::divide:
      if (!left.isNumber() || !right.isNumber()) fail(messages::kDivideNeedsNumbers);
      // A zero divisor, int or real, fails instead of giving an infinity; true division always
      // gives a real, so 6 / 3 is 2.0.
      if (isZero(right)) fail(messages::kDivisionByZero);
      return Value::real(left.asDouble() / right.asDouble());
    default: break;
  }
  const bool floor = op == ArithOp::floorDivide;
  // // and % take only ints, so 7.0 // 2 fails.
  if (!left.isInt() || !right.isInt()) {
    fail(messages::kIntegerDivisionNeedsInts,
         {floor ? u"//" : u"%"});
  }
  const std::int64_t a = left.asInt();
  const std::int64_t b = right.asInt();
  if (b == 0) fail(messages::kDivisionByZero);
  // a / -1 and a % -1 overflow in C++ for a = INT64_MIN, so -1 is handled apart: the quotient is
  // -a wrapped and the remainder is 0 for every a.
  if (b == -1) {
    // The one quotient that does not fit: INT64_MIN // -1 wraps to INT64_MIN.
    return Value::integer(floor ? wrapSub(0, a) : 0);
  }
  // -7 // 2 gives -3, not Python's -4.
  if (floor) return Value::integer(a / b);  // C++ division truncates toward zero
  // r takes the sign of a; -7 % 2 gives r = -1, then -1 + 2 = 1, and -7 % -2 also gives 1.
  const std::int64_t r = a % b;
  if (r >= 0) return Value::integer(r);
  // Never negative: r + |b| lies in 1 .. |b| - 1, which fits even for b = INT64_MIN.
  return Value::integer(static_cast<std::int64_t>(static_cast<std::uint64_t>(r) + magnitude(b)));
}

Value _arith(const Value& left, ArithOp op, const Value& right) {
  // Only add and subtract go to _addSub; every other op goes to _mulDivMod.
  if (op == ArithOp::add || op == ArithOp::subtract) return _addSub(left, op, right);
  return _mulDivMod(left, op, right);
}

Value _powValue(const Value& base, const Value& exponent) {
  if (!base.isNumber() || !exponent.isNumber()) fail(messages::kPowNeedsNumbers);
  // Only an int base with an int exponent of at least zero stays an int; 2 ** -1 goes to std::pow
  // and gives 0.5.
  if (base.isInt() && exponent.isInt() && exponent.asInt() >= 0) {
    // Repeated squaring on the unsigned representation: the wrapped product, in log time.
    std::uint64_t result = 1;
    std::uint64_t square = static_cast<std::uint64_t>(base.asInt());
    // 3 ** 5: e = 101b, result 3, square 9; e = 10b, square 81; e = 1, result 3 * 81 = 243.
    for (std::uint64_t e = static_cast<std::uint64_t>(exponent.asInt()); e != 0; e >>= 1) {
      if (e & 1) result *= square;
      square *= square;
    }
    return Value::integer(static_cast<std::int64_t>(result));
  }
  // Reals follow std::pow, which gives NaN for a negative base with a non-integer exponent.
  return Value::real(std::pow(base.asDouble(), exponent.asDouble()));
}

Value _negate(const Value& operand) {
  // Ints wrap, so negating INT64_MIN gives INT64_MIN.
  if (operand.isInt()) return Value::integer(wrapSub(0, operand.asInt()));
  if (operand.isReal()) return Value::real(-operand.asReal());
  fail(messages::kCannotNegate, {_typeName(operand)});
}

// ---- Indexing -------------------------------------------------------------------------------

Value _index(const Value& container, const Value& index) {
  if (container.isDict()) {
    // Any value can be a key; a missing one fails with the key's repr.
    if (const Value* found = container.asDict().find(index)) return *found;
    fail(messages::kMissingKey, {_reprValue(index)});
  }
  if (container.isTurtle()) {
    // Turtle attributes are read by name; without the hook every name is missing.
    if (!index.isText()) {
      fail(messages::kTurtleAttributeReadNeedsText);
    }
    const auto hook = worldHooksOf(container).turtleAttr;
    if (const Value* found = hook ? hook(container.asTurtle(), index.asText()) : nullptr) return *found;
    fail(messages::kTurtleAttributeMissing,
         {index.asText()});
  }
  // Every remaining container needs an int index.
  requireIntIndex(index);
  const std::int64_t i = index.asInt();
  if (container.isList() || container.isTuple()) {
    const auto& items = container.isList() ? container.asList().items : container.asTuple().items;
    const auto at = resolvePosition(i, items.size());
    if (!at) fail(indexOutOfRange(i, items.size(), container));
    return items[*at];
  }
  if (container.isText()) {
    const auto& text = container.asText();
    const auto at = resolvePosition(i, text.size());
    if (!at) fail(indexOutOfRange(i, text.size(), container));
    // One UTF-16 unit becomes a one-unit text.
    return Value::textOfUnit(text[*at]);
  }
  if (container.isPatches()) {
    const auto& hooks = worldHooksOf(container);
    // Without a row-count hook there are no rows, so every index fails; negative rows are
    // rejected, not counted from the end.
    const std::int64_t rows = hooks.patchRowCount ? hooks.patchRowCount(container.asPatches()) : 0;
    if (i < 0 || i >= rows || hooks.makePatchRow == nullptr) {
      fail(messages::kPatchRowOutOfRange,
           {intToText(i), intToText(rows)});
    }
    return hooks.makePatchRow(container.patchesPtr(), i);
  }
  if (container.isPatchRow()) {
    // The column is checked before any hook is called.
    requirePatchColumn(container, index);
    const auto hook = worldHooksOf(container).patchColour;
    // Without a colour hook the cell reads as the empty tuple.
    return hook ? hook(container.asPatchRow(), i) : Value::tuple(ValueVector{});
  }
  fail(messages::kNotIndexable, {_typeName(container)});
}

void _setIndex(const Value& container, const Value& index, const Value& value) {
  // A tuple fails first, whatever the index.
  if (container.isTuple()) {
    fail(messages::kTupleImmutable);
  }
  if (container.isDict()) {
    // Both key and value go through registerBeforeHolding before set, so the dictionary is
    // untouched until both calls return.
    registerBeforeHolding(container, index);
    registerBeforeHolding(container, value);
    container.asDict().set(index, value);
    return;
  }
  if (container.isTurtle()) {
    // A write needs a text name; without the hook it is dropped silently.
    if (!index.isText()) {
      fail(messages::kTurtleAttributeWriteNeedsText);
    }
    if (const auto hook = worldHooksOf(container).setTurtleAttr) hook(container.asTurtle(), index.asText(), value);
    return;
  }
  if (container.isList()) {
    requireIntIndex(index);
    // Only an existing position can be assigned; a list never grows here.
    auto& items = container.asList().items;
    const auto at = resolvePosition(index.asInt(), items.size());
    if (!at) fail(indexOutOfRange(index.asInt(), items.size(), container));
    registerBeforeHolding(container, value);
    items[*at] = value;
    return;
  }
  if (container.isPatches()) {
    // A whole grid row cannot be assigned; only the two-index cell path sets a grid.
    fail(messages::kPatchesNeedTwoIndices);
  }
  if (!container.isPatchRow()) {
    fail(messages::kNotIndexAssignable, {_typeName(container)});
  }
  requirePatchColumn(container, index);
  // Column checked first; without the hook the write is dropped.
  if (const auto hook = worldHooksOf(container).setPatchColour) hook(container.asPatchRow(), index.asInt(), value);
}

bool _isPatchRowIndex(const Value& container, const Value& index) noexcept {
  if (!container.isPatches() || !index.isInt()) return false;
  const WorldValueHooks& hooks = worldHooksOf(container);
  // _setPatchCell and _index call these hooks without checking them, so all four must be present
  // before the fast path is allowed.
  if (hooks.patchRowCount == nullptr || hooks.makePatchRow == nullptr ||
      hooks.patchGridColumnCount == nullptr || hooks.setPatchCellColour == nullptr) {
    return false;
  }
  // Out-of-range rows answer false rather than failing, so the caller's general path reports the
  // error.
  return index.asInt() >= 0 && index.asInt() < hooks.patchRowCount(container.asPatches());
}

void _setPatchCell(const Value& grid, std::int64_t row, const Value& column, const Value& value) {
  const WorldValueHooks& hooks = worldHooksOf(grid);
  // Calls the hooks unchecked, so the caller must first have had true from _isPatchRowIndex for
  // this grid and row.
  requireColumnOf(hooks.patchGridColumnCount(grid.asPatches()), column);
  hooks.setPatchCellColour(grid.asPatches(), row, column.asInt(), value);
}

Value _slice(const Value& container, std::optional<std::int64_t> start,
             std::optional<std::int64_t> end) {
  std::size_t length = 0;
  if (container.isText()) {
    length = container.asText().size();
  } else if (container.isList()) {
    length = container.asList().items.size();
  } else if (container.isTuple()) {
    length = container.asTuple().items.size();
  } else {
    fail(messages::kNotSliceable, {_typeName(container)});
  }
  const auto size = static_cast<std::int64_t>(length);
  // A negative bound adds the length once, then clamps to 0..length: with length 5, -2 gives 3,
  // -10 gives 0 and 10 gives 5.
  auto clamp = [size](std::int64_t bound) {
    if (bound < 0) bound += size;
    return static_cast<std::size_t>(bound < 0 ? 0 : bound > size ? size : bound);
  };
  const std::size_t from = clamp(start.value_or(0));
  const std::size_t to = end ? clamp(*end) : length;
  // from at or past to gives an empty result, so s[4:2] is empty.
  const std::size_t count = from < to ? to - from : 0;
  if (container.isText()) {
    return Value::text(std::u16string_view(container.asText()).substr(from, count));
  }
  const auto& items = container.isList() ? container.asList().items : container.asTuple().items;
  // Lists and tuples copy the chosen items into a new container of the same kind.
  ValueVector part(items.begin() + static_cast<std::ptrdiff_t>(from),
                          items.begin() + static_cast<std::ptrdiff_t>(from + count));
  return container.isList() ? Value::list(std::move(part)) : Value::tuple(std::move(part));
}

// ---- Iteration ------------------------------------------------------------------------------

std::shared_ptr<const ValueVector> _asItemsList(const Value& value) {
  // Aliasing pointers: they share ownership of the container and point at its items.
  if (value.isList()) {
    auto list = value.listPtr();
    // The aliasing constructor shares ownership of the list while pointing at its items, so the
    // storage stays alive while a caller holds the pointer.
    return std::shared_ptr<const ValueVector>(list, &list->items);
  }
  if (value.isTuple()) {
    auto tuple = value.tuplePtr();
    return std::shared_ptr<const ValueVector>(tuple, &tuple->items);
  }
  return nullptr;
}

std::shared_ptr<const ValueVector> _iterableItems(const Value& value,
                                                         std::u16string_view phrase) {
  // Lists and tuples give their items without copying.
  if (auto items = _asItemsList(value)) return items;
  if (value.isText()) {
    // Each UTF-16 unit becomes a one-unit text, one work unit per unit.
    auto characters = std::make_shared<ValueVector>();
    const auto& text = value.asText();
    characters->reserve(text.size());
    for (char16_t unit : text) {
      spendWork(1);
      characters->push_back(Value::textOfUnit(unit));
    }
    return characters;
  }
  if (value.isDict()) {
    // The keys are copied in entries() order; later changes to the dictionary do not reach this
    // list.
    auto keys = std::make_shared<ValueVector>();
    const auto& entries = value.asDict().entries();
    keys->reserve(entries.size());
    for (const auto& entry : entries) {
      spendWork(1);
      keys->push_back(entry.key);
    }
    return keys;
  }
  fail(messages::kNotIterable, {phrase, _typeName(value)});
}

// ---- Conversions ----------------------------------------------------------------------------

double _asDouble(const Value& value, std::u16string_view what) {
  // Only ints and reals pass; what names the operation in the message.
  if (!value.isNumber()) fail(messages::kNeedsNumber, {what, _typeName(value)});
  return value.asDouble();
}

std::int64_t _realToInt(double value, std::u16string_view what) {
  // NaN and the infinities have no int value and fail before truncation.
  if (std::isnan(value) || std::isinf(value)) {
    fail(messages::kRealNotConvertible, {what, formatReal(value)});
  }
  const double whole = std::trunc(value);
  // The truncated value must lie in [-2^63, 2^63): 9.3e18 fails, while -9223372036854775808.0
  // passes and becomes INT64_MIN.
  if (!(whole >= -kTwoTo63 && whole < kTwoTo63)) {
    fail(messages::kRealOutOfIntRange,
         {what, formatReal(value)});
  }
  // The cast is exact because whole is integral and in range; -2.7 gives -2.
  return static_cast<std::int64_t>(whole);
}

}  // namespace trevalin::mini_python
