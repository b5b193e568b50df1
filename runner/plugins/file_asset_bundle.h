// Assets read from the folder that holds assets/: beside the executable in an install, the
// source tree in a developer build, or $TREVALIN_ASSETS_DIR's parent when that is set.
// Texts are read once and kept for the rest of the run.
#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "app/platform/asset_bundle.h"

namespace trevalin::plugins {

class FileAssetBundle : public platform::AssetBundle {
 public:
  // The one place that decides where assets live.
  static std::filesystem::path defaultRoot();
  static std::shared_ptr<FileAssetBundle> openDefault();

  explicit FileAssetBundle(std::filesystem::path root) : root_(std::move(root)) {}

  std::optional<std::string> readText(const std::string& relativePath) override;
  std::string filePath(const std::string& relativePath) const override;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::optional<std::filesystem::path> resolve(const std::string& relativePath) const;

  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> texts_;
};

}  // namespace trevalin::plugins
