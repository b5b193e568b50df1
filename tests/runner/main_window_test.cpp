// The main window keeps its designed frame when App's content is installed in it.
#include <gtest/gtest.h>

#include <QApplication>

#include "runner/app_view_controller.h"
#include "runner/main_window.h"

using trevalin::host::MainWindow;

TEST(MainWindow, KeepsTheDesignedFrameAfterTheContentIsInstalled) {
  MainWindow window;
  const QRect designed = window.geometry();
  EXPECT_EQ(designed.size(), MainWindow::designedFrame().size());
  window.awakeFromNib();
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.geometry().size(), designed.size());
  EXPECT_EQ(window.windowTitle(), "Trevalin");
  ASSERT_NE(window.viewController(), nullptr);
  EXPECT_NE(window.viewController()->appRoot(), nullptr);
}

TEST(MainWindow, PluginsAreRegisteredBeforeAppStarts) {
  MainWindow window;
  window.awakeFromNib();
  EXPECT_FALSE(window.viewController()->registry().keys().empty());
  window.awakeFromNib();  // a second load changes nothing
  EXPECT_EQ(window.viewController()->registry().keys().size(),
            window.viewController()->sharedRegistry()->keys().size());
}
