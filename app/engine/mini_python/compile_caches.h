// The compiled hole texts of one run: three caches keyed by the exact hole text.
//
// A hole text is tokenized and parsed the first time it is evaluated and then only run. A
// text that fails to compile is not stored, so it fails again, with the same message, every
// time the program reaches it. The caches belong to one interpreter and so to one run; the
// compiled trees hold no pointer to it (the EvalContext comes with each evaluation).
// Compiled forms never move once stored: a nested evaluation (a lambda body) may add texts
// while an outer one runs.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/engine/mini_python/evaluator.h"
#include "app/engine/mini_python/parser.h"

namespace trevalin::mini_python {

class EvalContext;

// The evaluated arguments of a print statement; sep and end absent when not written.
struct PrintArgs {
  ValueVector values;
  std::optional<Value> sep;
  std::optional<Value> end;
};

// Compiling without a cache. Each throws PyRuntimeError for a text that does not compile;
// an empty text (or blanks only) is "Error de sintaxis: falta un valor en un hueco." for the
// first two and print arguments without items for the third.
EvaluatorPtr compileExpression(std::u16string_view text, CompileEnvironment environment = {});
std::vector<EvaluatorPtr> compileArgList(std::u16string_view text,
                                         CompileEnvironment environment = {});
CompiledPrintArgs compilePrintArgs(std::u16string_view text, CompileEnvironment environment = {});

class CompileCaches {
 public:
  // Every text is compiled in `environment`: its trees are then only for the run whose
  // name table it names.
  explicit CompileCaches(CompileEnvironment environment = {}) : environment_(environment) {}

  // The compiled form of a hole text (UTF-8, as the program's blocks render it), compiled
  // on the first request.
  const Evaluator& expression(std::string_view holeText);
  const std::vector<EvaluatorPtr>& argList(std::string_view holeText);
  const CompiledPrintArgs& printArgs(std::string_view holeText);

  // `_eval`: the value of an expression hole.
  Value eval(std::string_view holeText, EvalContext& context);
  // The same for a text held as UTF-16 (a lambda's body).
  Value eval(std::u16string_view text, EvalContext& context);
  // The expression of an expression statement, whose value is dropped: when the whole
  // expression is a user call, that function may end without return.
  Value evalStatement(std::string_view holeText, EvalContext& context);
  // `_evalArgList`: the values of a comma-separated list, in order.
  ValueVector evalArgList(std::string_view holeText, EvalContext& context);
  // `_evalPrintArgs`: the items in order, then sep, then end.
  PrintArgs evalPrintArgs(std::string_view holeText, EvalContext& context);

  // Distinct texts stored so far, over the three caches.
  std::size_t size() const noexcept {
    return exprCache.size() + argListCache.size() + printArgsCache.size();
  }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  template <typename Compiled>
  using Cache = std::unordered_map<std::string, Compiled, TextHash, std::equal_to<>>;

  CompileEnvironment environment_;
  Cache<EvaluatorPtr> exprCache;
  Cache<std::vector<EvaluatorPtr>> argListCache;
  Cache<CompiledPrintArgs> printArgsCache;
};

}  // namespace trevalin::mini_python
