// Renders the main window, or one screen of the gallery, offscreen into a PNG at two image
// pixels per logical unit.
//
//   trevalin-shot OUT.png [--screen NAME] [--size WxH] [--wait MS]
#include <QApplication>
#include <QCommandLineParser>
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
#include "tools/common/tool_command_line.h"

#include <memory>

int main(int argc, char** argv) {
  QCommandLineParser parser;
  const QCommandLineOption screenOption("screen", "Una pantalla de la galería en vez de la ventana.", "NOMBRE");
  const QCommandLineOption sizeOption("size", "Tamaño de la ventana en unidades (1280x800).", "ANCHOxALTO", "1280x800");
  const QCommandLineOption waitOption("wait", "Espera antes de la captura, en milisegundos (300).", "MS", "300");
  parser.addOptions({screenOption, sizeOption, waitOption});
  parser.addPositionalArgument("SALIDA.png", "La imagen que se escribe.");
  const trevalin::tools::ToolArguments tool{"trevalin-shot", "Captura la ventana del juego, o una pantalla, a dos píxeles por unidad.", 1, 1};
  if (const auto status = trevalin::tools::parseToolArguments(parser, tool, argc, argv)) return *status;
  // "1280x800" splits into two numbers; any other shape, such as "800", leaves both flags false,
  // and a zero or negative side or a negative wait is refused too.
  const QStringList wh = parser.value(sizeOption).split('x');
  bool wideOk = false, highOk = false, waitOk = false;
  const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(&wideOk), wh[1].toInt(&highOk)) : QSize();
  const int waitMs = parser.value(waitOption).toInt(&waitOk);
  if (!wideOk || !highOk || size.width() <= 0 || size.height() <= 0 || !waitOk || waitMs < 0) {
    std::fprintf(stderr, "trevalin-shot: --size necesita ANCHOxALTO y --wait milisegundos\n");
    return trevalin::tools::kExitBadArguments;
  }
  const QString out = parser.positionalArguments().at(0);
  const QString screen = parser.value(screenOption);

  // Both variables must be set before QApplication; the scale factor of 2 makes each logical unit
  // two pixels, so the default size grabs as 2560 x 1600.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  trevalin::host::AppDelegate::install(app);

  // The whole window as the host builds it, or one screen in a root built from App's core.
  trevalin::host::MainWindow window;
  std::unique_ptr<trevalin::AppRoot> root;
  QWidget* target = &window;
  if (screen.isEmpty()) {
    window.awakeFromNib();
    window.resize(size);
  } else {
    // A gallery screen needs an AppRoot over a new registry holding the generated plugins.
    auto registry = std::make_shared<trevalin::platform::PluginRegistry>();
    trevalin::host::RegisterGeneratedPlugins(*registry);
    root = std::make_unique<trevalin::AppRoot>(registry);
    QWidget* widget = trevalin::makeGalleryScreen(screen, *root);
    // For an unknown name the error lists every name the gallery knows.
    if (!widget) {
      std::fprintf(stderr, "pantalla desconocida: %s (conocidas: %s)\n", qPrintable(screen),
                   qPrintable(trevalin::galleryScreenNames().join(", ")));
      return trevalin::tools::kExitBadArguments;
    }
    // The screen goes on the root's navigation stack, and the root is what gets sized and shown.
    root->navigation().push(widget);
    root->resize(size);
    target = root.get();
  }
  target->show();

  int status = 0;
  // The grab runs `waitMs` later inside the event loop, after the shown widget can lay out and
  // paint; `status` is set by reference and returned once quit ends exec.
  QTimer::singleShot(waitMs, [&] {
    const QPixmap shot = target->grab();
    if (!shot.save(out, "PNG")) {
      std::fprintf(stderr, "trevalin-shot: no se pudo escribir %s\n", qPrintable(out));
      status = 1;
    } else {
      // The printed size is in image pixels.
      std::printf("%s: %dx%d\n", qPrintable(out), shot.width(), shot.height());
    }
    app.quit();
  });
  app.exec();
  return status;
}
