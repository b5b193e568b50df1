// Console and variables: print, input, function values, assignment, augmented assignment,
// the list statements and index assignment.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "app/engine/mini_python/builtins.h"
#include "app/engine/mini_python/evaluator.h"
#include "app/engine/mini_python/long_work.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/number_reader.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {

namespace {

using namespace std::string_view_literals;

// --- print and input ----------------------------------------------------------------------

Flow runPrint(MiniPython& run, StatementSite& site) {
  const PrintArgs args = run.evalHolePrint(site.statement, 0);
  const std::u16string separator = args.sep ? pyStringify(*args.sep) : u" ";
  std::u16string text;
  for (std::size_t i = 0; i < args.values.size(); ++i) {
    if (i > 0) text += separator;
    text += pyStringify(args.values[i]);
  }
  text += args.end ? pyStringify(*args.end) : u"\n";
  run.output(text);
  return Flow::next;
}

std::u16string answerTo(MiniPython& run, Statement& statement, std::size_t promptHole) {
  const std::u16string prompt = pyStringify(run.evalHole(statement, promptHole));
  return run.awaitInput(prompt);
}

Flow runInput(MiniPython& run, StatementSite& site) {
  answerTo(run, site.statement, 0);
  return Flow::next;
}

Flow runAssignInput(MiniPython& run, StatementSite& site) {
  const std::u16string answer = answerTo(run, site.statement, 1);
  run.assignSymbol(run.holeSymbol(site.statement, 0), Value::text(answer));
  return Flow::next;
}

Flow runAssignIntInput(MiniPython& run, StatementSite& site) {
  const std::u16string answer = answerTo(run, site.statement, 1);
  const std::optional<std::int64_t> number = readIntText(answer);
  if (!number) throw PyRuntimeError(formatMessage(messages::kNotAnInteger, {answer}));
  run.assignSymbol(run.holeSymbol(site.statement, 0), Value::integer(*number));
  return Flow::next;
}

Flow runAssignFloatInput(MiniPython& run, StatementSite& site) {
  const std::u16string answer = answerTo(run, site.statement, 1);
  const std::optional<double> number = readRealText(answer);
  if (!number) throw PyRuntimeError(formatMessage(messages::kNotAReal, {answer}));
  run.assignSymbol(run.holeSymbol(site.statement, 0), Value::real(*number));
  return Flow::next;
}

// --- function values and displays -----------------------------------------------------------

Flow runLambda(MiniPython& run, StatementSite& site) {
  auto lambda = std::make_shared<PyLambda>();
  lambda->params = MiniPython::_parseParamNames(utf8ToUtf16(run.holeText(site.statement, 1)));
  lambda->body = utf8ToUtf16(run.holeText(site.statement, 2));
  run.assignSymbol(run.holeSymbol(site.statement, 0), Value::lambda(std::move(lambda)));
  return Flow::next;
}

Flow runMap(MiniPython& run, StatementSite& site) {
  const Value function = run.evalHole(site.statement, 1);
  const Value items = run.evalHole(site.statement, 2);
  run.assignSymbol(run.holeSymbol(site.statement, 0), _mapValues(run, function, items));
  return Flow::next;
}

Flow runFilter(MiniPython& run, StatementSite& site) {
  const Value function = run.evalHole(site.statement, 1);
  const Value items = run.evalHole(site.statement, 2);
  run.assignSymbol(run.holeSymbol(site.statement, 0), _filterValues(run, function, items));
  return Flow::next;
}

Flow runListDisplay(MiniPython& run, StatementSite& site) {
  run.assignSymbol(run.holeSymbol(site.statement, 0), run.evalHoleAsList(site.statement, 1));
  return Flow::next;
}

// --- assignment -----------------------------------------------------------------------------

Flow runAssign(MiniPython& run, StatementSite& site) {
  const std::vector<SymbolId>& cached = run.holeTargets(site.statement, 0);
  if (cached.size() == 1) {
    // Taken before the value is evaluated: the evaluation may run this very statement again
    // (a recursive call) and find its hole edited.
    const SymbolId target = cached[0];
    run.assignSymbol(target, run.evalHole(site.statement, 1));
    return Flow::next;
  }
  const std::vector<SymbolId> targets = cached;
  // Every value is known before the first is assigned: "a, b = b, a" swaps.
  const ValueVector values = run.evalHoleList(site.statement, 1);
  if (values.size() == 1) {
    run.assignUnpacked(targets, values[0]);
    return Flow::next;
  }
  if (values.size() != targets.size()) {
    throw PyRuntimeError(
        formatMessage(messages::kUnpackCount, {countText(targets.size()), countText(values.size())}));
  }
  for (std::size_t i = 0; i < targets.size(); ++i) run.assignSymbol(targets[i], values[i]);
  return Flow::next;
}

// "{0} += {1}" and its siblings: the variable first (a NameError when unbound), then the
// value.
template <ArithOp op>
[[gnu::noinline]] Flow runAugmentedGeneral(MiniPython& run, StatementSite& site,
                                           SymbolId target) {
  if (run.findSymbolValue(target) != nullptr) [[likely]] {
    const Evaluator& expression = run.holeExpression(site.statement, 1);
    // A value that cannot rebind anything leaves the variable where it was: it is read in
    // place, not copied, and a text the variable alone holds grows where it is.
    if (expression.readOnly()) {
      const Value value = expression.eval(run);
      const Value* old = run.findSymbolValue(target);
      if (Value* own = run.ownBinding(target); own == old) {
        // The running scope's own variable: two ints, or a text it alone holds, change in
        // place.
        if (own->isInt() && value.isInt()) {
          if (const auto result = _intArithFast(op, own->asInt(), value.asInt())) {
            *own = Value::integer(*result);
            return Flow::next;
          }
        }
        if constexpr (op == ArithOp::add) {
          if (own->isText() && value.isText() && own->shareCount() == 1) {
            appendToUnsharedText(*own, value.asText());
            return Flow::next;
          }
        }
      }
      run.assignSymbol(target, _arithStep(*old, op, value));
      return Flow::next;
    }
  }
  Value old = run.lookupSymbol(target);
  const Value value = run.evalHole(site.statement, 1);
  if constexpr (op == ArithOp::add) {
    // Building a text piece by piece stays linear.
    if (old.isText() && value.isText()) {
      old = Value();
      if (run.appendToOwnText(target, value)) return Flow::next;
      old = run.lookupSymbol(target);
    }
  }
  run.assignSymbol(target, _arithStep(old, op, value));
  return Flow::next;
}

// The common cases first, small enough to stay cheap: an int of the running scope's own, or a
// text it alone holds growing by +=, and a value that cannot rebind it (a constant, a
// variable, arithmetic, str(...)) change in place; `own` stays valid across the evaluation.
template <ArithOp op>
Flow runAugmented(MiniPython& run, StatementSite& site) {
  const SymbolId target = run.holeSymbol(site.statement, 0);
  Value* own = run.ownBinding(target);
  if (own != nullptr && own->isInt()) [[likely]] {
    const Evaluator& expression = run.holeExpression(site.statement, 1);
    if (expression.readOnly()) [[likely]] {
      const Value value = expression.eval(run);
      if (value.isInt()) [[likely]] {
        if (const auto result = _intArithFast(op, own->asInt(), value.asInt())) {
          *own = Value::integer(*result);
          return Flow::next;
        }
      }
      run.assignSymbol(target, _arithStep(*own, op, value));
      return Flow::next;
    }
  } else if constexpr (op == ArithOp::add) {
    if (own != nullptr && own->isText()) {
      const Evaluator& expression = run.holeExpression(site.statement, 1);
      if (expression.readOnly()) [[likely]] {
        const Value value = expression.eval(run);
        if (value.isText() && own->shareCount() == 1) {
          appendToUnsharedText(*own, value.asText());
          return Flow::next;
        }
        run.assignSymbol(target, _arithStep(*own, op, value));
        return Flow::next;
      }
    }
  }
  return runAugmentedGeneral<op>(run, site, target);
}

// "{0} {1}= {2}": the value first, then the variable.
Flow runAugmentedAny(MiniPython& run, StatementSite& site) {
  const Value value = run.evalHole(site.statement, 2);
  const SymbolId target = run.holeSymbol(site.statement, 0);
  const Value old = run.lookupSymbol(target);
  const std::u16string& operatorText = run.holeName(site.statement, 1);
  const std::optional<ArithOp> op = arithOpFromText(operatorText);
  if (!op) throw PyRuntimeError(formatMessage(messages::kUnknownAugmentedOperator, {operatorText}));
  run.assignSymbol(target, _arithStep(old, *op, value));
  return Flow::next;
}

// --- list statements ------------------------------------------------------------------------

// The variable's value (held for the statement), which must be a list.
Value listNamed(MiniPython& run, Statement& statement, std::u16string_view method) {
  const Value value = run.lookupSymbol(run.holeSymbol(statement, 0));
  if (!value.isList()) {
    throw PyRuntimeError(formatMessage(
        messages::kNotAList, {run.holeName(statement, 0), _typeName(value), method}));
  }
  return value;
}

template <ListStatement kind>
Flow runListRow(MiniPython& run, StatementSite& site) {
  runListStatement(run, site.statement, kind, 1);
  return Flow::next;
}

// The list statement append, inline both in its own row and in runListStatement.
[[gnu::always_inline]] inline void appendStatement(MiniPython& run, Statement& statement,
                                                   std::size_t valueHole) {
  const Value* found = run.findSymbolValue(run.holeSymbol(statement, 0));
  if (found != nullptr && found->isList()) [[likely]] {
    const Evaluator& expression = run.holeExpression(statement, valueHole);
    // An item that cannot rebind the variable: the list is reached in place.
    if (expression.readOnly()) [[likely]] {
      Value item = expression.eval(run);
      registerBeforeHolding(*found, item);
      appendItem(found->asList().items, std::move(item));
      return;
    }
  }
  const Value held = listNamed(run, statement, u"append"sv);
  Value item = run.evalHole(statement, valueHole);
  registerBeforeHolding(held, item);
  appendItem(held.asList().items, std::move(item));
}

// "{0}.append({1})", without runListStatement's call and switch.
Flow runAppend(MiniPython& run, StatementSite& site) {
  appendStatement(run, site.statement, 1);
  return Flow::next;
}

Flow runInsert(MiniPython& run, StatementSite& site) {
  const Value held = listNamed(run, site.statement, u"insert"sv);
  PyList& list = held.asList();
  const Value position = run.evalHole(site.statement, 1);
  if (!position.isInt()) throw PyRuntimeError(std::u16string(messages::kInsertIndex));
  Value item = run.evalHole(site.statement, 2);
  // The length as it is now: the value's evaluation may have changed the list.
  const auto length = static_cast<std::int64_t>(list.items.size());
  std::int64_t at = position.asInt();
  if (at < 0) at = at < -length ? 0 : at + length;
  if (at > length) at = length;
  registerBeforeHolding(held, item);
  list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return Flow::next;
}

// --- index assignment -----------------------------------------------------------------------

// _setIndex, with a dictionary's key and a list's position inside it set here.
void setIndexInPlace(const Value& container, const Value& index, const Value& value) {
  if (container.isDict()) {
    registerBeforeHolding(container, index);
    registerBeforeHolding(container, value);
    container.asDict().set(index, value);
    return;
  }
  if (container.isList() && index.isInt()) {
    ValueVector& items = container.asList().items;
    if (static_cast<std::uint64_t>(index.asInt()) < items.size()) {
      registerBeforeHolding(container, value);
      items[static_cast<std::size_t>(index.asInt())] = value;
      return;
    }
  }
  _setIndex(container, index, value);
}

Flow runSetIndex(MiniPython& run, StatementSite& site) {
  const SymbolId target = run.holeSymbol(site.statement, 0);
  if (const Value* bound = run.findSymbolValue(target)) [[likely]] {
    const Evaluator& position = run.holeExpression(site.statement, 1);
    // A position that cannot rebind the variable leaves it where it was; so does a value
    // that cannot, and then the container is used where the variable holds it, not copied.
    if (position.readOnly()) [[likely]] {
      const Value index = position.eval(run);
      const Evaluator& item = run.holeExpression(site.statement, 2);
      if (item.readOnly()) [[likely]] {
        const Value value = item.eval(run);
        setIndexInPlace(*bound, index, value);
      } else {
        const Value container = *bound;
        const Value value = item.eval(run);
        _setIndex(container, index, value);
      }
      run._fireTurtleChanged();
      return Flow::next;
    }
  }
  const Value container = run.lookupSymbol(target);
  const Value index = run.evalHole(site.statement, 1);
  const Value value = run.evalHole(site.statement, 2);
  _setIndex(container, index, value);
  run._fireTurtleChanged();
  return Flow::next;
}

Flow runSetIndex2(MiniPython& run, StatementSite& site) {
  const Value outer = run.lookupSymbol(run.holeSymbol(site.statement, 0));
  const Value position = run.evalHole(site.statement, 1);
  if (_isPatchRowIndex(outer, position)) {
    // A patch's colour: the row's value would be made only to be dropped, and nobody could
    // see it; the checks and their order are those of setting it through the row.
    const Value index = run.evalHole(site.statement, 2);
    const Value value = run.evalHole(site.statement, 3);
    _setPatchCell(outer, position.asInt(), index, value);
  } else {
    const Value inner = _index(outer, position);
    const Value index = run.evalHole(site.statement, 2);
    const Value value = run.evalHole(site.statement, 3);
    _setIndex(inner, index, value);
  }
  run._fireTurtleChanged();
  return Flow::next;
}

constexpr std::array kConsoleRows = {
    StatementRow{"print({0})", runPrint},
    StatementRow{"input({0})", runInput},
    StatementRow{"{0} = input({1})", runAssignInput},
    StatementRow{"{0} = int(input({1}))", runAssignIntInput},
    StatementRow{"{0} = float(input({1}))", runAssignFloatInput},
    StatementRow{"{0} = lambda {1}: {2}", runLambda},
    StatementRow{"{0} = map({1}, {2})", runMap},
    StatementRow{"{0} = filter({1}, {2})", runFilter},
    StatementRow{"{0} = [{1}]", runListDisplay},
    StatementRow{"{0} += {1}", runAugmented<ArithOp::add>},
    StatementRow{"{0} -= {1}", runAugmented<ArithOp::subtract>},
    StatementRow{"{0} *= {1}", runAugmented<ArithOp::multiply>},
    StatementRow{"{0} /= {1}", runAugmented<ArithOp::divide>},
    StatementRow{"{0} //= {1}", runAugmented<ArithOp::floorDivide>},
    StatementRow{"{0} %= {1}", runAugmented<ArithOp::modulo>},
    StatementRow{"{0} = {1}", runAssign},
    StatementRow{"{0} {1}= {2}", runAugmentedAny},
    StatementRow{"{0}.append({1})", runAppend},
    StatementRow{"{0}.sort()", runListRow<ListStatement::sort>},
    StatementRow{"{0}.reverse()", runListRow<ListStatement::reverse>},
    StatementRow{"{0}.remove({1})", runListRow<ListStatement::remove>},
    StatementRow{"{0}.insert({1}, {2})", runInsert},
    StatementRow{"{0}[{1}] = {2}", runSetIndex},
    StatementRow{"{0}[{1}][{2}] = {3}", runSetIndex2},
};

}  // namespace

void runListStatement(MiniPython& run, Statement& statement, ListStatement kind,
                      std::size_t valueHole) {
  switch (kind) {
    case ListStatement::append: appendStatement(run, statement, valueHole); return;
    case ListStatement::sort: _sortList(listNamed(run, statement, u"sort"sv).asList()); return;
    case ListStatement::reverse: {
      const Value held = listNamed(run, statement, u"reverse"sv);
      PyList& list = held.asList();
      std::reverse(list.items.begin(), list.items.end());
      return;
    }
    case ListStatement::remove: {
      const Value held = listNamed(run, statement, u"remove"sv);
      PyList& list = held.asList();
      const Value item = run.evalHole(statement, valueHole);
      for (std::size_t i = 0; i < list.items.size(); ++i) {
        spendWork(1);
        if (_valuesEqual(list.items[i], item)) {
          list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(i));
          return;
        }
      }
      throw PyRuntimeError(formatMessage(messages::kNotInList, {_reprValue(item)}));
    }
  }
}

std::span<const StatementRow> consoleStatementRows() { return kConsoleRows; }

}  // namespace trevalin::mini_python
