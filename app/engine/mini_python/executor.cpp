// The statement executor: statement lists, holes, variables and calls.
#include <cstdint>
#include <cstring>
#include <utility>

#include "app/engine/mini_python/function_body.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/statement_table.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {

namespace {

// Pops the call's scope however the call ends.
class CallScope {
 public:
  explicit CallScope(ScopeStack& scopes) : scopes_(scopes), mark_(scopes.push()) {}
  // A scope pushed already, with the mark push() gave.
  CallScope(ScopeStack& scopes, std::size_t mark) : scopes_(scopes), mark_(mark) {}
  ~CallScope() { scopes_.pop(mark_); }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  ScopeStack& scopes_;
  std::size_t mark_;
};

Flow failWithoutRow(const Statement& statement) {
  throw PyRuntimeError(formatMessage(messages::kUnknownBlock,
                                     {utf8ToUtf16(statement.block->def->templateText)}));
}

}  // namespace

// --- statement lists --------------------------------------------------------------------

// While the tree epoch is the one the steps were checked in, nothing can have changed the
// list, its blocks or their holes: every step, its row and an inline form's compiled hole
// are what finding them afresh would give. After any statement (or tick) that ended the
// epoch, the rest goes by position, each block checked again, as the workspace may have
// edited the list meanwhile, and the steps are not read again: a nested run of the same
// list in a later epoch checks them again in place.
// The row of a step, called; a row that took the blocks after it (an if chain, a try) moves
// the position, and the step with it, past them.
[[gnu::always_inline]] inline Flow MiniPython::callRow(const BlockList& blocks,
                                                       StatementHints& hints, const Step*& step,
                                                       std::size_t& index,
                                                       Statement& statement) {
  std::size_t at = index;
  StatementSite site{statement, blocks, at, &hints};
  const Flow flow = step->run != nullptr ? step->run(*this, site) : failWithoutRow(statement);
  if (at != index) [[unlikely]] {
    step += at - index;
    index = at;
  }
  return flow;
}

template <bool OwnBody>
[[gnu::always_inline]] inline Flow MiniPython::runStepsHere(const BlockList& blocks,
                                                            StatementHints& hints) {
  if (hints.epoch != treeEpoch_ || hints.list != &blocks) [[unlikely]] checkSteps(blocks, hints);
  const std::uint64_t epoch = treeEpoch_;
  // Read once: while the epoch lasts, nothing checks the steps again (checkSteps ends the
  // epoch when it takes them over for another list).
  const Step* const steps = hints.steps.data();
  const Step* const end = steps + hints.steps.size();
  // At every tick below the epoch is still `epoch`: each step that can end it (a row, a
  // condition, a body) is followed by a test of its own.
  // `index`: the position of `step` in the list.
  std::size_t index = 0;
  for (const Step* step = steps; step != end; ++step, ++index) {
    Statement* statement = step->statement;
    if (statement == nullptr) continue;
    currentStatement_ = statement;
    if (tickEndsEpoch(epoch)) [[unlikely]] {
      return runRowThenRest(blocks, &hints, index, *statement);
    }
    // Any other list than a call's own body is mostly rows to call: those first.
    if constexpr (!OwnBody) {
      if (step->form == InlineForm::none) [[likely]] {
        const Flow flow = callRow(blocks, hints, step, index, *statement);
        if (flow != Flow::next) [[unlikely]] return flow;
        if (treeEpoch_ != epoch) [[unlikely]] return execFrom(blocks, &hints, index + 1);
        continue;
      }
    }
    switch (step->form) {
      case InlineForm::returnValue: return returnWith<OwnBody>(step->expression);
      case InlineForm::ifAlone: {
        const bool taken = step->expression->truth(*this);
        if (taken) {
          const Flow flow = _execBody(*statement);
          if (flow != Flow::next) return flow;
        }
        // An elif or else may have been placed after it meanwhile.
        if (treeEpoch_ != epoch) [[unlikely]] {
          return ifChainThenRest(blocks, hints, index, *statement, taken);
        }
        continue;
      }
      case InlineForm::ifReturn: {
        if (!step->expression->truth(*this)) {
          if (treeEpoch_ != epoch) [[unlikely]] {
            return ifChainThenRest(blocks, hints, index, *statement, false);
          }
          continue;
        }
        if (treeEpoch_ != epoch) [[unlikely]] {
          // The body as it is now, found afresh.
          const Flow flow = _execBody(*statement);
          if (flow != Flow::next) return flow;
          return ifChainThenRest(blocks, hints, index, *statement, true);
        }
        // The body's one statement, as running the body would: its tick, then its row.
        Statement* guard = step->guardReturn;
        const Evaluator* value = step->guardValue;
        currentStatement_ = guard;
        if (tickEndsEpoch(epoch)) [[unlikely]] {
          const Flow flow = runRowThenRest(*statement->body, &statement->bodyHints, 0, *guard);
          if (flow != Flow::next) return flow;
          return ifChainThenRest(blocks, hints, index, *statement, true);
        }
        return returnWith<OwnBody>(value);
      }
      case InlineForm::none: {
        const Flow flow = callRow(blocks, hints, step, index, *statement);
        if (flow != Flow::next) [[unlikely]] return flow;
        if (treeEpoch_ != epoch) [[unlikely]] return execFrom(blocks, &hints, index + 1);
        continue;
      }
    }
  }
  return Flow::next;
}

