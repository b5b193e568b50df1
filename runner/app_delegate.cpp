#include "runner/app_delegate.h"

#include <QApplication>

namespace trevalin::host {

void AppDelegate::install(QApplication& app) {
  app.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
  app.setApplicationName("Trevalin");
  app.setApplicationDisplayName("Trevalin");
  app.setOrganizationName("trevalin");
  // Names the desktop entry, so a Wayland desktop shows its icon for the window.
  app.setDesktopFileName(QStringLiteral(TREVALIN_APP_ID));
}

}  // namespace trevalin::host
