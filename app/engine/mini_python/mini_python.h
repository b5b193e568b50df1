// MiniPython: the interpreter that runs one program of placed blocks, step by step, under a
// step budget, and the controls of that run (pause, resume, single steps, cancel).
//
// The interpreter is plain synchronous, recursive C++. A run executes on its own fiber
// (fiber.h) and suspends at every wait; the driver (run_driver.h) resumes it. One tick is
// taken before every statement, after every loop turn that did not break, and at the entry
// of every user call: the unit of the budget and of single steps. Every `stepCount`
// multiple of 100 gives way to the loop, every multiple of 2,000 also sleeps 1 ms.
//
// It walks the live block lists by position (the workspace may edit them during a run) and
// holds every block it has met by shared pointer, in its statement cache, for as long as it
// lives. The world (turtles, grids, data maps, input) is the world bindings' and reaches
// the run through the statement families of statements.cpp. Learner errors are PyRuntimeError; break, continue and return are returned
// statuses (Flow); only cancelling, a break/continue crossing a call and abandoning a fiber
// unwind the C++ stack.
//
// One interpreter serves one run. Destroy it only from outside its fiber; destroying it
// while its run is suspended abandons the run safely.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/compile_caches.h"
#include "app/engine/mini_python/eval_context.h"
#include "app/engine/mini_python/fiber.h"
#include "app/engine/mini_python/long_work.h"
#include "app/engine/mini_python/run_driver.h"
#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/scopes.h"
#include "app/engine/mini_python/statements.h"
#include "app/engine/mini_python/term_line.h"
#include "app/engine/mini_python/world_bindings.h"
#include "app/engine/turtle_state.h"

namespace trevalin::mini_python {

// The limits and settings of a run; the defaults are the sweep's (the workspace passes its
// own, larger limits).
struct MiniPythonOptions {
  std::int64_t maxSteps = limits::kDefaultMaxSteps;
  // Bytes the run's values may hold at once (value_memory.h).
  std::size_t maxValueBytes = limits::kDefaultMaxValueBytes;
  // Wait after each turtle move or turn.
  std::chrono::microseconds stepDelay{0};
  std::int64_t maxTurtles = limits::kDefaultMaxTurtles;
  std::int64_t maxPatchCells = limits::kDefaultMaxPatchCells;
  std::int64_t maxPlotPoints = limits::kDefaultMaxPlotPoints;
  std::int64_t maxHistogramValues = limits::kDefaultMaxHistogramValues;
  TurtleWorldEdgeMode worldEdgeModeX = TurtleWorldEdgeMode::free;
  TurtleWorldEdgeMode worldEdgeModeY = TurtleWorldEdgeMode::free;
  // The world the run draws into, shared with whoever shows it. A run without one has no
  // reporters, and fails at its first world statement.
  RunWorldPtr world;
};

// A pending completion handed to a handler (the answer of input(), the end of a note). The
// first complete() counts; completing after the run is gone does nothing.
class PendingText {
 public:
  PendingText();
  void complete(std::u16string text) const;
  // Ends the wait without an answer: the run that asked stops at once, as cancelled (the
  // workspace closes or is cleared, the input stream ended). Nothing after a complete().
  void release() const;
  bool completed() const noexcept;

 private:
  friend class MiniPython;
  struct State {
    GatePtr gate = std::make_shared<Gate>();
    std::u16string text;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

class PendingDone {
 public:
  PendingDone();
  void complete() const { gate_->complete(); }
  bool completed() const noexcept { return gate_->completed(); }

