/*
 * Builds every host port from a fixed table of registry keys and factories, and hands them to the
 * registry in table order. The table is rebuilt on each call, so listing the keys creates no
 * plug-in, while each registration call runs every factory once. The audio row and the assets row
 * each call FileAssetBundle::openDefault on their own.
 */
#include "runner/register_generated_plugins.h"

#include <functional>
#include <memory>

#include "app/platform/clock.h"
#include "runner/plugins/file_asset_bundle.h"
#include "runner/plugins/json_preference_store.h"
#include "runner/plugins/qt_audio_players.h"
#include "runner/plugins/qt_file_dialogs.h"
#include "runner/plugins/qt_http_client.h"
#include "runner/plugins/qt_package_info.h"
#include "runner/plugins/qt_scheduler.h"
#include "runner/plugins/qt_url_opener.h"

namespace trevalin::host {
namespace {

// A registry key paired with a factory, so a port is created only when registration asks for it.
struct Row {
  const char* key;
  std::function<std::shared_ptr<platform::Plugin>()> make;
};

// In the order of the plug-in table; the host's own ports (assets, scheduler, clock, HTTP)
// follow it.
std::vector<Row> rows() {
  return {
      {platform::kAudioPlugin, [] { return std::make_shared<plugins::QtAudioPlayerFactory>(plugins::FileAssetBundle::openDefault()); }},
      {platform::kFileDialogsPlugin, [] { return std::make_shared<plugins::QtFileDialogs>(); }},
      {platform::kPackageInfoPlugin, [] { return std::make_shared<plugins::QtPackageInfo>(); }},
      {platform::kPreferencesPlugin, [] { return plugins::JsonPreferenceStore::openDefault(); }},
      {platform::kUrlOpenerPlugin, [] { return std::make_shared<plugins::QtUrlOpener>(); }},
      {platform::kAssetsPlugin, [] { return plugins::FileAssetBundle::openDefault(); }},
      {platform::kSchedulerPlugin, [] { return std::make_shared<plugins::QtScheduler>(); }},
      {platform::kClockPlugin, [] { return std::make_shared<platform::SystemClock>(); }},
      {platform::kHttpPlugin, [] { return std::make_shared<plugins::QtHttpClient>(); }},
  };
}

}  // namespace

std::vector<std::string> generatedPluginKeys() {
  std::vector<std::string> keys;
  // Only the keys are read; no factory is called.
  for (const Row& row : rows()) keys.emplace_back(row.key);
  return keys;
}

void RegisterGeneratedPlugins(platform::PluginRegistry& registry) {
  // The key and the new port go to the registry together, one row at a time, so the registry sees
  // the table's order.
  for (const Row& row : rows()) registry.registerPlugin(row.key, row.make());
}

}  // namespace trevalin::host
