// Our value layer against CPython 3.11, for the families where the two languages agree.
//
// The expected results were computed once by tests/data/mini_python/make_differential.py and
// committed as differential.json, so this test needs no Python. Behaviours that differ on
// purpose, and are therefore left out of the data:
//   - "//" and "%" with a negative operand: we truncate toward zero and never give a negative
//     remainder; Python floors.
//   - integers beyond 64 bits: ours wrap, Python's grow.
//   - booleans as numbers (True + 1, True == 1) and repetition ('ab' * 3, [0] * 5).
//   - comparisons and operations of mixed kinds that fail: the messages are ours.
//   - the print layout of reals below 1e-4 or from 1e16 on (Python: 1e-05, 1e+16; ours:
//     0.00001, 10000000000000000.0) -- only the values are compared here, exactly, and the
//     generator keeps reals in the range where the layouts agree anyway.
//   - round() (ours rounds halves away from zero), int()/float() texts (Python accepts "1_0",
//     "inf", "nan"), sorting of NaN and of mixed kinds, float powers (libm dependent).
//   - strip()/split() around U+001C..U+001F, which Python counts as white space.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/engine/mini_python/builtins.h"
#include "app/engine/mini_python/methods.h"
#include "app/engine/mini_python/operators.h"
#include "tests/engine/mini_python/value_test_support.h"
#include "test_folders.h"

namespace trevalin::mini_python {
namespace {

using namespace testing;
using nlohmann::json;

struct Case {
  std::string family;
  std::string op;
  ValueVector args;  // an absent slice bound is Value()
  Value expected;
};

Value decode(const json& j) {
  const std::string tag = j.at(0).get<std::string>();
  if (tag == "i") return I(j.at(1).get<std::int64_t>());
  if (tag == "b") return B(j.at(1).get<bool>());
  if (tag == "s") return S(j.at(1).get<std::string>());
  if (tag == "none") return Value();
  if (tag == "f") {
    const std::string text = j.at(1).get<std::string>();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return R(value);
  }
  ValueVector items;
  for (const auto& item : j.at(1)) items.push_back(decode(item));
  return tag == "l" ? Value::list(std::move(items)) : Value::tuple(std::move(items));
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::ifstream file(trevalin::testing::testDataDir() + "/mini_python/differential.json");
    const json data = json::parse(file);
    std::vector<Case> out;
    for (const auto& c : data.at("cases")) {
      Case one{c.at("f").get<std::string>(), c.at("op").get<std::string>(), {}, decode(c.at("r"))};
      for (const auto& a : c.at("a")) one.args.push_back(decode(a));
      out.push_back(std::move(one));
    }
    return out;
  }();
  return all;
}

// Same kind and the very same value: reals bit for bit (so -0.0 differs from 0.0).
bool identical(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::integer: return a.asInt() == b.asInt();
    case ValueKind::real: return std::bit_cast<std::uint64_t>(a.asReal()) == std::bit_cast<std::uint64_t>(b.asReal());
    case ValueKind::boolean: return a.asBool() == b.asBool();
    case ValueKind::text: return a.asText() == b.asText();
    case ValueKind::list:
    case ValueKind::tuple: {
      const auto& x = a.isList() ? a.asList().items : a.asTuple().items;
      const auto& y = b.isList() ? b.asList().items : b.asTuple().items;
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!identical(x[i], y[i])) return false;
      }
      return true;
    }
    default: return false;
  }
}

std::optional<std::int64_t> bound(const Value& v) {
  return v.isNothing() ? std::nullopt : std::optional<std::int64_t>(v.asInt());
}

Value compute(const Case& c) {
  const auto& a = c.args;
  const std::u16string op = asciiToUtf16(c.op);
  if (c.family == "arith") {
    if (c.op == "**") return _powValue(a[0], a[1]);
    return _arith(a[0], *arithOpFromText(op), a[1]);
  }
  if (c.family == "compare") return B(_compare(a[0], *compareOpFromText(op), a[1]));
  if (c.family == "slice") return _slice(a[0], bound(a[1]), bound(a[2]));
  if (c.family == "sorted") return _sortedList(a[0]);
  if (c.family == "minmax") {
    const bool maximum = c.op.starts_with("max");
    return c.op.ends_with("*") ? _minMaxArgs(a, maximum) : _minMax(a[0], maximum);
  }
  if (c.family == "sum") return _sum(a[0]);
  if (c.family == "method") return _callMethod(a[0], op, std::span<const Value>(a).subspan(1));
  ADD_FAILURE() << "unknown family " << c.family;
  return Value();
}

class AgreesWithPython : public ::testing::TestWithParam<const char*> {};

TEST_P(AgreesWithPython, OnEveryCaseOfTheFamily) {
  int checked = 0;
  for (const Case& c : cases()) {
    if (c.family != GetParam()) continue;
    ++checked;
    std::string args;
    for (const Value& v : c.args) args += repr(v) + "  ";
    const std::string got = outcome([&] { return compute(c); });
    EXPECT_TRUE(got == repr(c.expected) && identical(compute(c), c.expected))
        << c.op << "  " << args << "\n  ours:   " << got << "\n  python: " << repr(c.expected);
  }
  EXPECT_GT(checked, 40) << "the data file lost its " << GetParam() << " cases";
}

INSTANTIATE_TEST_SUITE_P(Families, AgreesWithPython,
                         ::testing::Values("arith", "compare", "slice", "sorted", "minmax", "sum", "method"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace trevalin::mini_python