// Every list but a call's own body runs through here (_execList, in the header).
Flow MiniPython::runSteps(const BlockList& blocks, StatementHints& hints) {
  return runStepsHere<false>(blocks, hints);
}

Flow MiniPython::execFrom(const BlockList& blocks, StatementHints* hints, std::size_t index) {
  for (; index < blocks.size(); ++index) {
    Statement* hinted = hintAt(blocks, index, hints);
    if (hinted == nullptr) [[unlikely]] {
      if (!blocks[index]) continue;
      hinted = &statementMissed(blocks, index, hints);
    }
    Statement& statement = *hinted;
    currentStatement_ = &statement;
    _tick();
    StatementSite site{statement, blocks, index, hints};
    const Flow flow = statement.row ? statement.row->run(*this, site) : failWithoutRow(statement);
    if (flow != Flow::next) [[unlikely]] return flow;
  }
  return Flow::next;
}

Flow MiniPython::runRowThenRest(const BlockList& blocks, StatementHints* hints,
                                std::size_t index, Statement& statement) {
  StatementSite site{statement, blocks, index, hints};
  const Flow flow = statement.row ? statement.row->run(*this, site) : failWithoutRow(statement);
  if (flow != Flow::next) return flow;
  return execFrom(blocks, hints, index + 1);
}

Flow MiniPython::ifChainThenRest(const BlockList& blocks, StatementHints& hints,
                                 std::size_t index, Statement& statement, bool taken) {
  StatementSite site{statement, blocks, index, &hints};
  const Flow flow = runIfChainAfter(*this, site, taken);
  if (flow != Flow::next) return flow;
  return execFrom(blocks, &hints, index + 1);
}

void MiniPython::checkSteps(const BlockList& list, StatementHints& hints) {
  // Steps of another list in this same epoch (a body the workspace replaced, whose former
  // list still runs further up the stack): a run of the list they held must not go on
  // trusting them, so the epoch ends here.
  if (hints.list != &list && hints.epoch == treeEpoch_) treeMayHaveChanged();
  const std::size_t count = list.size();
  hints.steps.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    Step& step = hints.steps[i];
    const PlacedBlockPtr& block = list[i];
    if (!block) {
      step = Step{};
      continue;
    }
    if (step.statement == nullptr || step.statement->block != block) {
      step.statement = &statementFor(block);
    }
    step.run = step.statement->row != nullptr ? step.statement->row->run : nullptr;
    step.form = InlineForm::none;
    step.expression = nullptr;
    step.guardReturn = nullptr;
    step.guardValue = nullptr;
  }
  hints.list = &list;
  hints.epoch = treeEpoch_;
  for (std::size_t i = 0; i < count; ++i) {
    Step& step = hints.steps[i];
    const InlineForm form = inlineFormOf(step.run);
    if (form == InlineForm::none) continue;
    // Only a hole compiled already: compiling it (and failing) is for when the row runs.
    const Evaluator* expression = hole(*step.statement, 0).expression;
    if (expression == nullptr) continue;
    if (form == InlineForm::ifAlone) {
      const Step* after = i + 1 < count ? &hints.steps[i + 1] : nullptr;
      if (after != nullptr && after->statement != nullptr && continuesIfChain(after->run)) continue;
      step.statement->aloneIn = treeEpoch_;
      step.statement->aloneInList = &list;
      if (Statement* guard = guardReturnOf(*step.statement)) {
        step.form = InlineForm::ifReturn;
        step.expression = expression;
        step.guardReturn = guard;
        step.guardValue = hole(*guard, 0).expression;
        continue;
      }
    }
    step.form = form;
    step.expression = expression;
  }
}

