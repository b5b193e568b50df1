// Reads the content pack — the manifest and one JSON file per world — from the application's
// assets into a ContentPack, worlds sorted by `order` (equal orders keep manifest order).
//
// Asset texts are kept after their first read, so loading the pack again (the home screen and
// the shop each load it) reads no file again; only successful reads are kept. A missing file,
// text that is not JSON or a content error fails the whole load with a ContentLoadError that
// names the file and, inside it, the key.
#pragma once

#include <stdexcept>
#include <string>

#include "app/models/models.h"

namespace trevalin {

class ContentLoadError : public std::runtime_error {
 public:
  ContentLoadError(std::string file, const std::string& reason);
  // The asset path of the file that failed ("assets/content/python/mundo_1.json").
  const std::string& file() const { return _file; }

 private:
  std::string _file;
};

class ContentLoader {
 public:
  static constexpr const char* kContentFolder = "assets/content/";
  static constexpr const char* kLanguage = "python";
  static constexpr const char* kManifestPath = "assets/content/python/manifest.json";

  // Throws ContentLoadError.
  static ContentPack loadPack();
  // Forgets the kept texts (when the installed assets change).
  static void _forgetTexts();
};

}  // namespace trevalin
