#include "runner/host_main.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "runner/app_delegate.h"
#include "runner/main_window.h"

namespace trevalin::host {
namespace {

// While the application object starts its platform: Qt's messages are held back, and a
// platform that cannot start (no display) ends the game with our own Spanish reason
// instead of Qt's English one and an abort.
struct HeldMessage {
  QtMsgType type;
  QString text;
};
std::vector<HeldMessage>* gHeldMessages = nullptr;

void holdStartMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs("trevalin: no se puede abrir la ventana: no hay una pantalla disponible "
               "(revisa DISPLAY o WAYLAND_DISPLAY). Sin pantalla: trevalin -platform offscreen\n",
               stderr);
    std::_Exit(1);
  }
  if (gHeldMessages != nullptr) gHeldMessages->push_back({type, text});
}

}  // namespace

int runHost(int argc, char** argv, const std::function<void(MainWindow&)>& afterShow) {
  std::vector<HeldMessage> held;
  gHeldMessages = &held;
  const QtMessageHandler previous = qInstallMessageHandler(holdStartMessages);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  gHeldMessages = nullptr;
  // The platform started: what it said on the way is said now.
  for (const HeldMessage& message : held) {
    const QMessageLogContext context;
    if (previous != nullptr) {
      previous(message.type, context, message.text);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(message.text));
    }
  }
  AppDelegate::install(app);
  MainWindow window;
  window.awakeFromNib();
  window.show();
  if (afterShow) afterShow(window);
  return app.exec();
}

}  // namespace trevalin::host
