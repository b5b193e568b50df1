// Giving back the lists, tuples and dictionaries that only reach each other.
//
// Reference counts free every value the moment nobody holds it, except a group of containers
// that hold each other (d[1] = d, x.append(x)): each keeps the next one's count above zero.
// So every list, tuple and dictionary that holds a container is registered here (a weak
// handle and its kind) while it lives, and a search now and then finds the groups
// nobody else holds, the way Python's own collector does:
//
//   1. each registered container starts from its count of holders;
//   2. every reference from one registered container to another is taken off its target;
//   3. a container left above zero is held from outside (a variable, the C++ stack, a world
//      object, a monitor): it and all it reaches stay;
//   4. the rest are emptied, which breaks their cycles, and their counts free them.
//
// A search costs a walk over the registered containers and their items; the registry costs
// each container one entry while it lives, counted in the run's memory. When a search runs is
// said once, in run_limits.h (kCycleSearchFrom and what follows it). A list or a dictionary
// is registered only once it holds a container (before, it can be in no cycle), a tuple only
// when made with one. A search never frees what a holder outside the containers can still
// reach, so values that outlive their run (monitors, experiment rows, data maps) are never
// touched.
//
// The one trap: values are destroyed inside a search and inside registration's refusals, so
// neither may change the registry before its own allocations have succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace trevalin::mini_python {

enum class ValueKind : std::uint8_t;

// The first part of every list, tuple and dictionary: its place in the registry.
// A copy is a new container: it starts unregistered, and assigning keeps the target's place.
struct Collectable {
  static constexpr std::uint32_t kUnregistered = UINT32_MAX;
  Collectable() noexcept = default;
  Collectable(const Collectable&) noexcept {}
  Collectable& operator=(const Collectable&) noexcept { return *this; }
  std::uint32_t collectorSlot = kUnregistered;
};

// Registers a container that a Value is about to hold (once: a registered one is left alone).
// May refuse (the registry's growth is counted): then nothing is registered.
void registerContainer(const std::shared_ptr<void>& object, Collectable& container, ValueKind kind);
void unregisterRegistered(Collectable& container) noexcept;
// From the container's destructor.
inline void unregisterContainer(Collectable& container) noexcept {
  if (container.collectorSlot != Collectable::kUnregistered) unregisterRegistered(container);
}

// The registry has grown enough since the last search for the next one.
bool cycleSearchDue() noexcept;
// Registrations made on this thread so far: a run that made none made no new cycle.
std::uint64_t containerRegistrations() noexcept;
// For a charge that would pass the run's limit: searches when anything was registered since
// the last search, and refuses the run (MemoryExhausted) when that frees too little to go on.
void collectCyclesBeforeRefusing();
// Frees every registered container that only other unreachable containers hold; returns how
// many. Safe wherever every container in use is held by a Value or a shared pointer. With
// `registeredSince` (a containerRegistrations() figure), only the containers registered since
// then are searched, and all others count as held.
std::size_t collectCycles(std::uint64_t registeredSince = 0);
// Containers registered now (for tests and the runner's figures).
std::size_t registeredContainers() noexcept;

}  // namespace trevalin::mini_python
