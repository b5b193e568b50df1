// Work inside one statement that can take long: sorting, searching, summing, copying or
// writing out a long list, joining many texts. Such work counts what it does here, and
// every limits::kLongWorkSlice units the run that does it looks at its controls between two
// slices: a cancel ends it there, a pause holds it there, and the loop gets a turn, so the
// window answers within a frame however long the statement is.
//
// Only code running on a run's fiber ever stops between slices; the same functions called
// from a plain stack (a monitor writing a value's text, the tests) just count. Work that
// may stop must hold nothing the program could change meanwhile (the program is suspended,
// but the workspace and the window run): a sort works on a copy of its own and publishes
// it at the end, and a search reads a list its caller keeps alive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/engine/mini_python/run_limits.h"

namespace trevalin::mini_python {

// What a run does between two slices of its long work: throws on cancel, holds at a pause
// and gives the loop a turn. The interpreter installs itself on its fiber for as long as it
// executes there (LongWorkScope).
class LongWorkBreak {
 public:
  virtual void betweenSlices() = 0;

 protected:
  ~LongWorkBreak() = default;
};

// Plain item work (copying, adding, checking a kind) counts one unit per this many items,
// and is counted a chunk at a time so that its loops stay tight.
inline constexpr std::size_t kItemsPerUnit = 4;
inline constexpr std::size_t kItemsPerWorkCount = 4096;

// Units left in the slice under way (the thread's; a fiber switch may share a slice between
// two runs, which only moves one break a little).
extern constinit thread_local std::int64_t tLongWorkLeft [[gnu::tls_model("initial-exec")]];

[[gnu::cold]] void takeLongWorkBreak();

// Counts `units` of work done; at the end of a slice, the running run's break (may throw
// the run's cancel, and may suspend).
inline void spendWork(std::int64_t units) {
  tLongWorkLeft -= units;
  if (tLongWorkLeft <= 0) [[unlikely]] takeLongWorkBreak();
}

// Installs `pause` as the break of long work on the fiber that runs now, for the scope's
// life (the previous one is put back), and starts a fresh slice; on a plain stack it only
// starts the slice.
class LongWorkScope {
 public:
  explicit LongWorkScope(LongWorkBreak* pause) noexcept;
  ~LongWorkScope();
  LongWorkScope(const LongWorkScope&) = delete;
  LongWorkScope& operator=(const LongWorkScope&) = delete;

 private:
  LongWorkBreak* saved_ = nullptr;
  bool installed_ = false;
};

}  // namespace trevalin::mini_python