 private:
  friend class MiniPython;
  GatePtr gate_;
};

// The handlers of a run. onOutput and onInput are required; the others may be empty.
// onOutput, onTurtleChanged and onDataChanged are called synchronously from the run: they
// only note that something must be shown or redrawn. onInput and onPlayNote hand over a
// pending completion that the run waits for.
struct RunHandlers {
  std::function<void(const std::u16string& text)> onOutput;
  std::function<void(const std::u16string& prompt, PendingText answer)> onInput;
  std::function<void()> onTurtleChanged;
  std::function<void()> onDataChanged;
  std::function<void(double frequencyHz, double seconds, PendingDone done)> onPlayNote;
  // True when onOutput, onTurtleChanged and onDataChanged never edit the program: the run
  // then goes on trusting what it has checked of the program after calling them, instead of
  // looking at every list and hole afresh (a grid recoloured cell by cell notifies after
  // every statement). Edits made while the run waits are seen either way.
  bool notificationsLeaveProgram = false;
};

enum class RunEnd {
  completed,        // the program ended
  stopped,          // it was cancelled
  learnerError,     // a PyRuntimeError: `message` is its text
  unexpectedError,  // anything else: `message` is "Error inesperado: " and its text
};

struct RunResult {
  RunEnd end = RunEnd::completed;
  std::u16string message;
};

// The console line that ends a run: "— programa terminado —", "— ejecución detenida —" or
// the error.
TermLine endOfRunLine(const RunResult& result);

// A break or continue leaving a call (a function body that ends with one outside its own
// loops): it crosses the evaluator's frames and the statements between as an exception and
// becomes a returned status again at the innermost running loop (MiniPython::_runLoopBody),
// or the learner's error at the top of the run.
struct LoopSignal {
  Flow flow;
};

class MiniPython final : public EvalContext, private LongWorkBreak {
 public:
  // The limits of run_limits.h that the interpreter itself enforces.
  static constexpr std::size_t kMaxScopes = limits::kMaxScopes;
  static constexpr std::int64_t kYieldEvery = limits::kYieldEvery;
  static constexpr std::int64_t kSleepEvery = limits::kSleepEvery;
  static constexpr int kMaxStepsToVisibleChange = limits::kMaxStepsToVisibleChange;

  MiniPython(RunDriver& driver, RunHandlers handlers, MiniPythonOptions options);
  ~MiniPython() override;
  MiniPython(const MiniPython&) = delete;
  MiniPython& operator=(const MiniPython&) = delete;

  // --- Run control (the workspace's buttons) ---

  // Starts the program on a fiber of its own; `onDone` is posted to the driver when the run
  // has ended (not when it is abandoned).
  void run(BlockListPtr blocks, std::function<void(const RunResult&)> onDone = {});
  // Runs the program on the fiber that calls (a sweep runs its runs one after another on its
  // own fiber); on a plain stack, waits that cannot be skipped fail.
  RunResult runHere(const BlockListPtr& blocks);

  void cancel();
  void pause();
  void resume();
  // Lets a paused run take one step; `done` is posted once it has reached its next tick or
  // ended (at once when the run has already ended).
  void stepOnce(std::function<void()> done);
  // Steps until something visible changed, the run ended or 2,000 steps passed.
  void stepUntilVisibleChange(std::function<void()> done);

  // The block whose statement runs now (or ran last), none outside a run.
  PlacedBlockPtr currentBlock() const;
  bool stopped() const noexcept { return stopped_; }
  bool finished() const noexcept { return finished_; }
  bool paused() const noexcept { return pauseGate_ != nullptr; }
  std::int64_t stepCount() const noexcept { return tickSum_ - untilSlowTick_; }
  std::int64_t visibleChangeCount() const noexcept { return visibleChangeCount_; }
  // Counts the moments the workspace may have edited the program (see treeEpoch_).
  std::uint64_t treeEpoch() const noexcept { return treeEpoch_; }

  const MiniPythonOptions& options() const noexcept { return options_; }
  // The run's world (turtles, grids, data maps, input) and the bindings of its statements;
  // null for a run without a world.
  const RunWorldPtr& world() const noexcept { return options_.world; }
  WorldBindings* worldBindings() noexcept { return worldBindings_.get(); }
  // Tells apart the symbols of this interpreter in the functions it made.
  std::uint64_t runSerial() const noexcept { return runSerial_; }

  // --- What statement rows and the world bindings use ---

