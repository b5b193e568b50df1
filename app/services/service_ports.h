// The host facilities the game services use, installed once at start-up.
//
// The stores and services are static façades (the screens call `GemKeeper::openChest(...)`
// without holding anything), so they reach the host through this one table. App's start-up
// calls `Services::install(ServicePorts::fromRegistry(registry))` before the splash loads the
// stores; tests call `Services::install(...)` with the fakes of tests/fakes/, which also
// returns every store to its start state. A missing port never crashes a service: without
// preferences the stores live in memory only, without HTTP there is no update offer, without
// file dialogs saving fails with its notice.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/platform/asset_bundle.h"
#include "app/platform/clock.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/http_client.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preference_store.h"
#include "app/platform/scheduler.h"
#include "app/platform/url_opener.h"

namespace trevalin {

// The project's web host, where the version manifest lives. The one place to change it; the
// environment variable TREVALIN_WEB_HOST overrides it (a staging host, a local server).
inline constexpr const char* kDefaultWebHost = "https://trevalin.example";

struct ServicePorts {
  std::shared_ptr<platform::PreferenceStore> preferences;
  std::shared_ptr<platform::Clock> clock;          // null: the system clock
  std::shared_ptr<platform::Scheduler> scheduler;  // timers of the update check
  std::shared_ptr<platform::AssetBundle> assets;   // the content pack
  std::shared_ptr<platform::HttpClient> http;      // the update check only
  std::shared_ptr<platform::FileDialogs> fileDialogs;
  std::shared_ptr<platform::UrlOpener> urlOpener;
  std::shared_ptr<platform::PackageInfo> packageInfo;
  // Uniform reals in [0, 1) for the master-key drop. Null: a source seeded differently on
  // every run.
  std::function<double()> random;
  // Scheme and authority of the web host, without a trailing "/". Empty: the default.
  std::string webHost;

  // The host's ports as registered under the keys of plugin_registry.h.
  static ServicePorts fromRegistry(const platform::PluginRegistry& registry);
};

class Services {
 public:
  // Makes `ports` the services' ports and returns every store and service to its start state
  // (counters 0, sets empty, nobody subscribed is dropped but each is told of the reset).
  static void install(ServicePorts ports);
  static const ServicePorts& ports();

  // Shorthands; each may be null except the clock and the random source.
  static platform::PreferenceStore* preferences() { return ports().preferences.get(); }
  static const platform::Clock& clock() { return *ports().clock; }
  static double random01() { return ports().random(); }
  static std::string webHost();
};

// A source of uniform reals in [0, 1) from a fresh unpredictable seed, mapping the raw
// 64-bit output itself so the mapping is the same on every standard library.
std::function<double()> makeUnseededRandom();
// The same from a fixed seed, for reproducible runs.
std::function<double()> makeSeededRandom(std::uint64_t seed);

}  // namespace trevalin
