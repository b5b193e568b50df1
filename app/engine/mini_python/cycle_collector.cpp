#include "app/engine/mini_python/cycle_collector.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/value.h"
#include "app/engine/mini_python/value_memory.h"

namespace trevalin::mini_python {

namespace {

struct Registered {
  // Weak: the registry never keeps a container alive, and reads its count of holders here.
  std::weak_ptr<void> handle;
  Collectable* container;
  // The registration's number (Registry::registrations before it): a search of what a run
  // made looks only at the entries numbered from the run's start.
  std::uint64_t serial;
  ValueKind kind;
};

struct Registry {
  // Grown by registerContainer alone, and only ahead of a registration (growRegistry), so a
  // refusal never leaves a container with a slot the registry does not have.
  std::vector<Registered> entries;
  std::size_t nextSearchAt = limits::kCycleSearchFrom;
  // Registrations ever made, and their number when the last search began.
  std::uint64_t registrations = 0;
  std::uint64_t registrationsAtSearch = 0;
  bool collecting = false;
};

// Never destroyed: containers held by statics may die after the thread's own objects. Made
// on first use; a plain pointer, so reaching it costs no guard of a thread-local's start-up.
constinit thread_local Registry* tRegistry [[gnu::tls_model("initial-exec")]] = nullptr;

Registry& registry() {
  Registry* mine = tRegistry;
  if (mine == nullptr) [[unlikely]] mine = tRegistry = new Registry;
  return *mine;
}

Collectable* collectableOf(const Value& value) noexcept {
  switch (value.kind()) {
    case ValueKind::list: return &value.asList();
    case ValueKind::tuple: return const_cast<PyTuple*>(&value.asTuple());
    case ValueKind::dict: return &value.asDict();
    default: return nullptr;
  }
}

// Calls `visit` with the registry slot of every registered container the entry holds.
template <typename Visit>
void forEachRegisteredChild(const Registered& entry, Visit&& visit) {
  const auto visitValue = [&](const Value& value) {
    if (const Collectable* child = collectableOf(value)) {
      if (child->collectorSlot != Collectable::kUnregistered) visit(child->collectorSlot);
    }
  };
  switch (entry.kind) {
    case ValueKind::list:
      for (const Value& item : static_cast<PyList*>(entry.container)->items) visitValue(item);
      return;
    case ValueKind::tuple:
      for (const Value& item : static_cast<PyTuple*>(entry.container)->items) visitValue(item);
      return;
    case ValueKind::dict:
      for (const PyDict::Entry& item : static_cast<PyDict*>(entry.container)->entries()) {
        visitValue(item.key);
        visitValue(item.value);
      }
      return;
    default: return;
  }
}

// Lets go of everything an unreachable container holds (its own count frees it later).
void empty(Collectable* container, ValueKind kind) noexcept {
  switch (kind) {
    case ValueKind::list: {
      ValueVector dropped;
      dropped.swap(static_cast<PyList*>(container)->items);
      return;
    }
    case ValueKind::tuple: {
      ValueVector dropped;
      dropped.swap(static_cast<PyTuple*>(container)->items);
      return;
    }
    case ValueKind::dict: static_cast<PyDict*>(container)->dropEntriesOfUnreachable(); return;
    default: return;
  }
}

// Marks the containers reachable from outside the searched ones (those registered from
// `since` on): those whose holders are not all searched containers, and everything they
// reach. The others count as held from outside and are marked at once: only the searched
// containers' items are walked, so a search of what one run made costs what that run made.
std::vector<bool> reachableFromOutside(const std::vector<Registered>& entries, std::uint64_t since) {
  const std::size_t count = entries.size();
  std::vector<long> outsideHolders(count);
  std::vector<bool> reached(count, false);
  std::vector<std::uint32_t> pending;
  for (std::size_t i = 0; i < count; ++i) {
    reached[i] = entries[i].serial < since;
    if (!reached[i]) outsideHolders[i] = entries[i].handle.use_count();
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (reached[i]) continue;
    forEachRegisteredChild(entries[i], [&](std::uint32_t slot) { --outsideHolders[slot]; });
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!reached[i] && outsideHolders[i] > 0) {
      reached[i] = true;
      pending.push_back(static_cast<std::uint32_t>(i));
    }
  }
  while (!pending.empty()) {
    const std::uint32_t at = pending.back();
    pending.pop_back();
    forEachRegisteredChild(entries[at], [&](std::uint32_t slot) {
      if (!reached[slot]) {
        reached[slot] = true;
        pending.push_back(slot);
      }
    });
  }
  return reached;
}

// Room for one more entry. Reserving moves the entries and changes no slot.
void growRegistry(Registry& r) {
  r.entries.reserve(std::max<std::size_t>(64, 2 * r.entries.capacity()));
}

// Gives back the entries' store once most of it stands empty (after a search freed many).
void shrinkRegistry(Registry& r) noexcept {
  constexpr std::size_t kKeptEntries = 4096;
  if (r.entries.capacity() <= std::max(kKeptEntries, 4 * r.entries.size())) return;
  try {
    std::vector<Registered> kept;
    kept.reserve(r.entries.size());
    for (Registered& entry : r.entries) kept.push_back(std::move(entry));
    r.entries.swap(kept);
  } catch (const std::bad_alloc&) {
    // Refused before anything moved: the larger store stays.
  }
}

// `collecting` is cleared however a search ends, a refused allocation included.
class SearchInProgress {
 public:
  explicit SearchInProgress(Registry& r) noexcept : r_(r) { r_.collecting = true; }
  ~SearchInProgress() { r_.collecting = false; }
  SearchInProgress(const SearchInProgress&) = delete;
  SearchInProgress& operator=(const SearchInProgress&) = delete;

