// The statement dispatch: which code runs a placed block, found once by its template text.
//
// A statement row pairs a template ("if {0}:", "{0} = {1}") with the function that runs it.
// Rows come in families, one table per family in its own file (control flow and functions,
// console and variables, and the world's turtles, patches, data and sound), all registered
// into one StatementDispatch. The first time a run meets a placed block it resolves the
// block's template to its row and keeps the result, with the compiled forms of its holes, in
// a Statement; every later execution goes straight to the row. A hole is re-read (and only
// recompiled when its text changed) each time the row asks for it, so a hole edited while
// the run waits takes effect the next time the statement runs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/parser.h"
#include "app/engine/mini_python/scopes.h"
#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

class Evaluator;
class MiniPython;
struct StatementRow;

// How a statement (or a list of them) ended: control flow is returned, never thrown.
enum class Flow : std::uint8_t {
  next,          // go on with the following statement
  breakLoop,     // a break is on its way to the innermost loop
  continueLoop,  // a continue is on its way to the innermost loop
  returned,      // a return is on its way to the running call (its value is kept aside)
};

// What the run knows about one hole of a placed block: the text it last saw and what it
// compiled from that text. Everything is reset when the text changes.
struct HoleCache {
  std::string text;
  bool seen = false;
  // The run's tree epoch when `text` was last checked against the block (MiniPython).
  std::uint64_t checkedIn = 0;
  const Evaluator* expression = nullptr;
  const std::vector<EvaluatorPtr>* argList = nullptr;
  const CompiledPrintArgs* printArgs = nullptr;
  // A form a row builds from the text (the list display compiles "[" + text + "]").
  const Evaluator* derived = nullptr;
  std::optional<std::u16string> name;
  std::optional<SymbolId> symbol;
  std::optional<std::vector<SymbolId>> targets;

  // Takes the hole's current text; clears what was compiled from an older one.
  void refresh(std::string_view current) {
    if (seen && text == current) return;
    text.assign(current);
    seen = true;
    expression = nullptr;
    argList = nullptr;
    printArgs = nullptr;
    derived = nullptr;
    name.reset();
    symbol.reset();
    targets.reset();
  }
};

struct Statement;
struct StatementSite;

using StatementFn = Flow (*)(MiniPython& run, StatementSite& site);

// The control rows that the executor may run in place of calling them, each exactly as its
// row would (statements_control.cpp says which rows have which form).
enum class InlineForm : std::uint8_t {
  none,
  // "return {0}": the value of hole 0 goes to the running call.
  returnValue,
  // "if {0}:" with neither an elif nor an else after it in its list.
  ifAlone,
  // The same, whose body is one "return {0}" (a guard: `if n < 2: return n`).
  ifReturn,
};

// One position of a statement list as the run resolved it in one tree epoch (MiniPython).
struct Step {
  // Null: the position holds no block (it is skipped, without a tick).
  Statement* statement = nullptr;
  // The row's function; null when no row has the block's template.
  StatementFn run = nullptr;
  InlineForm form = InlineForm::none;
  // An inline form's hole 0, compiled from the text the epoch checked; set with `form`.
  const Evaluator* expression = nullptr;
  // ifReturn: the return statement of the body, and its hole 0 compiled.
  Statement* guardReturn = nullptr;
  const Evaluator* guardValue = nullptr;
};

// The statements of one block list by position, as the run last met them. Checked against
// the list once per tree epoch (MiniPython::checkSteps): until the tree may have changed
// again, the steps are the list, and running it needs no look-up at all. Outside that epoch
// each step is only a hint, checked against the block now at its position, so a list the
// workspace edits costs a look-up in the run's statement cache and nothing more.
struct StatementHints {
  std::vector<Step> steps;
  // The list and the tree epoch the steps were last checked against (0: not checked).
  const BlockList* list = nullptr;
  std::uint64_t epoch = 0;
};

// A placed block as the run has resolved it. Kept for the whole run: it also holds the
// block alive, so a block the workspace deletes mid-run stays valid for the code running it.
struct Statement {
  PlacedBlockPtr block;
  const StatementRow* row = nullptr;  // null: no row has this template
  std::vector<HoleCache> holes;
  // The block's children as last run, and the hints of that list.
  BlockListPtr body;
  StatementHints bodyHints;
  // Lists the block held before the workspace gave it a new one: a run of the old list may
  // still be under way further up the stack.
  std::vector<BlockListPtr> formerBodies;
  // Where and in which tree epoch (MiniPython) an if was last found with neither elif nor
  // else after it: in the same list, until the tree may have changed, the chain need not be
  // looked for again. (A block may sit in a list the workspace has replaced, still running
  // further up the stack, and in its replacement.)
  std::uint64_t aloneIn = 0;
  const BlockList* aloneInList = nullptr;
};

// Where a row runs: its statement and its place in the list being executed. Rows that take
// the blocks after them (if chains, try) advance `index` past what they took.
struct StatementSite {
  Statement& statement;
  const BlockList& list;
  std::size_t& index;
  // The hints of `list`, or null when it has none.
  StatementHints* hints = nullptr;
};

struct StatementRow {
  std::string_view templateText;
  StatementFn run;
};

// A reporter of the world (Turtle(), random(), mouse_x(), ...): the value, or nothing when
// the name is no reporter.
using ReporterFn = Value (*)(MiniPython& run, const std::u16string& name,
                             std::span<const Value> args);
// Whether the reporter function may answer a call of this name; it must claim every name the
// reporter function answers (a call it disclaims goes straight to the user's function).
using ReporterNameFn = bool (*)(std::u16string_view name);

class StatementDispatch {
 public:
  StatementDispatch(std::initializer_list<std::span<const StatementRow>> families,
                    ReporterFn reporters, ReporterNameFn reporterNames);

  // The row of a template, by exact text; null when no family has it. When two families
  // list the same template, the first registered wins.
  const StatementRow* find(std::string_view templateText) const;
  ReporterFn reporters() const noexcept { return reporters_; }
  ReporterNameFn reporterNames() const noexcept { return reporterNames_; }
  std::size_t size() const noexcept { return rows_.size(); }

  // Every family of the interpreter (statements.cpp lists them).
  static const StatementDispatch& standard();

 private:
  std::unordered_map<std::string_view, const StatementRow*> rows_;
  ReporterFn reporters_;
  ReporterNameFn reporterNames_;
};

// The families, each in its own file, rows in the order the language lists them.
// statements_control.cpp: if/elif/else, for, while, try/except, break, continue, def,
// return, expression statements, comments.
std::span<const StatementRow> controlStatementRows();
// The inline form of a control row's function (none for every other function).
InlineForm inlineFormOf(StatementFn run) noexcept;
// Whether the row continues an if chain (elif, else).
bool continuesIfChain(StatementFn run) noexcept;
// What an if row does once its condition gave `taken` and a taken body ended normally: the
// elif and else blocks after it.
Flow runIfChainAfter(MiniPython& run, StatementSite& site, bool taken);
// statements_console.cpp: print, input, function values, assignment, augmented assignment,
// list statements, index assignment.
std::span<const StatementRow> consoleStatementRows();

// The list statements ("{0}.append({1})", ...) on the list the variable of hole 0 names, with
// the value of hole `valueHole` (append and remove); the world's general method templates
// ("{0}.{1}({2})") run the same code.
enum class ListStatement : std::uint8_t { append, sort, reverse, remove };
void runListStatement(MiniPython& run, Statement& statement, ListStatement kind,
                      std::size_t valueHole);

}  // namespace trevalin::mini_python
