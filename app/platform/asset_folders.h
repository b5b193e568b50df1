// Where an asset path lands on disk. Every asset is named from the bundle's "assets/" folder
// ("assets/images/gema_basica_a.png"), but on disk that folder may be several: a developer
// build reads the pictures and sounds it generated from its own build tree and the content and
// typefaces from the checkout; an installed game has one folder, share/trevalin/.
// Folders are searched in order, so the first that holds a file wins.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trevalin::platform {

// A list of folders separated by ':' (as in PATH); empty entries are skipped.
inline std::vector<std::filesystem::path> parseAssetFolders(std::string_view list) {
  std::vector<std::filesystem::path> folders;
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (!entry.empty()) folders.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return folders;
}

// The path below the "assets/" folder, or nullopt for a path that is not an asset: one that
// does not start with "assets/", is absolute, or climbs out with "..".
inline std::optional<std::filesystem::path> assetRelativePath(const std::string& assetPath) {
  const std::filesystem::path rel = std::filesystem::path(assetPath).lexically_normal();
  if (rel.empty() || rel.is_absolute()) return std::nullopt;
  auto part = rel.begin();
  if (part == rel.end() || *part != "assets") return std::nullopt;
  std::filesystem::path below;
  for (++part; part != rel.end(); ++part) {
    if (*part == "..") return std::nullopt;
    below /= *part;
  }
  if (below.empty()) return std::nullopt;
  return below;
}

// The first folder's file that exists for `assetPath`; nullopt when none does.
inline std::optional<std::filesystem::path> findAsset(const std::vector<std::filesystem::path>& folders,
                                                      const std::string& assetPath) {
  const auto below = assetRelativePath(assetPath);
  if (!below) return std::nullopt;
  for (const auto& folder : folders) {
    std::error_code ec;
    const std::filesystem::path file = folder / *below;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

}  // namespace trevalin::platform
