// Pictures of holes and hole editing at two pixels per unit: a program with a group hole of
// two parts (a variable chip and a nested reporter), the empty program zone, the workspace
// box paused (normal and secret looks), the picker sheet and the typing dialog.
//
//   trevalin-hole-shot OUT_DIR
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app/widgets/fonts.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/program/trash_target.h"
#include "app/widgets/program/value_picker.h"
#include "app/widgets/program/workspace_box.h"
#include "app/workspace/slot_rules.h"
#include "tools/common/tool_command_line.h"

namespace {

using namespace trevalin;

// Builds a block definition directly: `holes` empty slots, a container when the template ends with
// ':', and a reporter only when asked.
std::shared_ptr<BlockDef> kind(const std::string& templateText, std::size_t holes, std::string category,
                               bool reporter = false) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = templateText;
  d->category = std::move(category);
  d->slots.resize(holes);
  d->isContainer = templateText.ends_with(':');
  d->isReporter = reporter;
  return d;
}

QImage grab(QWidget& widget) {
  // Twice the widget's size at device pixel ratio 2, so rendering in logical units fills it: a 560
  // x 420 box gives a 1120 x 840 picture. The fill shows wherever the widget paints nothing.
  QImage image(widget.size() * 2, QImage::Format_ARGB32);
  image.setDevicePixelRatio(2);
  image.fill(QColor(0xFFF5F7FA));
  QPainter p(&image);
  widget.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// False (and the reason on standard error) when the picture could not be written.
bool save(const QImage& image, const QDir& out, const char* name) {
  // On success the written path goes to standard output, one line per picture.
  const QString path = out.filePath(QString::fromLatin1(name));
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "trevalin-hole-shot: no se pudo escribir %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  parser.addPositionalArgument("CARPETA", "Donde se escriben las imágenes.");
  const tools::ToolArguments tool{"trevalin-hole-shot", "Dibuja los huecos y su edición: grupos, el programa vacío, el selector, la papelera.", 1, 1};
  // A returned status ends the tool with that exit code before any Qt application exists.
  if (const auto status = tools::parseToolArguments(parser, tool, argc, argv)) return *status;
  // Must be set before QApplication is built; a platform already chosen in the environment is
  // kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerFonts(nullptr);
  const QDir out(parser.positionalArguments().at(0));
  // A missing folder stops the tool with 1 before any picture is drawn.
  if (!out.exists()) {
    std::fprintf(stderr, "trevalin-hole-shot: la carpeta %s no existe\n", qPrintable(out.path()));
    return 1;
  }
  // Each save is and-ed in, so one failed picture makes the exit status 1 while the rest are still
  // written.
  bool allSaved = true;

  const auto len = PlacedBlock::create(kind("len({0})", 1, "reportero", true));
  len->values[0] = std::string("nombres");
  const auto list = PlacedBlock::create(kind("{0} = [{1}]", 2, "variables"));
  // The second hole holds a group of two parts: a variable chip and the nested len reporter.
  list->values = {std::string("datos"), SlotGroup{makeVariableChip("edad"), len}};
  const auto show = PlacedBlock::create(kind("print({0})", 1, "salida"));
  const auto empty = PlacedBlock::create(kind("print({0})", 1, "salida"));
  // An empty string, so this hole shows with no value.
  empty->values[0] = std::string();
  // A copy of a fresh definition whose middle slot becomes a dropdown of '+' and '-'; the placed
  // block picks '+'.
  auto choiceKind = std::make_shared<BlockDef>(*kind("{0} {1}= {2}", 3, "variables"));
  choiceKind->slots[1].dropdown = true;
  choiceKind->slots[1].options = {"+", "-"};
  const auto choice = PlacedBlock::create(choiceKind);
  choice->values = {makeVariableChip("total"), std::string("+"), std::string("1")};
  // A container whose hole is left unset.
  const auto idle = PlacedBlock::create(kind("while {0}:", 1, "control"));
  const auto program = std::make_shared<BlockList>(BlockList{list, show, empty, choice, idle});

  // The workspace box, paused, in both looks.
  for (const bool secret : {false, true}) {
    auto* view = new ProgramView;
    WorkspaceBox box(view);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.resize(560, 420);
    // The program, secret look and pause all go on before show, so the first paint already has
    // them.
    view->setProgram(program);
    box.setSecretLevel(secret);
    box.setPaused(true);
    box.show();
    // Lets the shown box lay out and handle its pending events before it is grabbed.
    QCoreApplication::processEvents();
    allSaved &= save(grab(box), out, secret ? "paused-secret.png" : "group-hole-paused.png");
  }

  {
    auto* view = new ProgramView;
    WorkspaceBox box(view);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.resize(560, 260);
    // An empty list, for the empty program zone.
    view->setProgram(std::make_shared<BlockList>());
    box.show();
    QCoreApplication::processEvents();
    allSaved &= save(grab(box), out, "empty-program.png");
  }

  {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(560, 620);
    host.show();
    // Opens the picker over `host` with two typed values and two variable names; the result
    // callback does nothing, since only the open sheet is pictured.
    pickValue(&host, {"'Hola'", "0"}, {"edad", "nombres"}, std::nullopt, [](std::optional<ValuePick>) {});
    QCoreApplication::processEvents();
    allSaved &= save(grab(host), out, "picker-sheet.png");
  }

  {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(560, 620);
    host.show();
    // Opens the typing dialog with no starting value; both callbacks ignore what they get.
    typeValue(&host, std::nullopt, [](std::optional<std::string>) {},
              [](QWidget*, std::function<void(std::optional<QString>)>) {});
    QCoreApplication::processEvents();
    allSaved &= save(grab(host), out, "typing-dialog.png");
  }

  {
    TrashTarget trash;
    trash.setAttribute(Qt::WA_DontShowOnScreen);
    trash.resize(220, 56);
    trash.show();
    // The resting look, grabbed before any hover.
    const QImage rest = grab(trash);
    trash.setProperty("hovering", true);
    trash.hide();  // not visible: takes the lit look at once
    trash.setProperty("hovering", false);
    trash.setProperty("hovering", true);
    trash.show();
    const QImage lit = grab(trash);
    // Rest on top, lit below, 20 rows apart in one picture.
    QImage both(rest.width(), rest.height() * 2 + 20, QImage::Format_ARGB32);
    both.fill(QColor(0xFFF5F7FA));
    QPainter p(&both);
    p.drawImage(0, 0, rest);
    p.drawImage(0, rest.height() + 20, lit);
    p.end();
    allSaved &= save(both, out, "trash.png");
  }
  // 1 when any picture failed to save.
  return allSaved ? 0 : 1;
}
