#include "runner/main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "runner/app_view_controller.h"
#include "runner/register_generated_plugins.h"

namespace trevalin::host {

QRect MainWindow::designedFrame() {
  QRect frame(0, 0, 1280, 800);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    if (available.width() >= frame.width() && available.height() >= frame.height())
      frame.moveCenter(available.center());
  }
  return frame;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Trevalin");
  setMinimumSize(480, 480);
  setGeometry(designedFrame());
}

void MainWindow::awakeFromNib() {
  if (controller_) return;
  controller_ = new AppViewController();   // 1. the content that will host App
  const QRect frame = geometry();          // 2. the frame as designed
  setCentralWidget(controller_);           // 3. install the content
  setGeometry(frame);                      // 4. keep the designed frame, redisplay
  update();
  // 5. register the ports; App starts only after, so its first screen finds them all.
  RegisterGeneratedPlugins(controller_->registry());
  controller_->startApp();
}

}  // namespace trevalin::host
