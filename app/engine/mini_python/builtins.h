// The built-in functions (len, str, range, min, max, ... atan2) and the operations behind
// them that the statements share (`_range`, `_sortList`, `_toInt`, `_toFloat`).
//
// The expression compiler resolves a built-in by name once, while compiling, with
// findBuiltin(); the row says how its arguments are read and whether their number is checked
// while compiling. When evaluated, the compiler evaluates the arguments in order, calls
// `checkArgument` (when the row has one) right after each argument is evaluated, and then
// `call` with all of them. map, filter and count call back into the program through the
// CallContext; no other built-in does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/engine/mini_python/call_context.h"
#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

enum class BuiltinArgs : std::uint8_t {
  // Exactly one argument: name(x).
  one,
  // A comma-separated list: name(a, b, ...).
  list,
};

struct BuiltinFunction {
  std::u16string_view name;
  BuiltinArgs args;
  // For `list` rows with a non-empty countMessage: the number of arguments must lie in
  // minCount .. maxCount, checked while compiling; countMessage is the TypeError to raise.
  int minCount;
  int maxCount;
  std::u16string_view countMessage;
  // The operation on the evaluated arguments.
  Value (*call)(CallContext& context, std::span<const Value> args);
  // Null, or a check of the argument at `position` made as soon as it is evaluated, before
  // the next one is (atan2 names itself for a bad y before x is evaluated).
  void (*checkArgument)(std::size_t position, const Value& value);
};

// The row of a built-in name, or null when the name is no built-in.
const BuiltinFunction* findBuiltin(std::u16string_view name) noexcept;
// Every row, in the order the names are tested.
std::span<const BuiltinFunction> builtinFunctions() noexcept;

// Builds at most this many items in one range(...).
inline constexpr std::uint64_t kMaxRangeItems = limits::kMaxRangeItems;

// A checked range(...): the first value, the step and how many values there are. A for loop
// over range iterates this lazily, without building a list.
struct RangeSpec {
  std::int64_t start;
  std::int64_t step;
  std::uint64_t count;
  std::int64_t at(std::uint64_t position) const noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(start) +
                                     position * static_cast<std::uint64_t>(step));
  }
};

// range's checks (count of arguments, ints, step 0) without the size limit.
RangeSpec _rangeSpec(std::span<const Value> values);
// range(...) as a new list; refuses more than kMaxRangeItems items.
Value _range(std::span<const Value> values);

std::int64_t _length(const Value& value);
Value _minMaxArgs(std::span<const Value> values, bool maximum);
Value _minMax(const Value& value, bool maximum);
Value _sum(const Value& value);
std::vector<double> _statsNums(const Value& value, std::u16string_view name);
double _mean(const Value& value);
double _stdev(const Value& value);
Value _enumerate(const Value& value);
Value _zip(const Value& a, const Value& b);
Value _mapValues(CallContext& context, const Value& function, const Value& value);
Value _filterValues(CallContext& context, const Value& function, const Value& value);
// `function` nothing (Value()) counts the truthy items.
std::int64_t _countValues(CallContext& context, const Value& function, const Value& value);
Value _sortedList(const Value& value);
// Sorts in place: all numbers (by value; NaN after every other number) or all texts (by
// UTF-16 code units); stable; refuses any other list before anything moves.
void _sortList(PyList& list);
bool _allValues(const Value& value);
bool _anyValues(const Value& value);
Value _absValue(const Value& value);
double _toFloat(const Value& value);
std::int64_t _toInt(const Value& value);
Value _toList(const Value& value);
std::int64_t _roundValue(const Value& value);
double _sqrtValue(const Value& value);
// sin, cos, tan, atan2: a number argument as a real, the function named in the message.
double _numArg(std::u16string_view name, const Value& value);

}  // namespace trevalin::mini_python