Statement* MiniPython::guardReturnOf(Statement& statement) {
  // The body _execBody would run now, unchanged since it last ran, of one block.
  const BlockListPtr& body = statement.block->children;
  if (!body || body != statement.body || body->size() != 1 || !(*body)[0]) return nullptr;
  Statement* hinted = hintAt(*body, 0, &statement.bodyHints);
  Statement& only = hinted != nullptr ? *hinted : statementFor((*body)[0]);
  if (only.row == nullptr || inlineFormOf(only.row->run) != InlineForm::returnValue) return nullptr;
  return hole(only, 0).expression != nullptr ? &only : nullptr;
}

Flow MiniPython::_runLoopBody(const BlockList& blocks, StatementHints* hints) {
  // The one place a break or continue that left a call becomes a status again: the loop it
  // was meant for is the innermost one running.
  try {
    return _execList(blocks, hints);
  } catch (const LoopSignal& signal) {
    return signal.flow;
  }
}

Flow MiniPython::_execBody(Statement& statement) {
  const BlockListPtr& now = statement.block->children;
  if (now != statement.body) [[unlikely]] {
    // Kept: a run of the former list may be under way in a caller of this one.
    if (statement.body) statement.formerBodies.push_back(std::move(statement.body));
    statement.body = now;
  }
  if (!statement.body) return Flow::next;
  return _execList(*statement.body, &statement.bodyHints);
}

Statement& MiniPython::statementMissed(const BlockList& list, std::size_t index,
                                       StatementHints* hints) {
  Statement& statement = statementFor(list[index]);
  // Kept as a hint for the list the steps are of. (Steps checked in this epoch do not miss:
  // these are older, and are checked again before they are run as steps.)
  if (hints != nullptr && hints->list == &list) {
    if (hints->steps.size() < list.size()) hints->steps.resize(list.size());
    hints->steps[index] = Step{&statement, statement.row ? statement.row->run : nullptr};
  }
  return statement;
}

Statement& MiniPython::statementFor(const PlacedBlockPtr& block) {
  if (Statement* found = statements_->find(block.get())) [[likely]] return *found;
  Statement statement;
  statement.block = block;
  statement.row = block->def ? dispatch_.find(block->def->templateText) : nullptr;
  statement.holes.resize(block->values.size());
  return statements_->add(std::move(statement));
}

// --- holes ------------------------------------------------------------------------------

namespace {

std::uint64_t word64(const char* at) noexcept {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
std::uint32_t word32(const char* at) noexcept {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Equal texts, compared a word at a time: hole texts are short, and calling memcmp costs
// more than the comparison itself.
bool sameText(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (word64(p + i) != word64(q + i)) return false;
    }
    return word64(p + n - 8) == word64(q + n - 8);
  }
  if (n >= 4) return word32(p) == word32(q) && word32(p + n - 4) == word32(q + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

}  // namespace

// Inline, and only the common cases: a hole already checked since the tree last may have
// changed, or a hole holding plain text that has not changed since it was last read.
// Anything else goes to holeChanged.
inline HoleCache& MiniPython::hole(Statement& statement, std::size_t k) {
  if (k < statement.holes.size()) [[likely]] {
    HoleCache& cache = statement.holes[k];
    if (cache.checkedIn == treeEpoch_) [[likely]] return cache;
    const std::vector<SlotValue>& values = statement.block->values;
    if (k < values.size()) [[likely]] {
      const auto* text = std::get_if<std::string>(&values[k]);
      if (text != nullptr && cache.seen && sameText(cache.text, *text)) {
        cache.checkedIn = treeEpoch_;
        return cache;
      }
    }
  }
  return holeChanged(statement, k);
}

HoleCache& MiniPython::holeChanged(Statement& statement, std::size_t k) {
  if (k >= statement.holes.size()) statement.holes.resize(k + 1);
  HoleCache& cache = statement.holes[k];
  cache.checkedIn = treeEpoch_;
  const PlacedBlock& block = *statement.block;
  std::string_view current;
  if (k < block.values.size()) {
    const SlotValue& value = block.values[k];
    if (const auto* text = std::get_if<std::string>(&value)) {
      current = *text;
    } else if (!std::holds_alternative<std::monostate>(value)) {
      renderScratch_ = block.renderedValue(k).value_or(std::string());
      current = renderScratch_;
    }
  }
  cache.refresh(current);
  return cache;
}

const std::string& MiniPython::holeText(Statement& statement, std::size_t k) {
  return hole(statement, k).text;
}

Value MiniPython::evalHoleAfresh(Statement& statement, std::size_t k) {
  return holeExpressionAfresh(statement, k).eval(*this);
}

const Evaluator& MiniPython::holeExpressionAfresh(Statement& statement, std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.expression) compileHole(cache);
  return *cache.expression;
}

Value MiniPython::evalHoleStatement(Statement& statement, std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.expression) compileHole(cache);
  return cache.expression->evalAsStatement(*this);
}