 private:
  Registry& r_;
};

}  // namespace

void registerContainer(const std::shared_ptr<void>& object, Collectable& container, ValueKind kind) {
  if (container.collectorSlot != Collectable::kUnregistered) return;
  Registry& r = registry();
  // Each entry counts in the run's memory while it lives. The charge may search first (which
  // only removes entries) or refuse; a refused growth gives it back. Either way nothing is
  // registered yet.
  chargeValueBytes(sizeof(Registered));
  if (r.entries.size() == r.entries.capacity()) {
    try {
      growRegistry(r);
    } catch (...) {
      creditValueBytes(sizeof(Registered));
      throw;
    }
  }
  // Nothing below allocates: the slot is set with the entry that makes it true.
  r.entries.push_back(Registered{object, &container, r.registrations, kind});
  container.collectorSlot = static_cast<std::uint32_t>(r.entries.size() - 1);
  ++r.registrations;
}

void unregisterRegistered(Collectable& container) noexcept {
  Registry& r = *tRegistry;  // made by the registration
  creditValueBytes(sizeof(Registered));
  const std::uint32_t slot = container.collectorSlot;
  container.collectorSlot = Collectable::kUnregistered;
  if (slot + 1 != r.entries.size()) {
    r.entries[slot] = std::move(r.entries.back());
    r.entries[slot].container->collectorSlot = slot;
  }
  r.entries.pop_back();
}

bool cycleSearchDue() noexcept {
  const Registry* r = tRegistry;
  return r != nullptr && r->entries.size() >= r->nextSearchAt;
}

std::uint64_t containerRegistrations() noexcept {
  const Registry* r = tRegistry;
  return r == nullptr ? 0 : r->registrations;
}

void collectCyclesBeforeRefusing() {
  Registry& r = registry();
  // What the last search could not free is still held: searching again would find the same.
  if (r.registrations == r.registrationsAtSearch || r.collecting) return;
  const std::size_t heldBefore = heldValueBytes();
  collectCycles();
  const std::size_t freed = heldBefore - std::min(heldBefore, heldValueBytes());
  if (freed < valueMemoryBudget() / limits::kCycleSearchMustFreeShare) refuseValueMemory();
}

std::size_t collectCycles(std::uint64_t registeredSince) {
  Registry& r = registry();
  if (r.collecting) return 0;
  const SearchInProgress searching(r);
  if (registeredSince == 0) r.registrationsAtSearch = r.registrations;
  // Every allocation of the search comes before the first container is emptied.
  const std::vector<bool> reached = reachableFromOutside(r.entries, registeredSince);
  // Held strongly while they are emptied, so none dies while another still points at it.
  std::vector<std::pair<std::shared_ptr<void>, Registered>> unreachable;
  for (std::size_t i = 0; i < reached.size(); ++i) {
    if (reached[i]) continue;
    if (std::shared_ptr<void> held = r.entries[i].handle.lock()) {
      unreachable.emplace_back(std::move(held), r.entries[i]);
    }
  }
  for (auto& [held, entry] : unreachable) empty(entry.container, entry.kind);
  const std::size_t freed = unreachable.size();
  unreachable.clear();
  if (registeredSince == 0) r.nextSearchAt = std::max(limits::kCycleSearchFrom, 2 * r.entries.size());
  shrinkRegistry(r);
  return freed;
}

std::size_t registeredContainers() noexcept {
  const Registry* r = tRegistry;
  return r == nullptr ? 0 : r->entries.size();
}

}  // namespace trevalin::mini_python
