/*
 * Chooses the asset folders and reads assets from them, first folder that holds the path winning.
 * The environment list outranks an installed share folder, which outranks the build and source
 * folders. Each path's read result is cached per bundle, a miss included.
 */
#include "runner/plugins/file_asset_bundle.h"

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/platform/asset_folders.h"

namespace trevalin::plugins {
namespace fs = std::filesystem;

namespace {

// An installed tree: bin/trevalin beside share/trevalin/, which holds the content pack.
std::optional<fs::path> installedFolder() {
  // Without an application object the executable's folder cannot be asked, so no installed tree is
  // looked for.
  if (!QCoreApplication::instance()) return std::nullopt;
  const fs::path bin = QCoreApplication::applicationDirPath().toStdString();
  const fs::path share = (bin / ".." / "share" / "trevalin").lexically_normal();
  std::error_code ec;
  // The error code keeps an unreadable path from throwing; share counts only when it holds a
  // content folder.
  if (fs::is_directory(share / "content", ec)) return share;
  return std::nullopt;
}

}  // namespace

std::vector<fs::path> FileAssetBundle::defaultFolders() {
  // An empty TREVALIN_ASSETS_DIR counts as unset.
  if (const char* list = std::getenv("TREVALIN_ASSETS_DIR"); list && *list) return platform::parseAssetFolders(list);
  if (auto share = installedFolder()) return {*share};
  return {fs::path(TREVALIN_BUILD_ASSETS_DIR), fs::path(TREVALIN_SOURCE_ASSETS_DIR)};
}

std::shared_ptr<FileAssetBundle> FileAssetBundle::openDefault() {
  return std::make_shared<FileAssetBundle>(defaultFolders());
}

std::optional<std::string> FileAssetBundle::readText(const std::string& relativePath) {
  if (auto it = texts_.find(relativePath); it != texts_.end()) return it->second;
  std::optional<std::string> text;
  if (auto path = platform::findAsset(folders_, relativePath)) {
    std::ifstream in(*path, std::ios::binary);
    if (in) {
      std::stringstream buffer;
      buffer << in.rdbuf();
      text = buffer.str();
    }
  }
  // A missing or unopenable file is cached as nullopt, so later calls skip the search.
  texts_.emplace(relativePath, text);
  return text;
}

std::string FileAssetBundle::filePath(const std::string& relativePath) const {
  const auto path = platform::findAsset(folders_, relativePath);
  // An empty string stands for an asset found in no folder.
  return path ? path->string() : std::string();
}

}  // namespace trevalin::plugins
