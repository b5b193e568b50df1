// Small builders and probes for tests of the value layer: values from C++ literals, texts
// shown as UTF-8 so failures read plainly, and the message of an operation that fails.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python::testing {

inline Value I(std::int64_t v) { return Value::integer(v); }
inline Value R(double v) { return Value::real(v); }
inline Value B(bool v) { return Value::boolean(v); }
inline Value S(const std::string& utf8) { return Value::text(utf8ToUtf16(utf8)); }
inline Value L(std::initializer_list<Value> items = {}) { return Value::list(ValueVector(items)); }
inline Value Tu(std::initializer_list<Value> items = {}) { return Value::tuple(ValueVector(items)); }
inline Value D(std::initializer_list<std::pair<Value, Value>> entries = {}) {
  Value dict = Value::dict();
  for (const auto& [key, value] : entries) dict.asDict().set(key, value);
  return dict;
}

inline std::string str(const Value& v) { return utf16ToUtf8(pyStringify(v)); }
inline std::string repr(const Value& v) { return utf16ToUtf8(_reprValue(v)); }

// The message of the PyRuntimeError that `operation` raises, or "(no error)".
template <typename Operation>
std::string errorOf(Operation&& operation) {
  try {
    operation();
  } catch (const PyRuntimeError& error) {
    return utf16ToUtf8(error.message());
  }
  return "(no error)";
}

// The printed result of `operation`, or the message of its error: one column of a table
// can then hold either.
template <typename Operation>
std::string outcome(Operation&& operation) {
  try {
    return repr(operation());
  } catch (const PyRuntimeError& error) {
    return utf16ToUtf8(error.message());
  }
}

}  // namespace trevalin::mini_python::testing
