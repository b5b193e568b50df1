// Renders the main window, or one screen of the gallery, offscreen into a PNG at two image
// pixels per logical unit.
//
//   trevalin-shot OUT.png [--screen NAME] [--size WxH] [--wait MS]
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/app_root.h"
#include "tools/gallery/screen_gallery.h"
#include "app/widgets/navigation_stack.h"
#include "runner/app_delegate.h"
#include "runner/app_view_controller.h"
#include "runner/main_window.h"
#include "runner/register_generated_plugins.h"

#include <memory>

namespace {

int usage() {
  std::fprintf(stderr, "uso: trevalin-shot SALIDA.png [--screen NOMBRE] [--size ANCHOxALTO] [--wait MS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  trevalin::host::AppDelegate::install(app);

  const QStringList args = app.arguments();
  if (args.size() < 2) return usage();
  const QString out = args[1];
  QString screen;
  QSize size(1280, 800);
  int waitMs = 300;
  for (int i = 2; i + 1 < args.size(); i += 2) {
    if (args[i] == "--screen") screen = args[i + 1];
    else if (args[i] == "--size") {
      const QStringList wh = args[i + 1].split('x');
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    } else if (args[i] == "--wait") waitMs = args[i + 1].toInt();
    else return usage();
  }

  // The whole window as the host builds it, or one screen in a root built from App's core.
  trevalin::host::MainWindow window;
  std::unique_ptr<trevalin::AppRoot> root;
  QWidget* target = &window;
  if (screen.isEmpty()) {
    window.awakeFromNib();
    window.resize(size);
  } else {
    auto registry = std::make_shared<trevalin::platform::PluginRegistry>();
    trevalin::host::RegisterGeneratedPlugins(*registry);
    root = std::make_unique<trevalin::AppRoot>(registry);
    QWidget* widget = trevalin::makeGalleryScreen(screen, *root);
    if (!widget) {
      std::fprintf(stderr, "pantalla desconocida: %s (conocidas: %s)\n", qPrintable(screen),
                   qPrintable(trevalin::galleryScreenNames().join(", ")));
      return 2;
    }
    root->navigation().push(widget);
    root->resize(size);
    target = root.get();
  }
  target->show();

  int status = 0;
  QTimer::singleShot(waitMs, [&] {
    const QPixmap shot = target->grab();
    if (!shot.save(out, "PNG")) status = 1;
    else std::printf("%s: %dx%d\n", qPrintable(out), shot.width(), shot.height());
    app.quit();
  });
  app.exec();
  return status;
}
