// The game's assets as a test finds them: the folders CTest names in $TREVALIN_ASSETS_DIR
// (this build's generated pictures and sounds, then the checkout's content and typefaces),
// searched in order as the host's bundle searches them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/asset_folders.h"
#include "test_folders.h"

namespace trevalin::testing {

inline std::vector<std::filesystem::path> assetFolders() {
  if (const char* list = std::getenv("TREVALIN_ASSETS_DIR"); list && *list) return platform::parseAssetFolders(list);
  return {std::filesystem::path(sourceRootDir()) / "assets"};
}

// The file of an asset path ("assets/images/x.png"), or an empty path when there is none.
inline std::filesystem::path assetFile(const std::string& assetPath) {
  return platform::findAsset(assetFolders(), assetPath).value_or(std::filesystem::path());
}

}  // namespace trevalin::testing
