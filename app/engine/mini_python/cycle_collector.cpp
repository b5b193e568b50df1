#include "app/engine/mini_python/cycle_collector.h"

#include <algorithm>
#include <vector>

#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

namespace {

struct Registered {
  // Weak: the registry never keeps a container alive, and reads its count of holders here.
  std::weak_ptr<void> handle;
  Collectable* container;
  ValueKind kind;
};

struct Registry {
  std::vector<Registered> entries;
  std::size_t nextSearchAt = limits::kCycleSearchFrom;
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

// Marks the containers reachable from outside the registry: those whose holders are not all
// registered containers, and everything they reach.
std::vector<bool> reachableFromOutside(const std::vector<Registered>& entries) {
  const std::size_t count = entries.size();
  std::vector<long> outsideHolders(count);
  for (std::size_t i = 0; i < count; ++i) outsideHolders[i] = entries[i].handle.use_count();
  for (const Registered& entry : entries) {
    forEachRegisteredChild(entry, [&](std::uint32_t slot) { --outsideHolders[slot]; });
  }
  std::vector<bool> reached(count, false);
  std::vector<std::uint32_t> pending;
  for (std::size_t i = 0; i < count; ++i) {
    if (outsideHolders[i] > 0) {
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

}  // namespace

void registerContainer(const std::shared_ptr<void>& object, Collectable& container, ValueKind kind) {
  if (container.collectorSlot != Collectable::kUnregistered) return;
  Registry& r = registry();
  container.collectorSlot = static_cast<std::uint32_t>(r.entries.size());
  r.entries.push_back(Registered{object, &container, kind});
}

void unregisterRegistered(Collectable& container) noexcept {
  Registry& r = registry();
  const std::uint32_t slot = container.collectorSlot;
  container.collectorSlot = Collectable::kUnregistered;
  if (slot + 1 != r.entries.size()) {
    r.entries[slot] = std::move(r.entries.back());
    r.entries[slot].container->collectorSlot = slot;
  }
  r.entries.pop_back();
}

bool cycleSearchDue() noexcept {
  const Registry& r = registry();
  return r.entries.size() >= r.nextSearchAt;
}

std::size_t collectCycles() {
  Registry& r = registry();
  if (r.collecting) return 0;
  r.collecting = true;
  const std::vector<bool> reached = reachableFromOutside(r.entries);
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
  r.nextSearchAt = std::max(limits::kCycleSearchFrom, 2 * r.entries.size());
  r.collecting = false;
  return freed;
}

std::size_t registeredContainers() noexcept { return registry().entries.size(); }

}  // namespace trevalin::mini_python
