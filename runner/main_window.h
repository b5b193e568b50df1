// The main window. It keeps the frame it was designed with when its content is installed:
// the content never resizes the window to its own preferred size.
#pragma once

#include <QMainWindow>

namespace trevalin::host {

class AppViewController;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The designed frame: 1280 by 800, centred on the primary screen when there is one.
  static QRect designedFrame();

  explicit MainWindow(QWidget* parent = nullptr);

  // Installs the content, registers the plug-ins and starts App. Called once, right after
  // construction, like the platform's load hook.
  void awakeFromNib();

  AppViewController* viewController() const { return controller_; }

 private:
  AppViewController* controller_ = nullptr;
};

}  // namespace trevalin::host
