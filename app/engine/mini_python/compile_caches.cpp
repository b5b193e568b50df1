/*
 * Turns hole texts into evaluator trees and runs them. compileExpression and compileArgList refuse
 * a text with no tokens; compilePrintArgs accepts one, so a print with no items compiles.
 * CompileCaches looks each text up by its UTF-8 form and converts it to UTF-16 only on a miss, to
 * compile it in the environment it holds. The eval methods then run the cached trees in source
 * order.
 */
#include "app/engine/mini_python/compile_caches.h"

#include <utility>

#include "app/engine/mini_python/eval_context.h"
#include "app/engine/mini_python/syntax_error.h"
#include "app/engine/mini_python/syntax_messages.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/tokenizer.h"

namespace trevalin::mini_python {
namespace {

std::vector<Tok> tokensOfHole(std::u16string_view text) {
  std::vector<Tok> tokens = _tokenize(text);
  // An empty or all-blank hole yields no tokens and is refused here, before the parser sees it.
  if (tokens.empty()) throwSyntaxError(messages::kEmptyHole);
  return tokens;
}

// Finds the compiled form of `holeText` or compiles and stores it; a failed compilation
// throws before anything is stored.
template <typename Cache, typename Compile>
const typename Cache::mapped_type& findOrCompile(Cache& cache, std::string_view holeText,
                                                 Compile compile,
                                                 const CompileEnvironment& environment) {
  // The transparent TextHash and equal_to<> let a string_view be looked up without building a
  // std::string. Only a miss allocates a key.
  if (auto found = cache.find(holeText); found != cache.end()) return found->second;
  auto compiled = compile(utf8ToUtf16(holeText), environment);
  // The entry is stored only after compile returns, so a throwing compile leaves the cache
  // unchanged. unordered_map nodes do not move on rehash, so returned references stay valid while
  // nested evaluations add texts.
  return cache.emplace(std::string(holeText), std::move(compiled)).first->second;
}

}  // namespace

EvaluatorPtr compileExpression(std::u16string_view text, CompileEnvironment environment) {
  return ExprParser(tokensOfHole(text), environment).parse();
}

std::vector<EvaluatorPtr> compileArgList(std::u16string_view text,
                                         CompileEnvironment environment) {
  return ExprParser(tokensOfHole(text), environment).parseCommaList();
}

CompiledPrintArgs compilePrintArgs(std::u16string_view text, CompileEnvironment environment) {
  return ExprParser(_tokenize(text), environment).parsePrintArgs();
}

const Evaluator& CompileCaches::expression(std::string_view holeText) {
  return *findOrCompile(exprCache, holeText, compileExpression, environment_);
}

const std::vector<EvaluatorPtr>& CompileCaches::argList(std::string_view holeText) {
  return findOrCompile(argListCache, holeText, compileArgList, environment_);
}

const CompiledPrintArgs& CompileCaches::printArgs(std::string_view holeText) {
  return findOrCompile(printArgsCache, holeText, compilePrintArgs, environment_);
}

Value CompileCaches::eval(std::string_view holeText, EvalContext& context) {
  return expression(holeText).eval(context);
}

Value CompileCaches::eval(std::u16string_view text, EvalContext& context) {
  // A UTF-16 text is converted to UTF-8 on every call, so it shares a cache entry with the same
  // text written in a block.
  return eval(utf16ToUtf8(text), context);
}

Value CompileCaches::evalStatement(std::string_view holeText, EvalContext& context) {
  return expression(holeText).evalAsStatement(context);
}

ValueVector CompileCaches::evalArgList(std::string_view holeText, EvalContext& context) {
  const std::vector<EvaluatorPtr>& items = argList(holeText);
  ValueVector values;
  values.reserve(items.size());
  for (const EvaluatorPtr& item : items) values.push_back(item->eval(context));
  return values;
}

PrintArgs CompileCaches::evalPrintArgs(std::string_view holeText, EvalContext& context) {
  const CompiledPrintArgs& compiled = printArgs(holeText);
  PrintArgs args;
  args.values.reserve(compiled.items.size());
  // The items are evaluated first, then sep, then end, so their side effects happen in that order.
  for (const EvaluatorPtr& item : compiled.items) args.values.push_back(item->eval(context));
  if (compiled.sep) args.sep = compiled.sep->eval(context);
  if (compiled.end) args.end = compiled.end->eval(context);
  return args;
}

}  // namespace trevalin::mini_python
