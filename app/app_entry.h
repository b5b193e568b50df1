// App's single exported entry. The host calls it once, after registering its plug-ins, with
// the widget that will hold the application root and the registry of ports.
#pragma once

#include <memory>

class QWidget;

namespace trevalin::platform {
class PluginRegistry;
}

extern "C" {
// Builds the application root inside `host` and shows it. `registry` must outlive the root.
__attribute__((visibility("default"))) QWidget* trevalin_app_main(
    QWidget* host, std::shared_ptr<const trevalin::platform::PluginRegistry>* registry);
}