void MiniPython::compileHole(HoleCache& cache) {
  cache.expression = &caches_.expression(cache.text);
  // Steps are given their inline forms only for holes compiled when they are checked (a
  // hole that fails to compile must fail where its row runs): ending the epoch here has the
  // lists checked again, so that a run which never gives way still takes them.
  treeMayHaveChanged();
}

ValueVector MiniPython::evalHoleList(Statement& statement, std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.argList) cache.argList = &caches_.argList(cache.text);
  const std::vector<EvaluatorPtr>& items = *cache.argList;
  ValueVector values;
  values.reserve(items.size());
  for (const EvaluatorPtr& item : items) values.push_back(item->eval(*this));
  return values;
}

PrintArgs MiniPython::evalHolePrint(Statement& statement, std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.printArgs) cache.printArgs = &caches_.printArgs(cache.text);
  const CompiledPrintArgs& compiled = *cache.printArgs;
  PrintArgs args;
  args.values.reserve(compiled.items.size());
  for (const EvaluatorPtr& item : compiled.items) args.values.push_back(item->eval(*this));
  if (compiled.sep) args.sep = compiled.sep->eval(*this);
  if (compiled.end) args.end = compiled.end->eval(*this);
  return args;
}

Value MiniPython::evalHoleAsList(Statement& statement, std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.derived) cache.derived = &caches_.expression("[" + cache.text + "]");
  return cache.derived->eval(*this);
}

const std::u16string& MiniPython::holeName(Statement& statement, std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.name) cache.name = utf8ToUtf16(cache.text);
  return *cache.name;
}

SymbolId MiniPython::holeSymbolAfresh(Statement& statement, std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.symbol) {
    if (!cache.name) cache.name = utf8ToUtf16(cache.text);
    cache.symbol = names_.intern(*cache.name);
  }
  return *cache.symbol;
}

const std::vector<SymbolId>& MiniPython::holeTargetsAfresh(Statement& statement,
                                                            std::size_t k) {
  HoleCache& cache = hole(statement, k);
  if (!cache.targets) {
    std::vector<SymbolId> targets;
    for (const std::u16string& name : _parseParamNames(utf8ToUtf16(cache.text))) {
      targets.push_back(names_.intern(name));
    }
    cache.targets = std::move(targets);
  }
  return *cache.targets;
}

std::vector<std::u16string> MiniPython::_parseParamNames(std::u16string_view text) {
  std::vector<std::u16string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(u',', start);
    if (comma == std::u16string_view::npos) comma = text.size();
    std::u16string_view piece = text.substr(start, comma - start);
    while (!piece.empty() && (piece.front() == u' ' || piece.front() == u'\t')) {
      piece.remove_prefix(1);
    }
    while (!piece.empty() && (piece.back() == u' ' || piece.back() == u'\t')) {
      piece.remove_suffix(1);
    }
    if (!piece.empty()) names.emplace_back(piece);
    start = comma + 1;
  }
  return names;
}

// --- variables --------------------------------------------------------------------------

const Value* MiniPython::findVariable(const std::u16string& name) {
  const std::optional<SymbolId> symbol = names_.find(name);
  return symbol ? scopes_.find(*symbol) : nullptr;
}

void MiniPython::assign(const std::u16string& name, const Value& value) {
  scopes_.assign(names_.intern(name), value);
}


