#include "runner/app_delegate.h"

#include <QApplication>

#include "runner/plugins/qt_translations.h"

namespace trevalin::host {

void AppDelegate::install(QApplication& app) {
  app.setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
  app.setApplicationName("Trevalin");
  app.setApplicationDisplayName("Trevalin");
  app.setOrganizationName("trevalin");
  // Names the desktop entry, so a Wayland desktop shows its icon for the window.
  app.setDesktopFileName(QStringLiteral(TREVALIN_APP_ID));
  // Qt's own texts (a text field's context menu, the file dialogs) speak the game's Spanish.
  plugins::installQtTranslations();
}

}  // namespace trevalin::host
