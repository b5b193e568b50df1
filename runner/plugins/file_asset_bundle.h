// Assets read from disk, from an ordered list of folders that each stand for "assets/"
// (app/platform/asset_folders.h). Which folders is decided in one place, defaultFolders():
//   1. $TREVALIN_ASSETS_DIR, a ':'-separated list, when it is set;
//   2. an installed game's share/trevalin/, found from the executable's folder (bin/../share);
//   3. a developer build's own generated pictures and sounds (its build tree), then the
//      checkout's assets/ for the content pack and the typefaces.
// Texts are read once and kept for the rest of the run.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/platform/asset_bundle.h"

namespace trevalin::plugins {

class FileAssetBundle : public platform::AssetBundle {
 public:
  // The one place that decides where assets live.
  static std::vector<std::filesystem::path> defaultFolders();
  static std::shared_ptr<FileAssetBundle> openDefault();

  explicit FileAssetBundle(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

  std::optional<std::string> readText(const std::string& relativePath) override;
  std::string filePath(const std::string& relativePath) const override;
  const std::vector<std::filesystem::path>& folders() const { return folders_; }

 private:
  std::vector<std::filesystem::path> folders_;
  std::map<std::string, std::optional<std::string>> texts_;
};

}  // namespace trevalin::plugins
