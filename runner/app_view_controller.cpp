/*
 * Builds the main window's content widget and starts App inside it once, after the host has filled
 * the registry that this constructor creates empty.
 */
#include "runner/app_view_controller.h"

#include <QVBoxLayout>

#include "app/app_entry.h"

namespace trevalin::host {

AppViewController::AppViewController(QWidget* parent)
    : QWidget(parent), registry_(std::make_shared<platform::PluginRegistry>()) {
  setObjectName("AppViewController");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* AppViewController::startApp() {
  if (root_) return root_;
  // App's entry receives the address of a local shared pointer to the same registry, viewed as
  // const.
  auto registry = std::shared_ptr<const platform::PluginRegistry>(registry_);
  keysAtStart_ = registry_->keys();
  root_ = trevalin_app_main(this, &registry);
  return root_;
}

}  // namespace trevalin::host
