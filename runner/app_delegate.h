// The application delegate: the host's answers to the two questions the platform asks.
#pragma once

class QApplication;

namespace trevalin::host {

class AppDelegate {
 public:
  // The application quits when its last window closes.
  static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
  // Secure restorable state is a macOS notion with no Linux counterpart: the answer is kept
  // (true) so the decision stays visible, and nothing on Linux consults it.
  static bool applicationSupportsSecureRestorableState() { return true; }

  // Applies the answers to the running application, and loads Qt's Spanish texts.
  static void install(QApplication& app);
};

}  // namespace trevalin::host
