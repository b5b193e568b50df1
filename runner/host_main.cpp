#include "runner/host_main.h"

#include <QApplication>

#include "runner/app_delegate.h"
#include "runner/main_window.h"

namespace trevalin::host {

int runHost(int argc, char** argv, const std::function<void(MainWindow&)>& afterShow) {
  QApplication app(argc, argv);
  AppDelegate::install(app);
  MainWindow window;
  window.awakeFromNib();
  window.show();
  if (afterShow) afterShow(window);
  return app.exec();
}

}  // namespace trevalin::host
