/*
 * Gives any value its world hook table, or a shared empty table when it has none.
 */
#include "app/engine/mini_python/world_hooks.h"

namespace trevalin::mini_python {

const WorldValueHooks& worldHooksOf(const Value& value) noexcept {
  static constexpr WorldValueHooks kNone{};
  const WorldObject* object = value.worldObject();
  return object != nullptr && object->hooks != nullptr ? *object->hooks : kNone;
}

}  // namespace trevalin::mini_python
