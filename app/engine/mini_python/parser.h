// The expression compiler: a recursive-descent parser that turns the tokens of one hole text
// into a tree of evaluator nodes.
//
// Levels, loosest first: ternary, or, and, not, comparison (never chained), additive,
// multiplicative, unary minus, power (right-associative, its exponent a unary), postfix
// (index, slice, method call), primary. Built-in functions are resolved here, by name, and
// their argument counts checked before anything runs. A parser serves one compilation; the
// tree it returns holds no pointer to the interpreter (the context comes at evaluation).
// Nesting is bounded (kMaxNesting) so no text can exhaust the stack, here or when evaluated.
// The types are ExprParser and CompiledPrintArgs, not _ExprParser and _CompiledPrintArgs like
// the interpreter's private helpers: an underscore before a capital letter is reserved in C++.
#pragma once

#include <cstddef>
#include <vector>

#include "app/engine/mini_python/builtins.h"
#include "app/engine/mini_python/evaluator.h"
#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/scopes.h"
#include "app/engine/mini_python/tokenizer.h"

namespace trevalin::mini_python {

// The compiled arguments of a print statement.
struct CompiledPrintArgs {
  std::vector<EvaluatorPtr> items;
  EvaluatorPtr sep;  // null when not given
  EvaluatorPtr end;  // null when not given
};

// What a compilation may settle once for the run that will evaluate the tree: each variable
// and called name as a symbol of that run's name table, and which called names can be world
// reporters at all. The default settles nothing: names are found by their text and every
// call asks the reporters first, which suits any EvalContext.
struct CompileEnvironment {
  NameTable* names = nullptr;
  // Whether a call of this name may be answered by a reporter; null: any name may.
  bool (*mayBeReporter)(std::u16string_view name) = nullptr;
};

class ExprParser {
 public:
  // Deepest nesting a hole text may have: brackets, prefixes and operator chains all count.
  static constexpr int kMaxNesting = limits::kMaxExpressionNesting;

  explicit ExprParser(std::vector<Tok> tokens, CompileEnvironment environment = {});

  // One expression covering every token.
  EvaluatorPtr parse();
  // One or more expressions separated by commas, covering every token.
  std::vector<EvaluatorPtr> parseCommaList();
  // Print items with the keywords sep= and end= among them.
  CompiledPrintArgs parsePrintArgs();

 private:
  EvaluatorPtr _ternary();
  EvaluatorPtr _or();
  EvaluatorPtr _and();
  EvaluatorPtr _not();
  EvaluatorPtr _comparison();
  EvaluatorPtr _additive();
  EvaluatorPtr _multiplicative();
  EvaluatorPtr _unary();
  EvaluatorPtr _power();
  EvaluatorPtr _postfix();
  EvaluatorPtr _primary();
  EvaluatorPtr _name(const Tok& name);
  EvaluatorPtr _parenthesised();
  EvaluatorPtr _bracketed();
  EvaluatorPtr _braced();
  void _parseDictEntry(std::vector<EvaluatorPtr>& keys, std::vector<EvaluatorPtr>& values);
  EvaluatorPtr _builtinCall(const BuiltinFunction& function);
  std::vector<EvaluatorPtr> _parseArgs();

  bool _atEnd() const { return pos >= tokens.size(); }
  bool _peekKind(TokKind kind) const;
  bool _peekOp(std::u16string_view op) const;
  bool _peekKeyword(std::u16string_view word) const;
  bool _peekKeywordAt() const;
  const char16_t* _peekPrintKeyword() const;
  const Tok& _advance();
  void _expect(TokKind kind, std::u16string_view messageWhenMissing);
  void _failLeftover() const;
  SymbolId _symbolOf(const std::u16string& name) const;

  // Refuses a node nested deeper than kMaxNesting.
  EvaluatorPtr _checked(EvaluatorPtr node) const;

  std::vector<Tok> tokens;
  CompileEnvironment environment_;
  std::size_t pos = 0;
  // Recursive descents under way; bounded by kMaxNesting so the parser's own stack is safe.
  int levels_ = 0;
  friend class NestingLevel;
};

}  // namespace trevalin::mini_python
