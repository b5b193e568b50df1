#include "app/engine/mini_python/fiber.h"

#include "app/engine/mini_python/value_memory.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include <boost/context/fiber.hpp>
#include <boost/context/protected_fixedsize_stack.hpp>

// GCC says it builds with AddressSanitizer through __SANITIZE_ADDRESS__, clang (the fuzz
// build) only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TREVALIN_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREVALIN_ASAN_FIBERS 1
#endif
#endif
#ifdef TREVALIN_ASAN_FIBERS
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace ctx = boost::context;

namespace trevalin::mini_python {

void Gate::complete() {
  if (completed_) return;
  completed_ = true;
  std::vector<std::function<void()>> continuations = std::move(continuations_);
  continuations_.clear();
  for (auto& continuation : continuations) continuation();
}

void Gate::then(std::function<void()> continuation) {
  if (completed_) {
    continuation();
  } else {
    continuations_.push_back(std::move(continuation));
  }
}

namespace {

thread_local RunFiber* tCurrent = nullptr;

// Tells AddressSanitizer which stack the code is about to run on, so that it never mistakes
// the other stack's frames for stale ones. Without the sanitizer these do nothing.
struct StackBounds {
  const void* bottom = nullptr;
  std::size_t size = 0;
};

inline void startSwitch(void** fakeStackSave, StackBounds to) {
#ifdef TREVALIN_ASAN_FIBERS
  __sanitizer_start_switch_fiber(fakeStackSave, to.bottom, to.size);
#else
  (void)fakeStackSave;
  (void)to;
#endif
}

inline void finishSwitch(void* fakeStackSave, StackBounds* from) {
#ifdef TREVALIN_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(fakeStackSave, from ? &from->bottom : nullptr,
                                  from ? &from->size : nullptr);
#else
  (void)fakeStackSave;
  (void)from;
#endif
}

}  // namespace

struct RunFiber::Core : std::enable_shared_from_this<RunFiber::Core> {
  Core(RunFiber& owner, RunDriver& driver, std::function<void()> body)
      : owner(&owner), driver(driver), body(std::move(body)) {}

  RunFiber* owner;
  RunDriver& driver;
  std::function<void()> body;
  // The suspended fiber (empty while it runs and once it has finished).
  ctx::fiber fiber;
  // While the fiber runs: the context that resumed it, to return to.
  ctx::fiber caller;
  StackBounds fiberStack;
  StackBounds callerStack;
  bool created = false;
  bool running = false;
  bool finished = false;
  bool abandoning = false;
  // The wait under way: its serial number, and whether a resume is expected.
  std::uint64_t waitSerial = 0;
  bool waiting = false;
  bool sleepInterruptible = false;

  // The stack allocator, recording where the stack lies for the sanitizer.
  struct RecordingStack {
    Core* core;
    ctx::protected_fixedsize_stack inner{kStackSize};
    ctx::stack_context allocate() {
      ctx::stack_context stack = inner.allocate();
      core->fiberStack = {static_cast<char*>(stack.sp) - stack.size, stack.size};
      return stack;
    }
    void deallocate(ctx::stack_context& stack) noexcept {
#ifdef TREVALIN_ASAN_FIBERS
      // Frames that never returned (an abandoned run) leave their red zones poisoned in the
      // sanitizer's shadow; the next mapping at these addresses (a font file, say) would then
      // read as a stack overflow. The stack's memory goes back clean.
      __asan_unpoison_memory_region(static_cast<char*>(stack.sp) - stack.size, stack.size);
#endif
      inner.deallocate(stack);
    }
  };

  void create() {
    created = true;
    fiber = ctx::fiber(std::allocator_arg, RecordingStack{this},
                       [this](ctx::fiber&& from) { return entry(std::move(from)); });
  }

  ctx::fiber entry(ctx::fiber&& from) {
    caller = std::move(from);
    finishSwitch(nullptr, &callerStack);
    if (!abandoning) {
      try {
        body();
      } catch (const FiberAbandoned&) {
      } catch (...) {
        std::fputs("trevalin: an exception escaped a run fiber\n", stderr);
        std::terminate();
      }
    }
    finished = true;
    body = nullptr;
    startSwitch(nullptr, callerStack);
    return std::move(caller);
  }

  // Switches from the current stack into the fiber until it suspends or ends.
  void enter() {
    if (!created) create();
    RunFiber* previous = tCurrent;
    // Each side of the switch keeps its own memory budget (the run's applies on the fiber).
    const ValueMemoryBound callerBound = valueMemoryBound();
    tCurrent = owner;
    running = true;
    void* fakeStack = nullptr;
    startSwitch(&fakeStack, fiberStack);
    fiber = std::move(fiber).resume();
    finishSwitch(fakeStack, nullptr);
    running = false;
    tCurrent = previous;
    setValueMemoryBound(callerBound);
  }

  // Runs from a driver task: resumes the fiber when it still waits for this wait.
  void resumeFor(std::uint64_t serial) {
    if (finished || running || !waiting || serial != waitSerial) return;
    waiting = false;
    enter();
  }

  // Schedules resumeFor(serial) through the driver, holding the fiber weakly.
  void postResume(std::chrono::microseconds delay, std::uint64_t serial) {
    driver.postAfter(delay, [weak = weak_from_this(), serial] {
      if (auto core = weak.lock()) core->resumeFor(serial);
    });
  }

  // Called on the fiber: hands control back to whoever resumed it.
  void suspend() {
    const ValueMemoryBound fiberBound = valueMemoryBound();
    void* fakeStack = nullptr;
    startSwitch(&fakeStack, callerStack);
    caller = std::move(caller).resume();
    finishSwitch(fakeStack, &callerStack);
    setValueMemoryBound(fiberBound);
    if (abandoning) throw FiberAbandoned{};
  }

  std::uint64_t beginWait(bool interruptible) {
    waiting = true;
    sleepInterruptible = interruptible;
    return ++waitSerial;
  }
};

RunFiber::RunFiber(RunDriver& driver, std::function<void()> body)
    : core_(std::make_shared<Core>(*this, driver, std::move(body))) {
  core_->waiting = true;
  core_->postResume(std::chrono::microseconds(0), core_->waitSerial);
}

RunFiber::~RunFiber() {
  Core& core = *core_;
  if (core.running) {
    std::fputs("trevalin: a run fiber was destroyed from its own stack\n", stderr);
    std::terminate();
  }
  if (core.created && !core.finished) {
    core.abandoning = true;
    core.enter();
  }
  core.owner = nullptr;
}

RunFiber* RunFiber::current() noexcept { return tCurrent; }

RunDriver& RunFiber::driver() const noexcept { return core_->driver; }

bool RunFiber::finished() const noexcept { return core_->finished; }

void RunFiber::sleepFor(std::chrono::microseconds delay, bool interruptible) {
  const std::uint64_t serial = core_->beginWait(interruptible);
  core_->postResume(delay, serial);
  core_->suspend();
}

void RunFiber::await(const GatePtr& gate) {
  if (gate->completed()) return;
  const std::uint64_t serial = core_->beginWait(false);
  gate->then([weak = std::weak_ptr<Core>(core_), serial] {
    if (auto core = weak.lock()) core->postResume(std::chrono::microseconds(0), serial);
  });
  core_->suspend();
}

void RunFiber::interruptSleep() {
  Core& core = *core_;
  if (core.waiting && core.sleepInterruptible && !core.running) {
    core.sleepInterruptible = false;
    core.postResume(std::chrono::microseconds(0), core.waitSerial);
  }
}

}  // namespace trevalin::mini_python
