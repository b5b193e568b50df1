// Control flow, functions, expression statements and comments: the rows that decide what
// runs next.
#include <array>
#include <memory>
#include <utility>

#include "app/engine/mini_python/builtins.h"
#include "app/engine/mini_python/function_body.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value_memory.h"

namespace trevalin::mini_python {

namespace {

// Declared ahead so kControlRows can name them. Several helpers below tell rows apart by comparing
// these function addresses (runElif, runElse, runExcept).
Flow runIf(MiniPython& run, StatementSite& site);
// Does nothing when reached as an ordinary statement. An elif body runs only from ifChainAfter,
// which steps the list's index over the block.
Flow runElif(MiniPython&, StatementSite&) { return Flow::next; }  // not taken by a chain
Flow runElse(MiniPython&, StatementSite&) { return Flow::next; }  // not taken by a chain
Flow runForRange(MiniPython& run, StatementSite& site);
Flow runForIn(MiniPython& run, StatementSite& site);
Flow runWhile(MiniPython& run, StatementSite& site);
Flow runTry(MiniPython& run, StatementSite& site);
Flow runExcept(MiniPython&, StatementSite&) { return Flow::next; }  // not after a try
Flow runBreak(MiniPython&, StatementSite&) { return Flow::breakLoop; }
Flow runContinue(MiniPython&, StatementSite&) { return Flow::continueLoop; }
Flow runDef(MiniPython& run, StatementSite& site);
Flow runReturn(MiniPython& run, StatementSite& site);
Flow runExpression(MiniPython& run, StatementSite& site);
Flow runComment(MiniPython&, StatementSite&) { return Flow::next; }

// Templates match by exact text, so "{0}" catches only a block whose whole template is one hole.
// standard() registers this family first, so a template also listed by another family resolves to
// the row here.
constexpr std::array kControlRows = {
    StatementRow{"if {0}:", runIf},
    StatementRow{"elif {0}:", runElif},
    StatementRow{"else:", runElse},
    StatementRow{"for {0} in range({1}):", runForRange},
    StatementRow{"for {0} in {1}:", runForIn},
    StatementRow{"while {0}:", runWhile},
    StatementRow{"try:", runTry},
    StatementRow{"except {0}:", runExcept},
    StatementRow{"break", runBreak},
    StatementRow{"continue", runContinue},
    StatementRow{"def {0}({1}):", runDef},
    StatementRow{"return {0}", runReturn},
    StatementRow{"{0}", runExpression},
    StatementRow{"# {0}", runComment},
};

// The statement of the block after the running one when it has a row, else null.
[[gnu::always_inline]] inline Statement* statementAfter(MiniPython& run,
                                                       const StatementSite& site) {
  // The end of the list, an empty position, or a block no row knows all give null. Any of these
  // ends an if chain or leaves a try without a handler.
  const std::size_t next = site.index + 1;
  if (next >= site.list.size() || !site.list[next]) return nullptr;
  Statement& statement = run.statementAt(site.list, next, site.hints);
  return statement.row != nullptr ? &statement : nullptr;
}

// The statement of the block after the running one when its row is `fn`, else null.
Statement* nextIf(MiniPython& run, const StatementSite& site, StatementFn fn) {
  // The row is recognised by its function address, so a row is matched only if its function is
  // exactly `fn`.
  const std::size_t next = site.index + 1;
  if (next >= site.list.size() || !site.list[next]) return nullptr;
  Statement& statement = run.statementAt(site.list, next, site.hints);
  return statement.row != nullptr && statement.row->run == fn ? &statement : nullptr;
}

// The children of a statement's block, held for as long as they run.
BlockListPtr bodyOf(const Statement& statement) { return statement.block->children; }

// runIfChainAfter, inline in the if row itself.
[[gnu::always_inline]] inline Flow ifChainAfter(MiniPython& run, StatementSite& site,
                                                bool taken) {
  Statement& statement = site.statement;
  // In the same tree epoch and the same list, this if was already found with no elif or else after
  // it. The look-up of the next block is skipped.
  if (statement.aloneIn == run.treeEpoch() && statement.aloneInList == &site.list) {
    return Flow::next;
  }
  Statement* next = statementAfter(run, site);
  // Only the absence of a chain is cached. An if that has elif or else after it looks at its
  // followers on every run.
  if (next == nullptr || !continuesIfChain(next->row->run)) {
    statement.aloneIn = run.treeEpoch();
    statement.aloneInList = &site.list;
    return Flow::next;
  }
  // Each elif is stepped over, taken or not, so the list executor does not run it again. Once a
  // branch is taken, later conditions are not evaluated.
  while (next != nullptr && next->row->run == runElif) {
    ++site.index;
    if (!taken && run.evalHoleTruth(*next, 0)) {
      taken = true;
      const Flow flow = run._execBody(*next);
      if (flow != Flow::next) return flow;
    }
    next = statementAfter(run, site);
  }
  // The else is consumed even when an earlier branch ran. Its body runs only if none did.
  if (next != nullptr && next->row->run == runElse) {
    ++site.index;
    if (!taken) return run._execBody(*next);
  }
  return Flow::next;
}

// The chain is walked even when the if's own body ran, because the elif and else blocks after it
// must still be skipped. For example, with `if True:` followed by an elif, the index moves past
// the elif without evaluating its condition.
Flow runIf(MiniPython& run, StatementSite& site) {
  const bool taken = run.evalHoleTruth(site.statement, 0);
  if (taken) {
    const Flow flow = run._execBody(site.statement);
    if (flow != Flow::next) return flow;
  }
  return ifChainAfter(run, site, taken);
}

// The range is evaluated once before the first pass. A break stops the loop, a return passes up to
// the call, and a continue counts as an ordinary pass, followed by a tick.
Flow runForRange(MiniPython& run, StatementSite& site) {
  const SymbolId variable = run.holeSymbol(site.statement, 0);
  const ValueVector arguments = run.evalHoleList(site.statement, 1);
  const RangeSpec range = _rangeSpec(arguments);
  // The children list is held here, so it stays valid for the whole loop.
  const BlockListPtr body = bodyOf(site.statement);
  for (std::uint64_t position = 0; position < range.count; ++position) {
    run.assignSymbol(variable, Value::integer(range.at(position)));
    const Flow flow = run._runLoopBody(*body, &site.statement.bodyHints);
    if (flow == Flow::breakLoop) break;
    if (flow == Flow::returned) return flow;
    run._tick();
  }
  return Flow::next;
}

Flow runForIn(MiniPython& run, StatementSite& site) {
  // The targets are copied rather than referenced. The body may run this statement again and
  // refresh its hole, which resets the cached targets.
  const std::vector<SymbolId> targets = run.holeTargets(site.statement, 0);
  const Value iterable = run.evalHole(site.statement, 1);
  const std::shared_ptr<const ValueVector> items =
      _iterableItems(iterable, messages::kForPhrase);
  const std::size_t length = items->size();
  const BlockListPtr body = bodyOf(site.statement);
  for (std::size_t position = 0;; ++position) {
    // A list is walked in place: the body may change its items, but not its length.
    if (items->size() != length) {
      throw PyRuntimeError(std::u16string(messages::kListResizedInFor));
    }
    if (position >= length) break;
    const Value item = (*items)[position];
    run.assignUnpacked(targets, item);
    const Flow flow = run._runLoopBody(*body, &site.statement.bodyHints);
    if (flow == Flow::breakLoop) break;
    if (flow == Flow::returned) return flow;
    run._tick();
  }
  return Flow::next;
}

Flow runWhile(MiniPython& run, StatementSite& site) {
  const BlockListPtr body = bodyOf(site.statement);
  // The condition hole is re-read before every pass, so an edit to it applies at the next test.
  while (run.evalHoleTruth(site.statement, 0)) {
    const Flow flow = run._runLoopBody(*body, &site.statement.bodyHints);
    if (flow == Flow::breakLoop) break;
    if (flow == Flow::returned) return flow;
    run._tick();
  }
  return Flow::next;
}

Flow runTry(MiniPython& run, StatementSite& site) {
  // The error is kept aside so the search for a handler happens after the body, whether or not the
  // body failed.
  std::optional<PyRuntimeError> caught;
  Flow flow = Flow::next;
  try {
    flow = run._execBody(site.statement);
  } catch (const MemoryExhausted&) {
    throw;  // the run cannot go on: nothing it could do next would be given memory
  } catch (const PyRuntimeError& error) {
    caught = error;
  }
  // Only the block directly after the try counts as its handler.
  Statement* handler = nextIf(run, site, runExcept);
  if (handler == nullptr) {
    // With no handler, the caught error is thrown again.
    if (caught) throw *caught;
    return flow;
  }
  // The except block is stepped over even when nothing failed, so its body never runs as an
  // ordinary statement.
  ++site.index;
  if (!caught) return flow;
  // The error's message text is bound to the variable named in the except's hole 0.
  run.assignSymbol(run.holeSymbol(*handler, 0), Value::text(caught->message()));
  return run._execBody(*handler);
}

Flow runDef(MiniPython& run, StatementSite& site) {
  auto function = std::make_shared<PyFunction>();
  function->name = run.holeName(site.statement, 0);
  function->params = MiniPython::_parseParamNames(utf8ToUtf16(run.holeText(site.statement, 1)));
  // The body keeps the block's children and the run's serial. The parameter names are interned
  // once, here, rather than at each call.
  auto body = std::make_shared<FunctionBody>();
  body->blocks = bodyOf(site.statement);
  body->runSerial = run.runSerial();
  for (const std::u16string& param : function->params) body->paramSymbols.push_back(run.intern(param));
  body->paramCount = body->paramSymbols.size();
  function->body = std::move(body);
  run.assignSymbol(run.holeSymbol(site.statement, 0), Value::function(std::move(function)));
  return Flow::next;
}

Flow runReturn(MiniPython& run, StatementSite& site) {
  // The value is kept on the run. The returned flow then travels up through any enclosing loops,
  // each of which passes it on.
  run.setReturnValue(run.evalHole(site.statement, 0));
  return Flow::returned;
}

Flow runExpression(MiniPython& run, StatementSite& site) {
  // Evaluated for its effects only; any value it gives is not kept.
  run.evalHoleStatement(site.statement, 0);
  return Flow::next;
}

}  // namespace

// An out-of-line entry, so code in other files reaches the same chain logic.
Flow runIfChainAfter(MiniPython& run, StatementSite& site, bool taken) {
  return ifChainAfter(run, site, taken);
}

// Only returnValue and ifAlone are given here; every other function, elif and else included, gets
// none.
InlineForm inlineFormOf(StatementFn run) noexcept {
  if (run == runReturn) return InlineForm::returnValue;
  if (run == runIf) return InlineForm::ifAlone;
  return InlineForm::none;
}

bool continuesIfChain(StatementFn run) noexcept { return run == runElif || run == runElse; }

std::span<const StatementRow> controlStatementRows() { return kControlRows; }

}  // namespace trevalin::mini_python
