/*
 * Implements the interpreter's built-in functions. Each row of kBuiltins holds a name, an argument
 * kind, two counts, a message and a call entry; atan2's row also holds a per-argument check.
 * findBuiltin finds a row by name. The call entries unpack their arguments with arg and forward to
 * the underscore operations below. Those operations throw PyRuntimeError with formatted messages
 * on bad input. They charge spendWork as they go, either per item or per slice of
 * kItemsPerWorkCount items, so long work counts against the run.
 */
#include "app/engine/mini_python/builtins.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include "app/engine/mini_python/long_work.h"
#include "app/engine/mini_python/number_reader.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/value_messages.h"

namespace trevalin::mini_python {

namespace {

// Formats the pattern with the given texts and throws. Because of [[noreturn]], value-returning
// functions can end in a call to fail without a return statement.
[[noreturn]] void fail(std::u16string_view pattern, std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

std::u16string_view minMaxName(bool maximum) { return maximum ? u"max" : u"min"; }

// Lists and tuples expose the same item vector type. Every other kind gives null, and each caller
// turns that into its own message.
const ValueVector* sequenceItems(const Value& value) {
  if (value.isList()) return &value.asList().items;
  if (value.isTuple()) return &value.asTuple().items;
  return nullptr;
}

// Exact numeric order (an int and a real by value); unordered with NaN.
std::partial_ordering numericOrder(const Value& a, const Value& b) {
  // With a NaN on either side all three tests are false, so the result falls through to unordered.
  if (_compare(a, CompareOp::less, b)) return std::partial_ordering::less;
  if (_compare(a, CompareOp::greater, b)) return std::partial_ordering::greater;
  if (_compare(a, CompareOp::equal, b)) return std::partial_ordering::equivalent;
  return std::partial_ordering::unordered;
}

// Step 3 of min/max: the first value, replaced by each later one strictly beyond it.
Value chooseExtreme(std::span<const Value> values, bool maximum) {
  // Every value is checked before any work is charged, so a non-number fails at once, naming min
  // or max.
  for (const Value& v : values) {
    if (!v.isNumber()) fail(messages::kOnlyNumbers, {minMaxName(maximum)});
  }
  // A quarter unit per value up front for the check, plus one unit per comparison in the loop
  // below.
  spendWork(static_cast<std::int64_t>(values.size() / 4));
  std::size_t chosen = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    spendWork(1);
    const auto order = numericOrder(values[i], values[chosen]);
    // Only a strictly beyond value replaces the choice, so ties keep the earliest. A NaN is
    // unordered against everything, so it is chosen only when it comes first. Example: max(3, NaN,
    // 5) gives 5, while max(NaN, 5) gives NaN.
    if (maximum ? order > 0 : order < 0) chosen = i;
  }
  return values[chosen];
}

// Walks the items of an iterable while calling the program for each. The list is indexed
// afresh on every turn and each item copied before the call, so a callback that appends to
// or shortens the list never leaves us holding a dangling reference; growth is bounded by
// the step budget, since every call ticks.
template <typename Visit>
void forEachItem(const Value& value, std::u16string_view phrase, Visit visit) {
  const auto items = _iterableItems(value, phrase);
  for (std::size_t i = 0; i < items->size(); ++i) {
    Value item = (*items)[i];
    visit(std::move(item));
  }
}

// A missing position reads as one shared default-constructed Value, so callers need no size check.
// callCount passes such a Value and _countValues tests it with isNothing.
const Value& arg(std::span<const Value> args, std::size_t position) {
  static const Value kNothing;
  return position < args.size() ? args[position] : kNothing;
}

// A copy of the items, counted as long work a slice at a time.
ValueVector copyItems(const ValueVector& items) {
  ValueVector copy;
  reserveItems(copy, items.size());
  for (std::size_t i = 0; i < items.size(); i += kItemsPerWorkCount) {
    const std::size_t end = std::min(items.size(), i + kItemsPerWorkCount);
    copy.insert(copy.end(), items.begin() + static_cast<std::ptrdiff_t>(i),
                items.begin() + static_cast<std::ptrdiff_t>(end));
    // Work per slice is the slice length divided by kItemsPerUnit, rounded down, so a final slice
    // shorter than kItemsPerUnit costs nothing.
    spendWork(static_cast<std::int64_t>((end - i) / kItemsPerUnit));
  }
  return copy;
}

// Sorts items nobody else holds (a copy of the list's), numbers or texts alone.
void sortOwnItems(ValueVector& items) {
  // An empty list needs no sorting and no kind check.
  if (items.empty()) return;
  // One kind throughout, checked a chunk at a time.
  const bool numbers = items.front().isNumber();
  // The first item fixes the kind, numbers or texts; any other kind there fails before the scan.
  if (!numbers && !items.front().isText()) fail(messages::kSortMixed);
  for (std::size_t i = 0; i < items.size(); i += kItemsPerWorkCount) {
    const std::size_t end = std::min(items.size(), i + kItemsPerWorkCount);
    for (std::size_t k = i; k < end; ++k) {
      // Every item must share the first item's kind. Ints and reals both pass isNumber, so they
      // may be mixed.
      if (numbers ? !items[k].isNumber() : !items[k].isText()) fail(messages::kSortMixed);
    }
    spendWork(static_cast<std::int64_t>((end - i) / kItemsPerUnit));
  }
  const bool texts = !numbers;
  // Each comparison counts: nobody else holds `items`, so stopping inside the sort is safe.
  if (texts) {
    // stable_sort keeps equal texts in their original order. If the work charge ends the run
    // mid-sort, only this unshared vector is left partly sorted.
    std::stable_sort(items.begin(), items.end(), [](const Value& a, const Value& b) {
      spendWork(1);
      return a.asText() < b.asText();
    });
    return;
  }
  // A total order: numbers by exact value, every NaN after them (NaNs keep their order).
  std::stable_sort(items.begin(), items.end(), [](const Value& a, const Value& b) {
    spendWork(1);
    const bool aNaN = a.isReal() && std::isnan(a.asReal());
    const bool bNaN = b.isReal() && std::isnan(b.asReal());
    // True only when a is a number and b a NaN. NaNs therefore sort after every number, and two
    // NaNs compare equal, so stable_sort keeps their order. Example: [2, NaN, 1] becomes [1, 2,
    // NaN].
    if (aNaN || bNaN) return !aNaN;
    return _compare(a, CompareOp::less, b);
  });
}

// ---- Table entries --------------------------------------------------------------------------

Value callLen(CallContext&, std::span<const Value> a) { return Value::integer(_length(arg(a, 0))); }
Value callStr(CallContext&, std::span<const Value> a) {
  const Value& value = arg(a, 0);
  // A text is its own print text (texts never change, so sharing it is safe); an int's
  // digits need no general stringify.
  if (value.isText()) return value;
  if (value.isInt()) {
    const std::int64_t number = value.asInt();
    // Single digits come from textOfUnit with one code unit, skipping the digit buffer.
    if (number >= 0 && number <= 9) return Value::textOfUnit(static_cast<char16_t>(u'0' + number));
    char16_t digits[kIntTextUnits];
    char16_t* end = digits + kIntTextUnits;
    // writeIntText fills the buffer backwards from its end and returns where the digits begin.
    // kIntTextUnits must therefore hold the longest int64 text with its sign.
    const char16_t* begin = writeIntText(end, number);
    return Value::text(std::u16string_view(begin, static_cast<std::size_t>(end - begin)));
  }
  return Value::text(pyStringify(value));
}
Value callRange(CallContext&, std::span<const Value> a) { return _range(a); }
Value callMin(CallContext&, std::span<const Value> a) { return _minMaxArgs(a, false); }
Value callMax(CallContext&, std::span<const Value> a) { return _minMaxArgs(a, true); }
Value callSum(CallContext&, std::span<const Value> a) { return _sum(arg(a, 0)); }
Value callMean(CallContext&, std::span<const Value> a) { return Value::real(_mean(arg(a, 0))); }
Value callStdev(CallContext&, std::span<const Value> a) { return Value::real(_stdev(arg(a, 0))); }
Value callEnumerate(CallContext&, std::span<const Value> a) { return _enumerate(arg(a, 0)); }
Value callZip(CallContext&, std::span<const Value> a) { return _zip(arg(a, 0), arg(a, 1)); }
Value callMap(CallContext& c, std::span<const Value> a) { return _mapValues(c, arg(a, 0), arg(a, 1)); }
Value callFilter(CallContext& c, std::span<const Value> a) {
  return _filterValues(c, arg(a, 0), arg(a, 1));
}
Value callCount(CallContext& c, std::span<const Value> a) {
  // With one argument, items are counted by their own truth and the function is an empty Value.
  // With two arguments, the first is the predicate.
  if (a.size() == 1) return Value::integer(_countValues(c, Value(), a[0]));
  return Value::integer(_countValues(c, arg(a, 0), arg(a, 1)));
}
Value callSorted(CallContext&, std::span<const Value> a) { return _sortedList(arg(a, 0)); }
Value callAll(CallContext&, std::span<const Value> a) { return Value::boolean(_allValues(arg(a, 0))); }
Value callAny(CallContext&, std::span<const Value> a) { return Value::boolean(_anyValues(arg(a, 0))); }
Value callAbs(CallContext&, std::span<const Value> a) { return _absValue(arg(a, 0)); }
Value callPow(CallContext&, std::span<const Value> a) { return _powValue(arg(a, 0), arg(a, 1)); }
Value callFloat(CallContext&, std::span<const Value> a) { return Value::real(_toFloat(arg(a, 0))); }
Value callInt(CallContext&, std::span<const Value> a) { return Value::integer(_toInt(arg(a, 0))); }
Value callList(CallContext&, std::span<const Value> a) {
  // A list that only this argument holds (list(range(n)), list([...])) can be seen by nobody
  // else: it is the new list itself, and is not held twice for the moment of a copy.
  const Value& value = arg(a, 0);
  // A share count of 1 means only the argument holds this list. Returning it gives the same result
  // as a copy without the copy's work.
  if (value.isList() && value.shareCount() == 1) return value;
  return _toList(value);
}
Value callRound(CallContext&, std::span<const Value> a) { return Value::integer(_roundValue(arg(a, 0))); }
Value callSqrt(CallContext&, std::span<const Value> a) { return Value::real(_sqrtValue(arg(a, 0))); }
Value callSin(CallContext&, std::span<const Value> a) { return Value::real(std::sin(_numArg(u"sin", arg(a, 0)))); }
Value callCos(CallContext&, std::span<const Value> a) { return Value::real(std::cos(_numArg(u"cos", arg(a, 0)))); }
Value callTan(CallContext&, std::span<const Value> a) { return Value::real(std::tan(_numArg(u"tan", arg(a, 0)))); }
Value callAtan2(CallContext&, std::span<const Value> a) {
  // y is read before x, so a non-number y is the one reported when both are wrong.
  const double y = _numArg(u"atan2", arg(a, 0));
  const double x = _numArg(u"atan2", arg(a, 1));
  return Value::real(std::atan2(y, x));
}
// The argument index is ignored; each atan2 argument must be a number, and failures name atan2.
void checkAtan2Argument(std::size_t, const Value& value) { _numArg(u"atan2", value); }

// In the table, every kOne row takes exactly one argument and has an empty message. Only the atan2
// row sets the last entry.
constexpr BuiltinArgs kOne = BuiltinArgs::one;
constexpr BuiltinArgs kList = BuiltinArgs::list;

// In the order the names are tested.
constexpr BuiltinFunction kBuiltins[] = {
    {u"len", kOne, 1, 1, u"", callLen, nullptr},
    {u"str", kOne, 1, 1, u"", callStr, nullptr},
    {u"range", kList, 0, 0, u"", callRange, nullptr},
    {u"min", kList, 0, 0, u"", callMin, nullptr},
    {u"max", kList, 0, 0, u"", callMax, nullptr},
    {u"sum", kOne, 1, 1, u"", callSum, nullptr},
    {u"mean", kOne, 1, 1, u"", callMean, nullptr},
    {u"stdev", kOne, 1, 1, u"", callStdev, nullptr},
    {u"enumerate", kOne, 1, 1, u"", callEnumerate, nullptr},
    {u"zip", kList, 2, 2, messages::kZipArgumentCount, callZip, nullptr},
    {u"map", kList, 2, 2, messages::kMapArgumentCount,
     callMap, nullptr},
    {u"filter", kList, 2, 2,
     messages::kFilterArgumentCount, callFilter, nullptr},
    {u"count", kList, 1, 2,
     messages::kCountFunctionArgumentCount, callCount,
     nullptr},
    {u"sorted", kOne, 1, 1, u"", callSorted, nullptr},
    {u"all", kOne, 1, 1, u"", callAll, nullptr},
    {u"any", kOne, 1, 1, u"", callAny, nullptr},
    {u"abs", kOne, 1, 1, u"", callAbs, nullptr},
    {u"pow", kList, 2, 2, messages::kPowArgumentCount, callPow,
     nullptr},
    {u"float", kOne, 1, 1, u"", callFloat, nullptr},
    {u"int", kOne, 1, 1, u"", callInt, nullptr},
    {u"list", kOne, 1, 1, u"", callList, nullptr},
    {u"round", kOne, 1, 1, u"", callRound, nullptr},
    {u"sqrt", kOne, 1, 1, u"", callSqrt, nullptr},
    {u"sin", kOne, 1, 1, u"", callSin, nullptr},
    {u"cos", kOne, 1, 1, u"", callCos, nullptr},
    {u"tan", kOne, 1, 1, u"", callTan, nullptr},
    {u"atan2", kList, 2, 2, messages::kAtan2ArgumentCount, callAtan2,
     checkAtan2Argument},
};

}  // namespace

const BuiltinFunction* findBuiltin(std::u16string_view name) noexcept {
  // A linear scan in table order. The 27 names are distinct, so the first match is the only one.
  for (const auto& row : kBuiltins) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::span<const BuiltinFunction> builtinFunctions() noexcept { return kBuiltins; }

// ---- The operations -------------------------------------------------------------------------

std::int64_t _length(const Value& value) {
  // Lists and tuples count items, and texts count UTF-16 code units, so a character outside the
  // basic plane counts as two. Dicts count entries.
  if (const auto* items = sequenceItems(value)) return static_cast<std::int64_t>(items->size());
  if (value.isText()) return static_cast<std::int64_t>(value.asText().size());
  if (value.isDict()) return static_cast<std::int64_t>(value.asDict().size());
  // Any other kind, including a missing argument, fails naming its type.
  fail(messages::kLenUnsupported, {_typeName(value)});
}

RangeSpec _rangeSpec(std::span<const Value> values) {
  // Accepts range(stop), range(start, stop) or range(start, stop, step), all ints.
  if (values.empty() || values.size() > 3) fail(messages::kRangeArgumentCount);
  for (const Value& v : values) {
    if (!v.isInt()) fail(messages::kRangeNeedsNumbers, {_typeName(v)});
  }
  const std::int64_t start = values.size() == 1 ? 0 : values[0].asInt();
  const std::int64_t stop = values.size() == 1 ? values[0].asInt() : values[1].asInt();
  const std::int64_t step = values.size() == 3 ? values[2].asInt() : 1;
  if (step == 0) fail(messages::kRangeZeroStep);
  // Counted on the unsigned distance: never wraps past the 64-bit ends.
  std::uint64_t count = 0;
  if (step > 0 && start < stop) {
    // The distance is computed unsigned, so it is exact even from INT64_MIN to INT64_MAX. Example:
    // range(0, 10, 3) has distance 10, so (10 − 1) / 3 + 1 = 4 items: 0, 3, 6, 9.
    const std::uint64_t distance = static_cast<std::uint64_t>(stop) - static_cast<std::uint64_t>(start);
    count = (distance - 1) / static_cast<std::uint64_t>(step) + 1;
  } else if (step < 0 && start > stop) {
    // 0 − step taken unsigned is |step|, even for INT64_MIN. Example: range(5, 0, -2) has distance
    // 5, so 4 / 2 + 1 = 3 items: 5, 3, 1.
    const std::uint64_t distance = static_cast<std::uint64_t>(start) - static_cast<std::uint64_t>(stop);
    count = (distance - 1) / (0 - static_cast<std::uint64_t>(step)) + 1;
  }
  // When the step points away from stop, or start equals stop, count stays 0 and the range is
  // empty.
  return RangeSpec{start, step, count};
}

Value _range(std::span<const Value> values) {
  const RangeSpec spec = _rangeSpec(values);
  // The count is checked before anything is reserved, so an oversized range fails at once.
  if (spec.count > kMaxRangeItems) {
    fail(messages::kRangeTooLong,
         {asciiToUtf16(std::to_string(spec.count))});
  }
  ValueVector items;
  reserveItems(items, spec.count);
  for (std::uint64_t i = 0; i < spec.count; ++i) {
    spendWork(1);
    items.push_back(Value::integer(spec.at(i)));
  }
  return Value::list(std::move(items));
}

Value _minMaxArgs(std::span<const Value> values, bool maximum) {
  if (values.empty()) fail(messages::kNeedsAnArgument, {minMaxName(maximum)});
  // A single argument must be a sequence to choose from; two or more arguments are compared
  // directly.
  if (values.size() == 1) return _minMax(values[0], maximum);
  return chooseExtreme(values, maximum);
}

Value _minMax(const Value& value, bool maximum) {
  const auto* items = sequenceItems(value);
  if (items == nullptr) {
    fail(messages::kNeedsSequence, {minMaxName(maximum), _typeName(value)});
  }
  if (items->empty()) fail(messages::kEmptySequence, {minMaxName(maximum)});
  return chooseExtreme(*items, maximum);
}

Value _sum(const Value& value) {
  const auto* items = sequenceItems(value);
  if (items == nullptr) fail(messages::kSumNeedsSequence, {_typeName(value)});
  // The running sum stays an int, wrapping, while the items are ints; from the first real
  // on it is a real (int + real and real + int both add as doubles, as _addSub does).
  const std::size_t count = items->size();
  // Ints are added as unsigned 64-bit, whose wrap is defined, and read back as int64. This gives
  // the wrapping sum without signed overflow.
  std::uint64_t whole = 0;
  std::size_t i = 0;
  // Added a slice at a time: the ints' loop is the one that must stay tight.
  while (i < count) {
    const std::size_t sliceEnd = std::min(count, i + kItemsPerWorkCount);
    const std::size_t from = i;
    for (; i < sliceEnd && (*items)[i].isInt(); ++i) whole += static_cast<std::uint64_t>((*items)[i].asInt());
    spendWork(static_cast<std::int64_t>((i - from) / kItemsPerUnit));
    // A non-int item ends the slice early. The break leaves i at that item for the real loop
    // below.
    if (i < sliceEnd) break;
  }
  if (i == count) return Value::integer(static_cast<std::int64_t>(whole));
  // Example: sum([2, 3, 0.5]) adds 5 as ints, then continues in reals with 5.0 + 0.5 = 5.5.
  double total = static_cast<double>(static_cast<std::int64_t>(whole));
  for (; i < count; ++i) {
    spendWork(1);
    const Value& item = (*items)[i];
    // Once the sum is real, an int may still follow, but a text or other kind fails here.
    if (!item.isNumber()) fail(messages::kSumOnlyNumbers);
    total += item.asDouble();
  }
  return Value::real(total);
}

std::vector<double> _statsNums(const Value& value, std::u16string_view name) {
  const auto* items = sequenceItems(value);
  if (items == nullptr) fail(messages::kNeedsSequence, {name, _typeName(value)});
  // Empty fails before any item is read, so mean never divides by zero.
  if (items->empty()) fail(messages::kEmptySequence, {name});
  std::vector<double> numbers;
  numbers.reserve(items->size());
  for (const Value& item : *items) {
    spendWork(1);
    if (!item.isNumber()) fail(messages::kOnlyNumbers, {name});
    numbers.push_back(item.asDouble());
  }
  return numbers;
}

double _mean(const Value& value) {
  const auto numbers = _statsNums(value, u"mean");
  double total = 0.0;
  for (double x : numbers) total += x;
  return total / static_cast<double>(numbers.size());
}

double _stdev(const Value& value) {
  const auto numbers = _statsNums(value, u"stdev");
  if (numbers.size() < 2) fail(messages::kStdevNeedsTwo);
  // Two passes: the mean first, then the squared deviations from it.
  double total = 0.0;
  for (double x : numbers) total += x;
  const double n = static_cast<double>(numbers.size());
  const double m = total / n;
  double squares = 0.0;
  for (double x : numbers) squares += (x - m) * (x - m);
  // Divides by n − 1, giving the sample deviation. Example: [2, 4, 6] has mean 4 and squares 4 + 0
  // + 4 = 8, so the result is sqrt(8 / 2) = 2.
  return std::sqrt(squares / (n - 1.0));
}

Value _enumerate(const Value& value) {
  const auto items = _iterableItems(value, messages::kEnumeratePhrase);
  ValueVector pairs;
  pairs.reserve(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) {
    spendWork(1);
    pairs.push_back(Value::tuple({Value::integer(static_cast<std::int64_t>(i)), (*items)[i]}));
  }
  return Value::list(std::move(pairs));
}

Value _zip(const Value& a, const Value& b) {
  // Unlike enumerate, zip takes only lists and tuples. The message names the first argument that
  // is neither.
  const auto* left = sequenceItems(a);
  const auto* right = sequenceItems(b);
  if (left == nullptr || right == nullptr) {
    fail(messages::kZipNeedsSequences, {_typeName(left == nullptr ? a : b)});
  }
  // Pairs stop at the shorter sequence: zip([1, 2, 3], [4]) gives [(1, 4)].
  const std::size_t m = std::min(left->size(), right->size());
  ValueVector pairs;
  pairs.reserve(m);
  for (std::size_t i = 0; i < m; ++i) {
    spendWork(1);
    pairs.push_back(Value::tuple({(*left)[i], (*right)[i]}));
  }
  return Value::list(std::move(pairs));
}

Value _mapValues(CallContext& context, const Value& function, const Value& value) {
  auto result = std::make_shared<PyList>();
  forEachItem(value, messages::kMapPhrase, [&](Value item) {
    // Each result is appended as it comes, so a callback that throws ends map without returning a
    // list.
    appendItem(result->items, context.invokeValue(function, {&item, 1}));
  });
  return Value::list(std::move(result));
}

Value _filterValues(CallContext& context, const Value& function, const Value& value) {
  auto result = std::make_shared<PyList>();
  forEachItem(value, messages::kFilterPhrase, [&](Value item) {
    // The item itself is kept, not the callback's result, whenever that result is truthy.
    if (_truthy(context.invokeValue(function, {&item, 1}))) appendItem(result->items, std::move(item));
  });
  return Value::list(std::move(result));
}

std::int64_t _countValues(CallContext& context, const Value& function, const Value& value) {
  std::int64_t count = 0;
  forEachItem(value, messages::kCountPhrase, [&](Value item) {
    const bool hit = function.isNothing() ? _truthy(item) : _truthy(context.invokeValue(function, {&item, 1}));
    if (hit) ++count;
  });
  return count;
}

Value _sortedList(const Value& value) {
  const auto* items = sequenceItems(value);
  if (items == nullptr) fail(messages::kSortedNeedsSequence, {_typeName(value)});
  // A fresh list is sorted, so the argument is left unchanged, and a tuple argument gives a list.
  auto copy = std::make_shared<PyList>();
  copy->items = copyItems(*items);
  sortOwnItems(copy->items);
  return Value::list(std::move(copy));
}

void _sortList(PyList& list) {
  // Sorted on a copy and published at the end: the sort may stop between slices, and
  // meanwhile whoever shows the list sees it whole, as it was; a run cancelled mid-sort
  // leaves it so.
  ValueVector sorted = copyItems(list.items);
  sortOwnItems(sorted);
  // After the swap, the old items sit in `sorted` and are released when the function returns.
  list.items.swap(sorted);
}

bool _allValues(const Value& value) {
  const auto items = _iterableItems(value, messages::kAllPhrase);
  // all_of stops at the first falsy item, so work is charged only for the items examined. An empty
  // iterable gives true here and false in any.
  return std::all_of(items->begin(), items->end(), [](const Value& v) {
    spendWork(1);
    return _truthy(v);
  });
}

bool _anyValues(const Value& value) {
  const auto items = _iterableItems(value, messages::kAnyPhrase);
  return std::any_of(items->begin(), items->end(), [](const Value& v) {
    spendWork(1);
    return _truthy(v);
  });
}

Value _absValue(const Value& value) {
  // abs(INT64_MIN) wraps to INT64_MIN, like -INT64_MIN: ints wrap everywhere.
  if (value.isInt()) return value.asInt() < 0 ? _negate(value) : value;
  // fabs clears the sign bit, so abs(-0.0) is 0.0 and a NaN stays NaN.
  if (value.isReal()) return Value::real(std::fabs(value.asReal()));
  fail(messages::kAbsNeedsNumber, {_typeName(value)});
}

double _toFloat(const Value& value) {
  if (value.isReal()) return value.asReal();
  if (value.isInt()) return static_cast<double>(value.asInt());
  if (value.isText()) {
    // readRealText gives no value for text it cannot read, and the failure then quotes that text.
    if (const auto real = readRealText(value.asText())) return *real;
    fail(messages::kNotAReal, {value.asText()});
  }
  fail(messages::kFloatUnsupported, {_typeName(value)});
}

std::int64_t _toInt(const Value& value) {
  if (value.isInt()) return value.asInt();
  // Reals go through _realToInt, which reports its failures under the label int(...).
  if (value.isReal()) return _realToInt(value.asReal(), u"int(...)");
  if (value.isText()) {
    if (const auto integer = readIntText(value.asText())) return *integer;
    fail(messages::kNotAnInteger, {value.asText()});
  }
  fail(messages::kIntUnsupported, {_typeName(value)});
}

Value _toList(const Value& value) {
  const auto items = _iterableItems(value, messages::kListPhrase);
  return Value::list(copyItems(*items));
}

std::int64_t _roundValue(const Value& value) {
  if (value.isInt()) return value.asInt();
  // std::round rounds halves away from zero, exactly (0.49999999999999994 stays 0).
  if (value.isReal()) return _realToInt(std::round(value.asReal()), u"round(...)");
  fail(messages::kRoundNeedsNumber, {_typeName(value)});
}

double _sqrtValue(const Value& value) {
  if (!value.isNumber()) fail(messages::kSqrtNeedsNumber, {_typeName(value)});
  const double x = value.asDouble();
  // Only values below zero fail. -0.0 and NaN pass the test, so sqrt(-0.0) gives -0.0 and
  // sqrt(NaN) gives NaN.
  if (x < 0) fail(messages::kSqrtNegative);
  return std::sqrt(x);
}

double _numArg(std::u16string_view name, const Value& value) {
  // Ints are widened to double, so sin, cos, tan and atan2 take both kinds.
  if (!value.isNumber()) fail(messages::kFunctionNeedsNumber, {name, _typeName(value)});
  return value.asDouble();
}

}  // namespace trevalin::mini_python
