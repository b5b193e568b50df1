// The entry of App: prepares the interface layer and shows the application root.
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "app/app_entry.h"
#include "app/app_root.h"
#include "app/screens/navigator.h"
#include "app/widgets/navigation_stack.h"

extern "C" QWidget* trevalin_app_main(QWidget* host,
                                      std::shared_ptr<const trevalin::platform::PluginRegistry>* registry) {
  auto* root = new trevalin::AppRoot(*registry, host);
  // The first screen; it replaces itself with the home screen after the tap on the logo.
  root->navigator().open(trevalin::ScreenName::splash);
  if (host) {
    QLayout* layout = host->layout();
    if (!layout) {
      layout = new QVBoxLayout(host);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(root);
  }
  root->show();
  return root;
}