  // Inline: taken before every statement. Anything but the plain count (a yield, the budget,
  // a cancel, pause or step asked for) goes the slow way, which untilSlowTick_ counts down to.
  void _tick() {
    if (--untilSlowTick_ == 0) [[unlikely]] return tickAtAStop();
  }
  // The tick, where the tree epoch was `epoch` before it: true when the tick ended it (only
  // its slow way can).
  bool tickEndsEpoch(std::uint64_t epoch) {
    if (--untilSlowTick_ == 0) [[unlikely]] {
      tickAtAStop();
      return treeEpoch_ != epoch;
    }
    return false;
  }
  Flow _execList(const BlockList& blocks) { return _execList(blocks, nullptr); }
  // The same, finding the statements through the list's hints (null: none).
  Flow _execList(const BlockList& blocks, StatementHints* hints) {
    if (hints != nullptr) [[likely]] return runSteps(blocks, *hints);
    return execFrom(blocks, nullptr, 0);
  }
  // The children of a statement's block, with the statement's hints for them.
  Flow _execBody(Statement& statement);
  // A loop body: breakLoop ends the loop, next and continueLoop go on, returned passes up.
  // A break or continue that a called function's body ended with (LoopSignal) arrives here
  // as its status.
  Flow _runLoopBody(const BlockList& blocks) { return _runLoopBody(blocks, nullptr); }
  Flow _runLoopBody(const BlockList& blocks, StatementHints* hints);
  // The resolved statement of a block (made on first sight, kept for the run).
  Statement& statementFor(const PlacedBlockPtr& block);
  // The statement of list[index] (not null), through the list's hints when it has them.
  Statement& statementAt(const BlockList& list, std::size_t index, StatementHints* hints) {
    if (Statement* hinted = hintAt(list, index, hints)) [[likely]] return *hinted;
    return statementMissed(list, index, hints);
  }
  // The hinted statement of list[index] when the hint still holds, else null. A statement's
  // block is never null, so a hint that holds also says that list[index] is a block.
  static Statement* hintAt(const BlockList& list, std::size_t index,
                           StatementHints* hints) noexcept {
    if (hints != nullptr && index < hints->steps.size()) [[likely]] {
      Statement* hinted = hints->steps[index].statement;
      if (hinted != nullptr && hinted->block == list[index]) [[likely]] return hinted;
    }
    return nullptr;
  }

  // Hole k of a statement: its current text, evaluated, as a list, as print arguments, as a
  // name (the text unchanged), as a symbol, as comma-separated targets.
  const std::string& holeText(Statement& statement, std::size_t k);
  Value evalHole(Statement& statement, std::size_t k) {
    // Inline for the common case: checked in this tree epoch and compiled.
    if (k < statement.holes.size()) [[likely]] {
      const HoleCache& cache = statement.holes[k];
      if (cache.checkedIn == treeEpoch_ && cache.expression != nullptr) [[likely]] {
        return cache.expression->eval(*this);
      }
    }
    return evalHoleAfresh(statement, k);
  }
  // The truth of hole k's value (a condition).
  bool evalHoleTruth(Statement& statement, std::size_t k) {
    return holeExpression(statement, k).truth(*this);
  }
  // The compiled expression of hole k (compiled on first need; a text that does not compile
  // throws its syntax error, as evaluating it would).
  const Evaluator& holeExpression(Statement& statement, std::size_t k) {
    if (k < statement.holes.size()) [[likely]] {
      const HoleCache& cache = statement.holes[k];
      if (cache.checkedIn == treeEpoch_ && cache.expression != nullptr) [[likely]] {
        return *cache.expression;
      }
    }
    return holeExpressionAfresh(statement, k);
  }
  ValueVector evalHoleList(Statement& statement, std::size_t k);
  PrintArgs evalHolePrint(Statement& statement, std::size_t k);
  Value evalHoleStatement(Statement& statement, std::size_t k);
  // "[" + text + "]" evaluated as one expression (the list display row).
  Value evalHoleAsList(Statement& statement, std::size_t k);
  const std::u16string& holeName(Statement& statement, std::size_t k);
  SymbolId holeSymbol(Statement& statement, std::size_t k) {
    // Inline for the common case: checked in this tree epoch and interned.
    if (k < statement.holes.size()) [[likely]] {
      const HoleCache& cache = statement.holes[k];
      if (cache.checkedIn == treeEpoch_ && cache.symbol) [[likely]] return *cache.symbol;
    }
    return holeSymbolAfresh(statement, k);
  }
  const std::vector<SymbolId>& holeTargets(Statement& statement, std::size_t k) {
    if (k < statement.holes.size()) [[likely]] {
      const HoleCache& cache = statement.holes[k];
      if (cache.checkedIn == treeEpoch_ && cache.targets) [[likely]] return *cache.targets;
    }
    return holeTargetsAfresh(statement, k);
  }