Value MiniPython::lookupSymbol(SymbolId symbol) {
  if (const Value* value = scopes_.find(symbol)) return *value;
  throw PyRuntimeError(nameErrorMessage(names_.name(symbol)));
}

void MiniPython::assignUnpacked(const std::vector<SymbolId>& targets, const Value& value) {
  if (targets.size() == 1) {
    scopes_.assign(targets[0], value);
    return;
  }
  const std::shared_ptr<const ValueVector> items = _asItemsList(value);
  const std::size_t found = items ? items->size() : 1;
  if (found != targets.size()) {
    throw PyRuntimeError(
        formatMessage(messages::kUnpackCount, {countText(targets.size()), countText(found)}));
  }
  // Copied first: assigning may drop the last reference to the value's list.
  const ValueVector values = *items;
  for (std::size_t i = 0; i < targets.size(); ++i) scopes_.assign(targets[i], values[i]);
}

bool MiniPython::appendToOwnText(SymbolId symbol, const Value& addition) {
  Value* binding = scopes_.innermostBinding(symbol);
  if (binding == nullptr || !binding->isText() || !addition.isText()) return false;
  const std::shared_ptr<const std::u16string> text = binding->textPtr();
  // Held by the variable and by `text` only: nobody else can see the change. Texts are
  // made as mutable strings (Value::text) and shared as const.
  if (text.use_count() != 2) return false;
  appendToUnsharedText(*binding, addition.asText());
  return true;
}

Value MiniPython::_turtleReporter(const std::u16string& name, std::span<const Value> args) {
  const ReporterFn reporters = dispatch_.reporters();
  return reporters ? reporters(*this, name, args) : Value();
}

// --- calls ------------------------------------------------------------------------------

Value MiniPython::callFunction(const std::u16string& name, std::span<const Value> args,
                               bool resultMayBeDiscarded) {
  return callResolved(kNoSymbol, name, args, resultMayBeDiscarded);
}

Value MiniPython::callResolved(SymbolId symbol, const std::u16string& name,
                               std::span<const Value> args, bool resultMayBeDiscarded) {
  // The symbols of this run's trees index its own scope stack.
  const Value* found = symbol != kNoSymbol ? scopes_.find(symbol) : findVariable(name);
  if (found != nullptr && found->isFunction()) [[likely]] {
    // No copy of the value: everything the call assigns goes to its own scope or deeper
    // ones, so the binding found here is only ever covered (and kept in the scope stack)
    // until the call's scope is popped, never overwritten while the function runs.
    const FunctionBody* body = found->asFunction().body.get();
    if (body != nullptr && body->runSerial == runSerial_ && body->blocks != nullptr &&
        args.size() == body->paramCount && scopes_.scopeCount() < kMaxScopes)
        [[likely]] {
      return callOwnFunction(*body, args, name, resultMayBeDiscarded);
    }
  }
  return callAnyOther(found, name, args, resultMayBeDiscarded);
}

// A function this run made, with a body, called with as many arguments as it has
// parameters and below the depth limit: what invokeFunction does in that case.
[[gnu::always_inline]] inline Value MiniPython::callOwnFunction(const FunctionBody& body,
                                                                std::span<const Value> args,
                                                                const std::u16string& name,
                                                                bool resultMayBeDiscarded) {
  const SymbolId* params = body.paramSymbols.data();
  const CallScope scope(scopes_, body.paramCount == 1
                                     ? scopes_.pushCall(params[0], args[0])
                                     : scopes_.pushCall({params, body.paramCount}, args.data()));
  _tick();
  const Flow flow = runStepsHere<true>(*body.blocks, body.hints);
  if (flow == Flow::returned) [[likely]] {
    // A return the body's own steps reached: its value is made here, straight into the
    // call's result, still inside the call's scope and right after the return's tick, as
    // the step would have made it (nothing runs in between).
    if (const Evaluator* pending = pendingReturn_) {
      pendingReturn_ = nullptr;
      return pending->eval(*this);
    }
    return std::move(returnValue_);
  }
  return endWithoutReturn(flow, name, resultMayBeDiscarded);
}

