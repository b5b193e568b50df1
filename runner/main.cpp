// The executable's entry: the application main loop, the delegate's answers and the window.
#include <QApplication>

#include "runner/app_delegate.h"
#include "runner/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  trevalin::host::AppDelegate::install(app);
  trevalin::host::MainWindow window;
  window.awakeFromNib();
  window.show();
  return app.exec();
}
