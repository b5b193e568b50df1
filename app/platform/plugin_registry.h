// The host's plug-in registry: ports registered by name, in order, each name once.
//
// The host fills it before App's entry runs; App looks ports up by the names below. A lookup
// of a name that was never registered answers null, and App then goes without the feature
// (silence for audio, no update offer), as a missing native plug-in would.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/platform/plugin.h"

namespace trevalin::platform {

// Registration keys, one per port.
inline constexpr const char* kAudioPlugin = "audio";
inline constexpr const char* kFileDialogsPlugin = "file_dialogs";
inline constexpr const char* kPackageInfoPlugin = "package_info";
inline constexpr const char* kPreferencesPlugin = "preferences";
inline constexpr const char* kUrlOpenerPlugin = "url_opener";
inline constexpr const char* kHttpPlugin = "http";
inline constexpr const char* kAssetsPlugin = "assets";
inline constexpr const char* kSchedulerPlugin = "scheduler";
inline constexpr const char* kClockPlugin = "clock";

class PluginRegistry {
 public:
  // Refuses (answers false) a name that is already registered or a null plug-in.
  bool registerPlugin(const std::string& key, std::shared_ptr<Plugin> plugin) {
    if (!plugin || find(key)) return false;
    entries_.emplace_back(key, std::move(plugin));
    return true;
  }

  std::shared_ptr<Plugin> find(const std::string& key) const {
    for (const auto& [name, plugin] : entries_)
      if (name == key) return plugin;
    return nullptr;
  }

  // The port registered under `key`, or null when absent or of another kind.
  template <class Port>
  std::shared_ptr<Port> get(const std::string& key) const {
    return std::dynamic_pointer_cast<Port>(find(key));
  }

  // Names in registration order.
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& entry : entries_) out.push_back(entry.first);
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Plugin>>> entries_;
};

}  // namespace trevalin::platform
