// Assets held in memory, with a count of reads per path to prove a text is read once.
#pragma once

#include <map>
#include <string>

#include "app/platform/asset_bundle.h"

namespace trevalin::fakes {

class FakeAssetBundle : public platform::AssetBundle {
 public:
  std::optional<std::string> readText(const std::string& path) override {
    ++reads[path];
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::string filePath(const std::string& path) const override {
    return files.count(path) ? "/fake/" + path : std::string();
  }

  std::map<std::string, std::string> files;
  std::map<std::string, int> reads;
};

}  // namespace trevalin::fakes