  Value _eval(std::string_view text) { return caches_.eval(text, *this); }
  Value _lookup(const std::u16string& name) { return lookup(name); }
  Value lookupSymbol(SymbolId symbol);
  // The innermost binding of the symbol over the whole call stack, read in place, or null
  // when unbound; valid until the next assignment, call or return.
  const Value* findSymbolValue(SymbolId symbol) const noexcept { return scopes_.find(symbol); }
  // The binding of the symbol in the running scope itself, or null.
  Value* ownBinding(SymbolId symbol) noexcept { return scopes_.innermostBinding(symbol); }
  void _assign(const std::u16string& name, const Value& value) { assign(name, value); }
  void assignSymbol(SymbolId symbol, Value&& value) { scopes_.assign(symbol, std::move(value)); }
  void assignSymbol(SymbolId symbol, const Value& value) { scopes_.assign(symbol, value); }
  // One value into the targets of an assignment or a for loop: the value itself into a single
  // target, else the items of a list or tuple of as many values, one each (else the
  // unpacking error).
  void assignUnpacked(const std::vector<SymbolId>& targets, const Value& value);
  // "{0} += {1}" on a text the variable alone holds, in the innermost scope: appends in place
  // (the same result as a new text, without copying the old one). False when not possible.
  bool appendToOwnText(SymbolId symbol, const Value& addition);
  SymbolId intern(std::u16string_view name) { return names_.intern(name); }
  const std::u16string& nameOf(SymbolId symbol) const noexcept { return names_.name(symbol); }

  // `_invoke`: calls a function value. `resultMayBeDiscarded`: a function that ends without
  // return gives nothing instead of failing.
  Value _invoke(const Value& function, std::span<const Value> args,
                std::u16string_view displayName, bool resultMayBeDiscarded);
  // The value a return statement hands to its call.
  void setReturnValue(Value value) { returnValue_ = std::move(value); }

  void output(const std::u16string& text);
  // Asks onInput and waits for the answer (no tick; a cancel is seen at the next tick).
  std::u16string awaitInput(const std::u16string& prompt);
  // A timed wait (wait(...), a turtle step delay); cut short by cancel. A pause asked for
  // meanwhile holds the run at its end.
  void sleepFor(std::chrono::microseconds delay);
  // Waits for a pending completion (a note); cut short by cancel, like the timed waits.
  void awaitDone(const PendingDone& done);
  void _fireTurtleChanged();
  void _fireDataChanged();
  const RunHandlers& handlers() const noexcept { return handlers_; }

  static std::vector<std::u16string> _parseParamNames(std::u16string_view text);

  // --- EvalContext ---
  const Value* findVariable(const std::u16string& name) override;
  void assign(const std::u16string& name, const Value& value) override;
  Value _turtleReporter(const std::u16string& name, std::span<const Value> args) override;
  Value callFunction(const std::u16string& name, std::span<const Value> args,
                     bool resultMayBeDiscarded) override;
  Value invokeValue(const Value& function, std::span<const Value> args) override;
  Value callResolved(SymbolId symbol, const std::u16string& name, std::span<const Value> args,
                     bool resultMayBeDiscarded) override;

 private:
  struct StatementTable;
  struct LambdaMemo {
    std::shared_ptr<const PyLambda> lambda;
    const Evaluator* body = nullptr;
    std::vector<SymbolId> params;
  };