Value MiniPython::endWithoutReturn(Flow flow, std::u16string_view displayName,
                                   bool resultMayBeDiscarded) {
  switch (flow) {
    case Flow::returned: return std::move(returnValue_);
    case Flow::breakLoop:
    case Flow::continueLoop: throw LoopSignal{flow};
    case Flow::next: break;
  }
  if (resultMayBeDiscarded) return Value();
  throw PyRuntimeError(formatMessage(messages::kNoReturnValue, {displayName}));
}

Value MiniPython::callAnyOther(const Value* found, const std::u16string& name,
                               std::span<const Value> args, bool resultMayBeDiscarded) {
  if (found == nullptr) throw PyRuntimeError(nameErrorMessage(name));
  if (found->isFunction()) {
    return invokeFunction(found->asFunction(), args, name, resultMayBeDiscarded);
  }
  // A copy: a lambda's call is made through the value.
  const Value function = *found;
  return _invoke(function, args, name, resultMayBeDiscarded);
}

Value MiniPython::invokeValue(const Value& function, std::span<const Value> args) {
  const Value held = function;
  const std::u16string_view display =
      held.isFunction() ? std::u16string_view(held.asFunction().name) : messages::kAnyFunction;
  return _invoke(held, args, display, false);
}

Value MiniPython::_invoke(const Value& function, std::span<const Value> args,
                          std::u16string_view displayName, bool resultMayBeDiscarded) {
  if (function.isFunction()) [[likely]] {
    return invokeFunction(function.asFunction(), args, displayName, resultMayBeDiscarded);
  }
  if (!function.isLambda()) {
    throw PyRuntimeError(formatMessage(messages::kNotCallable, {displayName}));
  }
  checkCall(function.asLambda().params.size(), args.size(), displayName);
  LambdaMemo& memo = lambdaMemo(function);
  CallScope scope(scopes_);
  bindParams(memo.params, args);
  _tick();
  // Compiled at its first call, after the tick; a body that does not compile is not kept
  // and fails again at every call.
  if (memo.body == nullptr) memo.body = &caches_.expression(utf16ToUtf8(function.asLambda().body));
  const Evaluator* body = memo.body;
  return body->eval(*this);
}

void MiniPython::refuseCall(std::size_t paramCount, std::size_t argCount,
                            std::u16string_view displayName) const {
  if (argCount != paramCount) {
    throw PyRuntimeError(formatMessage(messages::kArgumentCount,
                                       {displayName, countText(paramCount), countText(argCount)}));
  }
  throw PyRuntimeError(formatMessage(messages::kRecursion, {displayName}));
}

Value MiniPython::invokeFunction(const PyFunction& callee, std::span<const Value> args,
                                std::u16string_view displayName, bool resultMayBeDiscarded) {
  checkCall(callee.params.size(), args.size(), displayName);
  const FunctionBody* body = callee.body.get();
  // The symbols and hints of a function made by this run.
  const bool ours = body != nullptr && body->runSerial == runSerial_;
  CallScope scope(scopes_);
  if (ours) [[likely]] {
    bindParams(body->paramSymbols, args);
  } else {
    for (std::size_t i = 0; i < args.size(); ++i) {
      scopes_.assign(names_.intern(callee.params[i]), args[i]);
    }
  }
  _tick();
  Flow flow = Flow::next;
  // The list needs no holding of its own: the caller holds the function value, whose body
  // never changes.
  if (body != nullptr && body->blocks) {
    flow = _execList(*body->blocks, ours ? &body->hints : nullptr);
  }
  return endWithoutReturn(flow, displayName, resultMayBeDiscarded);
}

MiniPython::LambdaMemo& MiniPython::lambdaMemo(const Value& lambda) {
  const PyLambda* key = &lambda.asLambda();
  for (LambdaMemo& memo : lambdaMemos_) {
    if (memo.lambda.get() == key) return memo;
  }
  LambdaMemo memo;
  memo.lambda = lambda.lambdaPtr();
  for (const std::u16string& param : key->params) memo.params.push_back(names_.intern(param));
  constexpr std::size_t kMemos = 8;
  if (lambdaMemos_.size() < kMemos) {
    lambdaMemos_.push_back(std::move(memo));
    return lambdaMemos_.back();
  }
  LambdaMemo& slot = lambdaMemos_[nextLambdaMemo_];
  nextLambdaMemo_ = (nextLambdaMemo_ + 1) % kMemos;
  slot = std::move(memo);
  return slot;
}

}  // namespace trevalin::mini_python
