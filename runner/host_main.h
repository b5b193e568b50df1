// The host's whole life: application loop, delegate answers, the main window with App in it.
// `afterShow` runs once the window is shown (the tests use it to close the window).
#pragma once

#include <functional>

namespace trevalin::host {

class MainWindow;

int runHost(int argc, char** argv, const std::function<void(MainWindow&)>& afterShow = {});

}  // namespace trevalin::host
