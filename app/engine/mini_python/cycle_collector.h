// Giving back the lists, tuples and dictionaries that only reach each other.
//
// Reference counts free every value the moment nobody holds it, except a group of containers
// that hold each other (d[1] = d, x.append(x)): each keeps the next one's count above zero.
// So every list and dictionary, and every tuple that holds a container, is registered here
// (a weak handle and its kind) while it lives, and a search now and then finds the groups
// nobody else holds, the way Python's own collector does:
//
//   1. each registered container starts from its count of holders;
//   2. every reference from one registered container to another is taken off its target;
//   3. a container left above zero is held from outside (a variable, the C++ stack, a world
//      object, a monitor): it and all it reaches stay;
//   4. the rest are emptied, which breaks their cycles, and their counts free them.
//
// A search costs a walk over the registered containers and their items; the registry costs
// each container one entry while it lives. A search runs when the registry has grown by
// limits::kCycleSearchFrom since the last one (then twice the survivors), when a charge would
// pass the run's memory budget, and when an interpreter is destroyed. It never frees what a
// holder outside the containers can still reach, so values that outlive their run (monitors,
// experiment rows, data maps) are never touched.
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
void registerContainer(const std::shared_ptr<void>& object, Collectable& container, ValueKind kind);
void unregisterRegistered(Collectable& container) noexcept;
// From the container's destructor.
inline void unregisterContainer(Collectable& container) noexcept {
  if (container.collectorSlot != Collectable::kUnregistered) unregisterRegistered(container);
}

// The registry has grown enough since the last search for the next one.
bool cycleSearchDue() noexcept;
// Frees every registered container that only other unreachable containers hold; returns how
// many. Safe wherever every container in use is held by a Value or a shared pointer.
std::size_t collectCycles();
// Containers registered now (for tests and the runner's figures).
std::size_t registeredContainers() noexcept;

}  // namespace trevalin::mini_python
