// The main window keeps its designed frame when App's content is installed in it, and App
// starts only once every port of the host stands registered.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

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

// App reads its ports once, as it starts: a port registered after that would never reach it.
TEST(MainWindow, RegistersEveryPortInTheTablesOrderBeforeAppStarts) {
  MainWindow window;
  window.awakeFromNib();
  const std::vector<std::string> expected = {"audio",  "file_dialogs", "package_info", "preferences", "url_opener",
                                             "assets", "scheduler",    "clock",        "http"};
  ASSERT_NE(window.viewController()->appRoot(), nullptr);
  EXPECT_EQ(window.viewController()->keysAtStart(), expected);
  EXPECT_EQ(window.viewController()->registry().keys(), expected);

  window.awakeFromNib();  // a second load registers nothing twice and starts nothing again
  EXPECT_EQ(window.viewController()->registry().keys(), expected);
}
