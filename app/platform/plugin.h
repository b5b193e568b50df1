// Base of every platform port. The host creates one object per port and lends it to App
// through the PluginRegistry; App never owns the host's objects beyond the registry's life.
#pragma once

namespace trevalin::platform {

class Plugin {
 public:
  virtual ~Plugin() = default;
};

}  // namespace trevalin::platform
