// The kinds of evaluator nodes the parser builds, one factory per kind.
//
// Each factory takes its children already compiled; constants are converted here, once.
// Containers (lists, tuples, dictionaries, comprehensions) are built anew on every
// evaluation, so two evaluations never share a mutable value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/engine/mini_python/builtins.h"
#include "app/engine/mini_python/evaluator.h"
#include "app/engine/mini_python/scopes.h"

namespace trevalin::mini_python::nodes {

EvaluatorPtr constantInt(std::int64_t value);
EvaluatorPtr constantReal(double value);
EvaluatorPtr constantText(std::u16string value);
EvaluatorPtr constantBool(bool value);

// `symbol` (here and below): the name's symbol in the run the tree is compiled for, or
// kNoSymbol (CompileEnvironment).

// A variable read: NameError when unbound.
EvaluatorPtr variable(std::u16string name, SymbolId symbol = kNoSymbol);
// pi and e: the variable of that name when one exists, else the constant.
EvaluatorPtr mathConstant(std::u16string name, SymbolId symbol, double fallback);

EvaluatorPtr listDisplay(std::vector<EvaluatorPtr> items);
EvaluatorPtr tupleDisplay(std::vector<EvaluatorPtr> items);
// keys[i] pairs with values[i]; each key is evaluated before its value.
EvaluatorPtr dictDisplay(std::vector<EvaluatorPtr> keys, std::vector<EvaluatorPtr> values);
// [element for variable in iterable if filter]; filter may be null. The loop variable is
// assigned in the running scope and keeps the last item.
EvaluatorPtr comprehension(EvaluatorPtr element, std::u16string variable, SymbolId symbol,
                           EvaluatorPtr iterable, EvaluatorPtr filter);

EvaluatorPtr ternary(EvaluatorPtr value, EvaluatorPtr condition, EvaluatorPtr alternative);
EvaluatorPtr logicalOr(EvaluatorPtr left, EvaluatorPtr right);
EvaluatorPtr logicalAnd(EvaluatorPtr left, EvaluatorPtr right);
EvaluatorPtr logicalNot(EvaluatorPtr operand);

// op is one of "==", "!=", "<", ">", "<=", ">=".
EvaluatorPtr comparison(std::u16string_view op, EvaluatorPtr left, EvaluatorPtr right);
EvaluatorPtr membership(EvaluatorPtr needle, EvaluatorPtr container, bool negated);
// op is "+" or "-" / "*", "/", "//" or "%".
EvaluatorPtr addSub(std::u16string_view op, EvaluatorPtr left, EvaluatorPtr right);
EvaluatorPtr mulDivMod(std::u16string_view op, EvaluatorPtr left, EvaluatorPtr right);
EvaluatorPtr negate(EvaluatorPtr operand);
EvaluatorPtr power(EvaluatorPtr base, EvaluatorPtr exponent);

EvaluatorPtr index(EvaluatorPtr object, EvaluatorPtr position);
// start and end may be null (absent bounds).
EvaluatorPtr slice(EvaluatorPtr object, EvaluatorPtr start, EvaluatorPtr end);
EvaluatorPtr methodCall(EvaluatorPtr receiver, std::u16string name,
                        std::vector<EvaluatorPtr> args);

// A built-in resolved while compiling; the argument count is already checked.
EvaluatorPtr builtinCall(const BuiltinFunction& function, std::vector<EvaluatorPtr> args);
// A call of any other name: a reporter when the interpreter has one of that name, else the
// user's function. `mayBeReporter` false: the compiler knows no reporter has the name, so the
// reporters are not asked.
EvaluatorPtr userCall(std::u16string name, SymbolId symbol, bool mayBeReporter,
                      std::vector<EvaluatorPtr> args);

}  // namespace trevalin::mini_python::nodes
