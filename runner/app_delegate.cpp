#include "runner/app_delegate.h"

#include <QApplication>

namespace trevalin::host {

void AppDelegate::install(QApplication& app) {
  app.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
  app.setApplicationName("Trevalin");
  app.setApplicationDisplayName("Trevalin");
  app.setOrganizationName("trevalin");
}

}  // namespace trevalin::host
