#include "app/engine/mini_python/long_work.h"

#include "app/engine/mini_python/fiber.h"

namespace trevalin::mini_python {

constinit thread_local std::int64_t tLongWorkLeft = limits::kLongWorkSlice;

void takeLongWorkBreak() {
  tLongWorkLeft = limits::kLongWorkSlice;
  RunFiber* fiber = RunFiber::current();
  if (fiber == nullptr) return;
  if (LongWorkBreak* pause = fiber->longWorkBreak()) pause->betweenSlices();
}

LongWorkScope::LongWorkScope(LongWorkBreak* pause) noexcept {
  // Each run starts a slice of its own, so where its breaks fall depends on its own work alone.
  tLongWorkLeft = limits::kLongWorkSlice;
  RunFiber* fiber = RunFiber::current();
  if (fiber == nullptr) return;
  saved_ = fiber->longWorkBreak();
  fiber->setLongWorkBreak(pause);
  installed_ = true;
}

LongWorkScope::~LongWorkScope() {
  if (!installed_) return;
  if (RunFiber* fiber = RunFiber::current()) fiber->setLongWorkBreak(saved_);
}

}  // namespace trevalin::mini_python
