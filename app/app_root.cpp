#include "app/app_root.h"

#include <QVBoxLayout>

#include "app/widgets/navigation_stack.h"

namespace trevalin {

AppRoot::AppRoot(std::shared_ptr<const platform::PluginRegistry> registry, QWidget* parent)
    : QWidget(parent), registry_(std::move(registry)), navigation_(new NavigationStack(this)) {
  setObjectName("AppRoot");
  setWindowTitle("Trevalin");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(navigation_);
}

AppRoot::~AppRoot() = default;

}  // namespace trevalin
