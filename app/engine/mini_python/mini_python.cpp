// Run control: the run's life, the tick, pause, steps and cancel, and the waits.
#include "app/engine/mini_python/mini_python.h"

#include <algorithm>
#include <atomic>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdexcept>
#include <utility>

#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/statement_table.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value_memory.h"
#include "app/engine/mini_python/world_statements.h"

namespace trevalin::mini_python {

namespace {

std::atomic<std::uint64_t> gRunSerials{0};

// Thrown by a tick after cancel; caught only where the run ends.
struct RunCancelled {};

// What a run must have grown by for its end to give the freed memory back to the system.
// The allocator keeps what is freed for the next allocation, and the game lives on for
// hours after a runaway run; a small run skips the walk over the heap that giving back takes.
constexpr std::size_t kGrewFar = std::size_t{32} << 20;

void giveFreedMemoryBack() noexcept {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

PendingText::PendingText() : state_(std::make_shared<State>()) {}

void PendingText::complete(std::u16string text) const {
  if (state_->gate->completed()) return;
  state_->text = std::move(text);
  state_->gate->complete();
}

void PendingText::release() const {
  if (state_->gate->completed()) return;
  state_->released = true;
  state_->gate->complete();
}

bool PendingText::completed() const noexcept { return state_->gate->completed(); }

PendingDone::PendingDone() : gate_(std::make_shared<Gate>()) {}

TermLine endOfRunLine(const RunResult& result) {
  switch (result.end) {
    case RunEnd::completed: return {std::u16string(messages::kProgramEnded), TermLineKind::info};
    case RunEnd::stopped: return {std::u16string(messages::kProgramStopped), TermLineKind::info};
    case RunEnd::learnerError:
    case RunEnd::unexpectedError: return {result.message, TermLineKind::error};
  }
  return {};
}

MiniPython::MiniPython(RunDriver& driver, RunHandlers handlers, MiniPythonOptions options)
    : driver_(driver),
      handlers_(std::move(handlers)),
      options_(options),
      dispatch_(StatementDispatch::standard()),
      runSerial_(++gRunSerials),
      registrationsAtStart_(containerRegistrations()),
      heldAtStart_(heldValueBytes()),
      caches_(CompileEnvironment{&names_, dispatch_.reporterNames()}),
      statements_(std::make_unique<StatementTable>()),
      worldHost_(makeWorldHost(*this)),
      self_(std::make_shared<MiniPython*>(this)) {
  symbolScopes_ = &scopes_;
  if (options_.world) {
    worldBindings_ =
        std::make_unique<WorldBindings>(options_.world, worldSettingsOf(options_), *worldHost_);
  }
}

MiniPython::~MiniPython() {
  // Abandon a suspended run first, while everything it may touch on the way out still lives.
  fiber_.reset();
  self_.reset();
  const bool grewFar = memoryRanOut_ || heldValueBytes() > heldAtStart_ + kGrewFar;
  // What the run's variables held goes now, and with it every cycle only they reached (what
  // a monitor or the world still holds stays).
  scopes_.clear();
  returnValue_ = Value();
  if (containerRegistrations() != registrationsAtStart_) {
    try {
      // What earlier runs left (experiment rows, monitors) is not this run's to search.
      collectCycles(registrationsAtStart_);
    } catch (const std::bad_alloc&) {
      // The system refused the search's own bookkeeping: the cycles wait for the next one.
    }
  }
  if (grewFar) giveFreedMemoryBack();
}

void MiniPython::run(BlockListPtr blocks, std::function<void(const RunResult&)> onDone) {
  if (started_) throw std::logic_error("MiniPython::run: one interpreter serves one run");
  started_ = true;
  // Cleared now, not when the fiber first runs: a cancel made before that must hold.
  cancelled_ = false;
  fiber_ = std::make_unique<RunFiber>(driver_, [this, blocks = std::move(blocks),
                                                onDone = std::move(onDone)] {
    RunResult result = execute(blocks);
    if (onDone) driver_.post([onDone, result = std::move(result)] { onDone(result); });
  });
}

RunResult MiniPython::runHere(const BlockListPtr& blocks) {
  started_ = true;
  cancelled_ = false;
  return execute(blocks);
}

RunResult MiniPython::execute(const BlockListPtr& blocks) {
  scopes_.clear();
  untilSlowTick_ = 1;
  tickSum_ = 1;  // no step taken
  planSlowTick();
  stopped_ = false;
  finished_ = false;
  currentStatement_ = nullptr;
  execFiber_ = RunFiber::current();
  const ValueMemoryScope memory(options_.maxValueBytes);
  const LongWorkScope longWork(this);

  RunResult result;
  try {
    Flow flow;
    try {
      flow = _execList(*blocks, &topHints_);
    } catch (const LoopSignal& signal) {
      flow = signal.flow;
    }
    switch (flow) {
      case Flow::next: break;
      case Flow::returned: throw PyRuntimeError(std::u16string(messages::kReturnOutsideFunction));
      case Flow::breakLoop: throw PyRuntimeError(std::u16string(messages::kBreakOutsideLoop));
      case Flow::continueLoop:
        throw PyRuntimeError(std::u16string(messages::kContinueOutsideLoop));
    }
  } catch (const RunCancelled&) {
    stopped_ = true;
    result.end = RunEnd::stopped;
  } catch (const MemoryExhausted& error) {
    memoryRanOut_ = true;
    result = {RunEnd::learnerError, error.message()};
  } catch (const PyRuntimeError& error) {
    result = {RunEnd::learnerError, error.message()};
  } catch (const FiberAbandoned&) {
    throw;
  } catch (const std::bad_alloc&) {
    // The system refused memory within the budget (a smaller machine): the same MemoryError.
    memoryRanOut_ = true;
    result = {RunEnd::learnerError, valueMemoryFullMessage(options_.maxValueBytes)};
  } catch (const std::length_error&) {
    memoryRanOut_ = true;
    result = {RunEnd::learnerError, valueMemoryFullMessage(options_.maxValueBytes)};
  } catch (const std::exception& error) {
    result = {RunEnd::unexpectedError,
              std::u16string(messages::kUnexpectedPrefix) + utf8ToUtf16(error.what())};
  } catch (...) {
    result = {RunEnd::unexpectedError, std::u16string(messages::kUnexpectedPrefix)};
    result.message += messages::kUnknownFailure;
  }
  finished_ = true;
  currentStatement_ = nullptr;
  returnValue_ = Value();
  completeStepReached();
  execFiber_ = nullptr;
  return result;
}

// --- the tick ---------------------------------------------------------------------------

// The whole tick, for when the run is cancelled, paused or at its budget (_tick's fast path
// covers the rest).
void MiniPython::tickAtAStop() {
  // The count down reached 0 without this tick's step: with 1, stepCount() is the count
  // before it again, and the next tick takes the slow way too until planned.
  untilSlowTick_ = 1;
  if (cancelled_) throw RunCancelled{};
  if (pauseGate_) waitAtPauseGate();
  // This tick's own step (untilSlowTick_ stays 1 until planned again).
  const std::int64_t steps = ++tickSum_ - 1;
  if (steps > options_.maxSteps) {
    throw PyRuntimeError(std::u16string(messages::kStepBudget));
  }
  if (steps % kYieldEvery == 0) giveWay();
  if (cycleSearchDue()) collectCycles();
  planSlowTick();
}

void MiniPython::planSlowTick() noexcept {
  if (cancelled_ || pauseGate_) return slowTickNext();
  // The tick that reaches the next multiple of kYieldEvery, or the one past the budget.
  const std::int64_t steps = stepCount();
  untilSlowTick_ = std::min(kYieldEvery - steps % kYieldEvery,
                            std::max<std::int64_t>(options_.maxSteps - steps + 1, 1));
  tickSum_ = steps + untilSlowTick_;
}

void MiniPython::waitAtPauseGate() {
  completeStepReached();
  const GatePtr gate = pauseGate_;
  awaitGate(gate);
  if (cancelled_) throw RunCancelled{};
}

void MiniPython::giveWay() {
  if (execFiber_ == nullptr) return;
  const bool sleeps = stepCount() % kSleepEvery == 0;
  // A suspension and its resume cost as much as dozens of ticks; where nothing else could
  // run meanwhile, the run goes on as if it had been resumed at once.
  if (!sleeps && driver_.givingWayChangesNothing()) return;
  execFiber_->sleepFor(std::chrono::microseconds(0), true);
  if (sleeps) execFiber_->sleepFor(std::chrono::milliseconds(1), true);
  treeMayHaveChanged();
}

void MiniPython::betweenSlices() {
  holdForControls();
  if (execFiber_ == nullptr || driver_.givingWayChangesNothing()) return;
  execFiber_->sleepFor(std::chrono::microseconds(0), true);
  treeMayHaveChanged();
  holdForControls();
}

void MiniPython::holdForControls() {
  if (cancelled_) throw RunCancelled{};
  if (pauseGate_ && !stepReached_) waitAtPauseGate();
}

void MiniPython::completeStepReached() {
  if (GatePtr reached = std::move(stepReached_)) reached->complete();
}

// --- controls ---------------------------------------------------------------------------

void MiniPython::cancel() {
  cancelled_ = true;
  slowTickNext();
  if (GatePtr gate = std::move(pauseGate_)) gate->complete();
  if (GatePtr wake = std::move(cancelWake_)) wake->complete();
  if (execFiber_ != nullptr) execFiber_->interruptSleep();
}

void MiniPython::pause() {
  if (!pauseGate_) pauseGate_ = std::make_shared<Gate>();
  slowTickNext();
}

void MiniPython::resume() {
  if (GatePtr gate = std::move(pauseGate_)) gate->complete();
}

void MiniPython::stepOnce(std::function<void()> done) {
  if (finished_) {
    driver_.post(std::move(done));
    return;
  }
  GatePtr previous = std::move(pauseGate_);
  stepReached_ = std::make_shared<Gate>();
  stepReached_->then([this, done = std::move(done)]() mutable {
    driver_.post(std::move(done));
  });
  pauseGate_ = std::make_shared<Gate>();
  slowTickNext();
  if (previous) previous->complete();
}

void MiniPython::stepUntilVisibleChange(std::function<void()> done) {
  stepUntilVisibleChangeFrom(visibleChangeCount_, kMaxStepsToVisibleChange, std::move(done));
}

void MiniPython::stepUntilVisibleChangeFrom(std::int64_t remembered, int remaining,
                                            std::function<void()> done) {
  if (finished_ || remaining == 0) {
    driver_.post(std::move(done));
    return;
  }
  stepOnce([alive = std::weak_ptr<MiniPython*>(self_), remembered, remaining,
            done = std::move(done)]() mutable {
    const std::shared_ptr<MiniPython*> self = alive.lock();
    if (!self) return done();
    MiniPython& run = **self;
    if (run.visibleChangeCount_ != remembered || run.finished_) return done();
    run.stepUntilVisibleChangeFrom(remembered, remaining - 1, std::move(done));
  });
}

PlacedBlockPtr MiniPython::currentBlock() const {
  return currentStatement_ ? currentStatement_->block : nullptr;
}

// --- waits and handlers -----------------------------------------------------------------

void MiniPython::awaitGate(const GatePtr& gate) {
  if (gate->completed()) return;
  if (execFiber_ == nullptr) {
    throw std::logic_error(messages::kWaitOutsideFiber);
  }
  execFiber_->await(gate);
  treeMayHaveChanged();
}

void MiniPython::output(const std::u16string& text) {
  if (!handlers_.onOutput) return;
  handlers_.onOutput(text);
  if (!handlers_.notificationsLeaveProgram) treeMayHaveChanged();
}

std::u16string MiniPython::awaitInput(const std::u16string& prompt) {
  PendingText answer;
  if (handlers_.onInput) {
    handlers_.onInput(prompt, answer);
  } else {
    answer.complete(u"");
  }
  treeMayHaveChanged();
  awaitGate(answer.state_->gate);
  if (answer.state_->released) {
    cancelled_ = true;
    slowTickNext();
    throw RunCancelled{};
  }
  return answer.state_->text;
}

void MiniPython::sleepFor(std::chrono::microseconds delay) {
  if (cancelled_ || execFiber_ == nullptr) return;
  execFiber_->sleepFor(delay, true);
  treeMayHaveChanged();
  // A pause asked for during the wait holds as soon as it ends, not only at the next tick: a
  // statement that waits many times (a circle's 36 step delays) would otherwise draw on to its
  // end, the program's end when it is the last. A step in progress runs on to its tick.
  if (pauseGate_ && !stepReached_) waitAtPauseGate();
}

void MiniPython::awaitDone(const PendingDone& done) {
  // The note's handler ran just before.
  treeMayHaveChanged();
  if (cancelled_ || done.completed()) return;
  // A cancelled run does not wait for the note to end: cancel completes the gate too.
  const GatePtr wake = std::make_shared<Gate>();
  done.gate_->then([wake] { wake->complete(); });
  cancelWake_ = wake;
  awaitGate(wake);
  cancelWake_.reset();
}

void MiniPython::_fireTurtleChanged() {
  ++visibleChangeCount_;
  if (!handlers_.onTurtleChanged) return;
  handlers_.onTurtleChanged();
  if (!handlers_.notificationsLeaveProgram) treeMayHaveChanged();
}

void MiniPython::_fireDataChanged() {
  ++visibleChangeCount_;
  if (!handlers_.onDataChanged) return;
  handlers_.onDataChanged();
  if (!handlers_.notificationsLeaveProgram) treeMayHaveChanged();
}

}  // namespace trevalin::mini_python
