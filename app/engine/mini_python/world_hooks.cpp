#include "app/engine/mini_python/world_hooks.h"

namespace trevalin::mini_python {

namespace {

WorldValueHooks& registeredHooks() {
  static WorldValueHooks hooks;
  return hooks;
}

}  // namespace

void setWorldValueHooks(const WorldValueHooks& hooks) { registeredHooks() = hooks; }

const WorldValueHooks& worldValueHooks() noexcept { return registeredHooks(); }

}  // namespace trevalin::mini_python
