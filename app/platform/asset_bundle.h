// Read-only application assets addressed by their path from the install root, which holds the
// folder assets/ ("assets/content/python/manifest.json", "assets/audio/music/trevalin_menu.mp3").
// Texts are read once and kept.
#pragma once

#include <optional>
#include <string>

#include "app/platform/plugin.h"

namespace trevalin::platform {

class AssetBundle : public Plugin {
 public:
  // The whole text of an asset, or nullopt when it does not exist or cannot be read.
  virtual std::optional<std::string> readText(const std::string& relativePath) = 0;
  // Absolute path of an asset file on disk (for players and image decoders); empty if absent.
  virtual std::string filePath(const std::string& relativePath) const = 0;
};

}  // namespace trevalin::platform
