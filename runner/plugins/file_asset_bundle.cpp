#include "runner/plugins/file_asset_bundle.h"

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace trevalin::plugins {
namespace fs = std::filesystem;

fs::path FileAssetBundle::defaultRoot() {
  if (const char* dir = std::getenv("TREVALIN_ASSETS_DIR"); dir && *dir) return fs::path(dir).parent_path();
  if (QCoreApplication::instance()) {
    const fs::path beside = fs::path(QCoreApplication::applicationDirPath().toStdString());
    if (fs::is_directory(beside / "assets" / "content")) return beside;
  }
  return fs::path(TREVALIN_SOURCE_ASSETS_DIR).parent_path();
}

std::shared_ptr<FileAssetBundle> FileAssetBundle::openDefault() {
  return std::make_shared<FileAssetBundle>(defaultRoot());
}

// Only paths inside the root are assets: absolute paths and ".." climbs are refused.
std::optional<fs::path> FileAssetBundle::resolve(const std::string& relativePath) const {
  const fs::path rel = fs::path(relativePath).lexically_normal();
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return std::nullopt;
  return root_ / rel;
}

std::optional<std::string> FileAssetBundle::readText(const std::string& relativePath) {
  if (auto it = texts_.find(relativePath); it != texts_.end()) return it->second;
  std::optional<std::string> text;
  if (auto path = resolve(relativePath)) {
    std::ifstream in(*path, std::ios::binary);
    if (in) {
      std::stringstream buffer;
      buffer << in.rdbuf();
      text = buffer.str();
    }
  }
  texts_.emplace(relativePath, text);
  return text;
}

std::string FileAssetBundle::filePath(const std::string& relativePath) const {
  auto path = resolve(relativePath);
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return {};
  return path->string();
}

}  // namespace trevalin::plugins
