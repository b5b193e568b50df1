/*
 * Loads the pack by reading the manifest, then each world file it lists from the python content
 * folder, then sorting the worlds by order, and only after that checking the manifest's own
 * required keys. Every read goes through a process-wide cache of asset texts. A JsonReadError from
 * any step is rethrown as a ContentLoadError that names the file being read.
 */
#include "app/services/content_loader.h"

#include <algorithm>
#include <limits>
#include <map>

#include "app/services/service_ports.h"

namespace trevalin {
namespace {

std::map<std::string, std::string>& keptTexts() {
  static std::map<std::string, std::string> texts;
  return texts;
}

std::string readAsset(const std::string& path) {
  auto& kept = keptTexts();
  // A cached text is returned without asking the asset port, so a changed asset is seen only after
  // _forgetTexts.
  if (auto it = kept.find(path); it != kept.end()) return it->second;
  platform::AssetBundle* assets = Services::ports().assets.get();
  std::optional<std::string> text = assets ? assets->readText(path) : std::nullopt;
  // A missing asset port and a missing file fail the same way; nothing is cached for a failed
  // read.
  if (!text) throw ContentLoadError(path, "no se encontró el archivo");
  return kept.emplace(path, std::move(*text)).first->second;
}

Json readJsonObject(const std::string& path) {
  const std::string text = readAsset(path);
  try {
    Json value = parseJsonText(text);
    // The empty key marks the whole file as the problem, not a key inside it.
    if (!value.is_object()) throw JsonReadError("", "se esperaba un objeto JSON");
    return value;
  } catch (const JsonReadError& error) {
    throw ContentLoadError(path, error.what());
  }
}

// The manifest's keys, read by the same rules as the content: absent and null are the same.
const Json* find(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::vector<std::string> worldFileNames(const Json& manifest) {
  std::vector<std::string> names;
  const Json* worlds = find(manifest, "worlds");
  if (!worlds) return names;
  if (!worlds->is_array()) throw JsonReadError("worlds", "se esperaba una lista de textos");
  for (std::size_t i = 0; i < worlds->size(); ++i) {
    if (!(*worlds)[i].is_string()) throw JsonReadError("worlds[" + std::to_string(i) + "]", "se esperaba un texto");
    names.push_back((*worlds)[i].get<std::string>());
  }
  return names;
}

void requireText(const Json& manifest, const char* key) {
  const Json* value = find(manifest, key);
  if (!value) throw JsonReadError(key, "falta este dato obligatorio");
  if (!value->is_string()) throw JsonReadError(key, "se esperaba un texto");
}

std::int64_t indentSize(const Json& manifest) {
  const Json* value = find(manifest, "indentSize");
  // Absent or null gives the default of 4.
  if (!value) return 4;
  if (!value->is_number_integer()) throw JsonReadError("indentSize", "se esperaba un número entero (como 2, no 2.0)");
  // An unsigned value above the int64 range is clamped to the int64 maximum instead of being read
  // as a wrapped negative number, so checkedIndentSize gets a huge value rather than a negative
  // one.
  const bool huge = value->is_number_unsigned() &&
                    value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return ContentPack::checkedIndentSize(huge ? std::numeric_limits<std::int64_t>::max() : value->get<std::int64_t>());
}

}  // namespace

ContentLoadError::ContentLoadError(std::string file, const std::string& reason)
    : std::runtime_error("No se pudo cargar el contenido (" + file + "): " + reason), _file(std::move(file)) {}

ContentPack ContentLoader::loadPack() {
  const std::string manifestPath = kManifestPath;
  const Json manifest = readJsonObject(manifestPath);
  std::vector<std::string> names;
  try {
    names = worldFileNames(manifest);
  } catch (const JsonReadError& error) {
    throw ContentLoadError(manifestPath, error.what());
  }

  ContentPack pack;
  for (const std::string& name : names) {
    // Example: the name mundo_1.json becomes assets/content/python/mundo_1.json.
    const std::string path = std::string(kContentFolder) + kLanguage + "/" + name;
    const Json object = readJsonObject(path);
    try {
      pack.worlds.push_back(World::fromJson(object));
    } catch (const JsonReadError& error) {
      throw ContentLoadError(path, error.what());
    }
  }
  std::stable_sort(pack.worlds.begin(), pack.worlds.end(),
                   [](const World& a, const World& b) { return a.order < b.order; });

  // The manifest's required keys are checked only after every world file has loaded, so a broken
  // world file is reported before a missing packId.
  try {
    requireText(manifest, "packId");
    requireText(manifest, "name");
    requireText(manifest, "language");
    pack.indentSize = indentSize(manifest);
  } catch (const JsonReadError& error) {
    throw ContentLoadError(manifestPath, error.what());
  }
  return pack;
}

// Clears the cache that every later loadPack call reads from.
void ContentLoader::_forgetTexts() { keptTexts().clear(); }

}  // namespace trevalin
