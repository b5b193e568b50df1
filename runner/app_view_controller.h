// The content of the main window: it starts App inside itself once the host has registered
// its plug-ins, the way the toolkit's view controller starts its engine.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/plugin_registry.h"

namespace trevalin::host {

class AppViewController : public QWidget {
  Q_OBJECT
 public:
  explicit AppViewController(QWidget* parent = nullptr);

  // The registry the host fills; App receives it when it starts.
  platform::PluginRegistry& registry() { return *registry_; }
  std::shared_ptr<platform::PluginRegistry> sharedRegistry() const { return registry_; }

  // Calls App's entry once; later calls do nothing. Answers the application root.
  QWidget* startApp();
  QWidget* appRoot() const { return root_; }
  // The names registered when App's entry ran: App reads its ports once, there, so a port
  // registered later never reaches it.
  const std::vector<std::string>& keysAtStart() const { return keysAtStart_; }

 private:
  std::shared_ptr<platform::PluginRegistry> registry_;
  QWidget* root_ = nullptr;
  std::vector<std::string> keysAtStart_;
};

}  // namespace trevalin::host