  RunResult execute(const BlockListPtr& blocks);
  void tickAtAStop();
  // Between two slices of one statement's long work: a cancel ends the run, a pause holds
  // it (a step under way goes on to its tick), and the loop gets its turn.
  void betweenSlices() override;
  void holdForControls();
  // Sets untilSlowTick_ for the next tick that must take the slow way.
  void planSlowTick() noexcept;
  // The next tick takes the slow way (a cancel, pause or step was asked for).
  void slowTickNext() noexcept {
    tickSum_ -= untilSlowTick_ - 1;
    untilSlowTick_ = 1;
  }
  // The workspace may have edited the program: the run was suspended or called a handler.
  void treeMayHaveChanged() noexcept { ++treeEpoch_; }
  Statement& statementMissed(const BlockList& list, std::size_t index, StatementHints* hints);
  // Resolves every position of the list into the hints' steps for this tree epoch.
  [[gnu::noinline]] void checkSteps(const BlockList& list, StatementHints& hints);
  // Runs the list through its steps, checked first when not yet in this tree epoch; from the
  // first statement after which the tree may have changed, it goes on by position (execFrom).
  Flow runSteps(const BlockList& list, StatementHints& hints);
  Flow callRow(const BlockList& list, StatementHints& hints, const Step*& step,
               std::size_t& index, Statement& statement);
  // runSteps itself, inline in the call of a function (OwnBody) and in runSteps. `OwnBody`:
  // the list is the body of the call being made (callOwnFunction), with no loop, try or
  // other row between: a return step there leaves its value to the call to make
  // (pendingReturn_).
  template <bool OwnBody>
  Flow runStepsHere(const BlockList& list, StatementHints& hints);
  // A return step's value: made now into returnValue_, or left to the call (above).
  template <bool OwnBody>
  [[gnu::always_inline]] Flow returnWith(const Evaluator* value) {
    if constexpr (OwnBody) {
      pendingReturn_ = value;
    } else {
      returnValue_ = value->eval(*this);
    }
    return Flow::returned;
  }
  // Runs list[index...] by position, each statement found through the hints when they
  // still hold (null: none).
  Flow execFrom(const BlockList& list, StatementHints* hints, std::size_t index);
  // What an if at list[index] does after its condition and body, then the rest by position.
  [[gnu::noinline]] Flow ifChainThenRest(const BlockList& list, StatementHints& hints,
                                         std::size_t index, Statement& statement, bool taken);
  // The one return statement of an if's body, when the body is that alone and the return's
  // hole is compiled already; else null.
  Statement* guardReturnOf(Statement& statement);
  // The row of statement list[index], after its tick; then the rest by position.
  [[gnu::noinline]] Flow runRowThenRest(const BlockList& list, StatementHints* hints,
                                        std::size_t index, Statement& statement);
  void giveWay();
  void waitAtPauseGate();
  void completeStepReached();
  void stepUntilVisibleChangeFrom(std::int64_t remembered, int remaining,
                                  std::function<void()> done);
  HoleCache& hole(Statement& statement, std::size_t k);
  [[gnu::noinline]] HoleCache& holeChanged(Statement& statement, std::size_t k);
  Value evalHoleAfresh(Statement& statement, std::size_t k);
  const Evaluator& holeExpressionAfresh(Statement& statement, std::size_t k);
  // Gives the hole its compiled expression (a syntax error throws, and nothing is kept).
  void compileHole(HoleCache& cache);
  SymbolId holeSymbolAfresh(Statement& statement, std::size_t k);
  const std::vector<SymbolId>& holeTargetsAfresh(Statement& statement, std::size_t k);
  LambdaMemo& lambdaMemo(const Value& lambda);
  [[gnu::always_inline]] void bindParams(std::span<const SymbolId> symbols,
                                         std::span<const Value> args) {
    // In order, so that a repeated name keeps the later argument.
    for (std::size_t i = 0; i < symbols.size(); ++i) scopes_.bindArgument(symbols[i], args[i]);
  }
  // The argument count and the depth limit of a call, before its scope is pushed.
  void checkCall(std::size_t paramCount, std::size_t argCount,
                 std::u16string_view displayName) const {
    if (argCount != paramCount || scopes_.scopeCount() >= kMaxScopes) [[unlikely]] {
      refuseCall(paramCount, argCount, displayName);
    }
  }
  [[noreturn]] void refuseCall(std::size_t paramCount, std::size_t argCount,
                               std::u16string_view displayName) const;
  Value invokeFunction(const PyFunction& callee, std::span<const Value> args,
                       std::u16string_view displayName, bool resultMayBeDiscarded);
  Value callOwnFunction(const FunctionBody& body, std::span<const Value> args,
                        const std::u16string& name, bool resultMayBeDiscarded);
  // Every call callResolved does not make itself: unbound names, lambdas, functions of
  // another run, argument counts that differ, the depth limit.
  [[gnu::noinline]] Value callAnyOther(const Value* found, const std::u16string& name,
                                       std::span<const Value> args, bool resultMayBeDiscarded);
  // The result of a call whose body ended with `flow` instead of a return's value.
  [[gnu::noinline]] Value endWithoutReturn(Flow flow, std::u16string_view displayName,
                                           bool resultMayBeDiscarded);
  // Waits for a gate on the run's fiber; on a plain stack only a completed gate passes.
  void awaitGate(const GatePtr& gate);

