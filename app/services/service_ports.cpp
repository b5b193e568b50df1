/*
 * Holds the one process-wide ServicePorts table behind Services. The table is a function-local
 * static, created on first use with the system clock and an unpredictably seeded random source.
 * install replaces the whole table and then resets every store and manager, so none keeps state
 * tied to the previous ports. fromRegistry fills the platform ports from plugin lookups. The
 * random factories wrap a 64-bit Mersenne Twister engine in a copyable callable whose copies share
 * one state.
 */
#include "app/services/service_ports.h"

#include <cstdlib>
#include <random>

#include "app/services/account_services.h"
#include "app/services/content_loader.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/preference_notices.h"
#include "app/services/score_keeper.h"

namespace trevalin {
namespace {

// Initialised on first call, so ports() before any install still finds a clock and a random
// source, and clock() and random01() can use them without a null check.
ServicePorts& installed() {
  static ServicePorts ports = [] {
    ServicePorts p;
    p.clock = std::make_shared<platform::SystemClock>();
    p.random = makeUnseededRandom();
    return p;
  }();
  return ports;
}

// The engine lives behind a shared_ptr, so every copy of the returned function advances the same
// state instead of replaying one sequence. The shift by 11 keeps 53 bits, so the largest output
// maps to (2^53 - 1) / 2^53, just below 1.
std::function<double()> fromEngine(std::mt19937_64 engine) {
  auto shared = std::make_shared<std::mt19937_64>(engine);
  // The top 53 bits as a fraction of 2^53: every value in [0, 1) equally likely.
  return [shared] { return static_cast<double>((*shared)() >> 11) * 0x1.0p-53; };
}

}  // namespace

// Each platform port is whatever the registry returns for its key; random and webHost are left
// empty here, for install and webHost() to fill.
ServicePorts ServicePorts::fromRegistry(const platform::PluginRegistry& registry) {
  ServicePorts p;
  p.preferences = registry.get<platform::PreferenceStore>(platform::kPreferencesPlugin);
  p.clock = registry.get<platform::Clock>(platform::kClockPlugin);
  p.scheduler = registry.get<platform::Scheduler>(platform::kSchedulerPlugin);
  p.assets = registry.get<platform::AssetBundle>(platform::kAssetsPlugin);
  p.http = registry.get<platform::HttpClient>(platform::kHttpPlugin);
  p.fileDialogs = registry.get<platform::FileDialogs>(platform::kFileDialogsPlugin);
  p.urlOpener = registry.get<platform::UrlOpener>(platform::kUrlOpenerPlugin);
  p.packageInfo = registry.get<platform::PackageInfo>(platform::kPackageInfoPlugin);
  return p;
}

void Services::install(ServicePorts ports) {
  // The defaults are filled before storing, so clock() and random01() keep their non-null promise
  // for any table passed in, even a default-constructed one.
  if (!ports.clock) ports.clock = std::make_shared<platform::SystemClock>();
  if (!ports.random) ports.random = makeUnseededRandom();
  installed() = std::move(ports);
  // The resets run after the new table is in place, so anything they read through Services already
  // sees the new ports.
  ExperienceKeeper::_resetState();
  GemKeeper::_resetState();
  KeyKeeper::_resetState();
  ScoreKeeper::_resetState();
  PreferenceNotices::_resetState();
  ContentLoader::_forgetTexts();
  ProfileManager::instance()._resetState();
  PushNotificationManager::instance()._resetState();
}

const ServicePorts& Services::ports() { return installed(); }

std::string Services::webHost() {
  std::string host = ports().webHost;
  if (host.empty()) {
    const char* env = std::getenv("TREVALIN_WEB_HOST");
    // An empty variable counts as unset, the same as a missing one.
    host = (env && *env) ? env : kDefaultWebHost;
  }
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

std::function<double()> makeUnseededRandom() {
  std::random_device device;
  // Four words from random_device are mixed by seed_seq into the engine's starting state.
  std::seed_seq seed{device(), device(), device(), device()};
  return fromEngine(std::mt19937_64(seed));
}

std::function<double()> makeSeededRandom(std::uint64_t seed) { return fromEngine(std::mt19937_64(seed)); }

}  // namespace trevalin
