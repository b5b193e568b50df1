// Registers the host's ports with the registry, in the order of the native plug-in table.
// Rows of the table that have no counterpart here (cloud store, cloud authentication, cloud
// core, push messaging, account sign-in, share sheet) are left out: App never uses them.
#pragma once

#include <string>
#include <vector>

#include "app/platform/plugin_registry.h"

namespace trevalin::host {

// The keys registered, in order.
std::vector<std::string> generatedPluginKeys();

void RegisterGeneratedPlugins(platform::PluginRegistry& registry);

}  // namespace trevalin::host