  RunDriver& driver_;
  RunHandlers handlers_;
  MiniPythonOptions options_;
  const StatementDispatch& dispatch_;
  // Distinguishes this interpreter's symbols in the functions it made.
  std::uint64_t runSerial_;
  // Containers registered on this thread when the interpreter was made: if none were since,
  // its run made no cycle and its end needs no search.
  std::uint64_t registrationsAtStart_;
  // What this thread's values held then: a run that ends holding far more grew far.
  std::size_t heldAtStart_;
  // The run was refused memory (its budget, a text's bound or the system): it grew far, even
  // if what it built last was freed as the refusal unwound.
  bool memoryRanOut_ = false;

  NameTable names_;
  ScopeStack scopes_;
  CompileCaches caches_;
  std::unique_ptr<StatementTable> statements_;
  // What the world bindings call back (notifications, waits, notes), and the bindings.
  std::unique_ptr<WorldHost> worldHost_;
  std::unique_ptr<WorldBindings> worldBindings_;
  // Hints of the program's top-level list.
  StatementHints topHints_;
  std::vector<LambdaMemo> lambdaMemos_;
  std::size_t nextLambdaMemo_ = 0;
  std::string renderScratch_;
  // Counts the moments the program tree may have been edited (treeMayHaveChanged): between
  // two of them nothing outside the run can touch it, so a hole checked in the current one
  // is still as it was.
  std::uint64_t treeEpoch_ = 1;
  Value returnValue_;
  // A return step of the running call's own body whose value the call makes (runSteps).
  const Evaluator* pendingReturn_ = nullptr;

  // Ticks until (and including) the next one that must take the slow way. A plain tick only
  // counts this down: the step count is tickSum_ - untilSlowTick_, kept so by every change
  // of either.
  std::int64_t untilSlowTick_ = 1;
  std::int64_t tickSum_ = 1;
  std::int64_t visibleChangeCount_ = 0;
  bool cancelled_ = false;
  bool stopped_ = false;
  bool finished_ = false;
  bool started_ = false;
  Statement* currentStatement_ = nullptr;
  GatePtr pauseGate_;
  GatePtr stepReached_;
  // While awaitDone waits: the gate that ends the wait, completed by the note or by cancel.
  GatePtr cancelWake_;

  // Alive token for callbacks posted by the step controls.
  std::shared_ptr<MiniPython*> self_;
  // The fiber the program runs on (its own, or the caller's for runHere); null outside.
  RunFiber* execFiber_ = nullptr;
  // The run's own fiber (run()); destroyed first, so an abandoned run unwinds while every
  // other member is still alive.
  std::unique_ptr<RunFiber> fiber_;
};

}  // namespace trevalin::mini_python
