// Plug-in registration: the table's order, one registration per name, typed lookups.
#include <gtest/gtest.h>

#include "app/platform/preference_store.h"
#include "app/platform/url_opener.h"
#include "runner/register_generated_plugins.h"

using namespace trevalin;

// Each chain of EXPECT_LT below compares neighbours only, so together they fix the order of all
// five keys.
TEST(PluginRegistration, RegistersThePortsInTheOrderOfThePluginTable) {
  platform::PluginRegistry registry;
  host::RegisterGeneratedPlugins(registry);
  const std::vector<std::string> keys = registry.keys();
  // Vectors compare element by element, so the registry must hold the table's keys in the table's
  // order and nothing more.
  EXPECT_EQ(keys, host::generatedPluginKeys());
  // The native plug-in rows that exist here, in table order, come before the host's own ports.
  auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
  // `at` answers a key's index, or keys.size() when the key is absent, which would place a missing
  // key last.
  EXPECT_LT(at(platform::kFileDialogsPlugin), at(platform::kPackageInfoPlugin));
  EXPECT_LT(at(platform::kPackageInfoPlugin), at(platform::kPreferencesPlugin));
  EXPECT_LT(at(platform::kPreferencesPlugin), at(platform::kUrlOpenerPlugin));
  EXPECT_LT(at(platform::kUrlOpenerPlugin), at(platform::kAssetsPlugin));
  // The typed lookup succeeds only if the object under this name is a PreferenceStore.
  EXPECT_NE(registry.get<platform::PreferenceStore>(platform::kPreferencesPlugin), nullptr);
}

TEST(PluginRegistration, ASecondRegistrationOfANameIsRefusedAndChangesNothing) {
  platform::PluginRegistry registry;
  host::RegisterGeneratedPlugins(registry);
  const auto before = registry.keys();
  // Keeping the object, not just the key list, shows that a repeated registration does not swap
  // the object behind an existing name.
  const auto first = registry.find(platform::kUrlOpenerPlugin);
  host::RegisterGeneratedPlugins(registry);
  EXPECT_EQ(registry.keys(), before);
  EXPECT_EQ(registry.find(platform::kUrlOpenerPlugin), first);
  // A null object is refused even under a name the table does not use.
  EXPECT_FALSE(registry.registerPlugin("x", nullptr));
}

TEST(PluginRegistration, ALookupOfTheWrongKindOrAnUnknownNameAnswersNull) {
  platform::PluginRegistry registry;
  host::RegisterGeneratedPlugins(registry);
  // The name exists but holds another kind of port, and get answers null rather than a wrong cast.
  EXPECT_EQ(registry.get<platform::UrlOpener>(platform::kPreferencesPlugin), nullptr);
  EXPECT_EQ(registry.find("cloud"), nullptr);
}
