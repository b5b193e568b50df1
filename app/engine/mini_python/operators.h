// The operators of the language on values: comparison, membership, arithmetic, indexing,
// index assignment, slicing and iteration. Every failure is a PyRuntimeError with the
// learner's Spanish message; nothing changes before an operation fails.
//
// Integer arithmetic wraps at 64 bits and never traps: INT64_MIN // -1 is INT64_MIN,
// INT64_MIN % -1 is 0, -INT64_MIN is INT64_MIN. "//" truncates toward zero and "%" is never
// negative (0 <= r < |right|) -- on purpose different from Python's floor rules.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

enum class CompareOp : std::uint8_t { equal, notEqual, less, greater, lessEqual, greaterEqual };
enum class ArithOp : std::uint8_t { add, subtract, multiply, divide, floorDivide, modulo };

// "==", "!=", "<", ">", "<=", ">=" / "+", "-", "*", "/", "//", "%"; nothing for other texts.
std::optional<CompareOp> compareOpFromText(std::u16string_view text) noexcept;
std::optional<ArithOp> arithOpFromText(std::u16string_view text) noexcept;
std::u16string_view compareOpText(CompareOp op) noexcept;
std::u16string_view arithOpText(ArithOp op) noexcept;

bool _isNum(const Value& value) noexcept;

// ==, != (any two values); <, >, <=, >= (two numbers, or two texts by UTF-16 code units).
bool _compare(const Value& left, CompareOp op, const Value& right);
// needle in container (text, list, tuple, dictionary keys).
bool _contains(const Value& needle, const Value& container);
// + and - (op must be add or subtract).
Value _addSub(const Value& left, ArithOp op, const Value& right);
// *, /, //, % (op must be multiply, divide, floorDivide or modulo).
Value _mulDivMod(const Value& left, ArithOp op, const Value& right);
// Any of the six, for the compiler's binary nodes and the augmented assignments.
Value _arith(const Value& left, ArithOp op, const Value& right);
// The result of an operator on two ints when it needs none of _arith's checks (+, -, *, and
// // and % by a divisor above zero), else nothing; always the value _arith would give. Inline,
// for the compiled operators and the augmented assignments.
inline std::optional<std::int64_t> _intArithFast(ArithOp op, std::int64_t a,
                                                 std::int64_t b) noexcept {
  const auto ua = static_cast<std::uint64_t>(a);
  const auto ub = static_cast<std::uint64_t>(b);
  switch (op) {
    case ArithOp::add: return static_cast<std::int64_t>(ua + ub);
    case ArithOp::subtract: return static_cast<std::int64_t>(ua - ub);
    case ArithOp::multiply: return static_cast<std::int64_t>(ua * ub);
    case ArithOp::floorDivide:
      if (b > 0) return a / b;
      break;
    case ArithOp::modulo:
      if (b > 0) {
        const std::int64_t r = a % b;
        return r >= 0 ? r : r + b;
      }
      break;
    case ArithOp::divide: break;
  }
  return std::nullopt;
}

// The one arithmetic step of the compiled operators and the augmented assignments: two ints
// the fast way when _intArithFast can, else _arith with all its checks.
inline Value _arithStep(const Value& left, ArithOp op, const Value& right) {
  if (left.isInt() && right.isInt()) [[likely]] {
    if (const std::optional<std::int64_t> result = _intArithFast(op, left.asInt(), right.asInt())) {
      return Value::integer(*result);
    }
  }
  return _arith(left, op, right);
}
// ** and pow(...).
Value _powValue(const Value& base, const Value& exponent);
// Unary minus: "TypeError: no se puede usar "-" delante de {0}." for a non-number.
Value _negate(const Value& operand);

// a[i].
Value _index(const Value& container, const Value& index);
// a[i] = v (the statement).
void _setIndex(const Value& container, const Value& index, const Value& value);
// a[i][j] = v where a[i] is a row of a patch grid, without making the row's value:
// _isPatchRowIndex tells whether _index(a, i) would give such a row (and a's table can set a
// cell directly); then _setPatchCell(a, i, j, v) checks and sets as _setIndex(a[i], j, v).
bool _isPatchRowIndex(const Value& container, const Value& index) noexcept;
void _setPatchCell(const Value& grid, std::int64_t row, const Value& column, const Value& value);
// a[s:e]; an absent bound is nullopt (the compiler rejects non-int bounds before the call).
Value _slice(const Value& container, std::optional<std::int64_t> start,
             std::optional<std::int64_t> end);

// The items of an iterable: a list gives its own storage (live: the program may change the
// list while a caller walks it, so walk by index and re-read the size), a tuple its items,
// a text a new list of one-unit texts, a dictionary a new list of its keys. Anything else:
// "TypeError: {phrase} {kind}.".
std::shared_ptr<const ValueVector> _iterableItems(const Value& value,
                                                         std::u16string_view phrase);
// The items of a list (its own storage) or a tuple; null for anything else.
std::shared_ptr<const ValueVector> _asItemsList(const Value& value);

// A number argument as a real: "TypeError: {what} necesita un número, no {kind}.".
double _asDouble(const Value& value, std::u16string_view what);

// A real to an int, truncated toward zero, checking NaN, the infinities and the 64-bit range
// first: "ValueError: {what} no puede convertir ... en un número entero ...". `what` names
// the operation, e.g. "int(...)".
std::int64_t _realToInt(double value, std::u16string_view what);

}  // namespace trevalin::mini_python
