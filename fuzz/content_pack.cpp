// The content pack as the loader reads it: the input is the manifest, then the world files
// in the order the loader asks for them, separated by lines "----".
//
// Promises: a pack that loads has its worlds sorted by order and an indent size within the
// accepted range, and loading it again from the kept texts gives the same pack; a pack that
// fails names a file of the pack in its error.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/services/content_loader.h"
#include "app/services/service_ports.h"
#include "fuzz/support/fuzz_support.h"

using namespace trevalin;

namespace {

// Serves the manifest at its path and hands out the remaining parts, one per other path.
class PartsBundle : public platform::AssetBundle {
 public:
  explicit PartsBundle(std::vector<std::string> parts) : parts_(std::move(parts)) {}
  std::optional<std::string> readText(const std::string& path) override {
    if (path == ContentLoader::kManifestPath) return parts_[0];
    if (next_ >= parts_.size()) return std::nullopt;
    return parts_[next_++];
  }
  std::string filePath(const std::string&) const override { return {}; }

 private:
  std::vector<std::string> parts_;
  std::size_t next_ = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ServicePorts ports;
  ports.assets = std::make_shared<PartsBundle>(fuzz::splitParts(fuzz::asText(data, size), 9));
  Services::install(ports);
  ContentPack pack;
  try {
    pack = ContentLoader::loadPack();
  } catch (const ContentLoadError& error) {
    FUZZ_CHECK(error.file().starts_with("assets/content/python/"));
    return 0;
  }
  FUZZ_CHECK(pack.indentSize >= 0 && pack.indentSize <= kMaxIndentSize);
  for (std::size_t i = 1; i < pack.worlds.size(); ++i)
    FUZZ_CHECK(pack.worlds[i - 1].order <= pack.worlds[i].order);
  FUZZ_CHECK(ContentLoader::loadPack() == pack);
  return 0;
}
