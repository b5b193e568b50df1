// Runs the host as the executable does and closes its only window once it is shown; the
// process must then end by itself with status 0.
#include <QTimer>

#include "runner/host_main.h"
#include "runner/main_window.h"

int main(int argc, char** argv) {
  return trevalin::host::runHost(argc, argv, [](trevalin::host::MainWindow& window) {
    QTimer::singleShot(200, &window, [&window] { window.close(); });
  });
}
