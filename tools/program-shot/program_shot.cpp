// Renders one program by ProgramView at two pixels per unit (view.png), and the same program
// with a drag in flight over a grown seam (drag.png).
//
//   trevalin-program-shot OUT_DIR
#include "app/widgets/program/program_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "app/widgets/fonts.h"

namespace {

using namespace trevalin;

// Builds the definition through BlockDef::fromJson, one empty slot object per hole, a container
// when the template ends with ':'.
BlockDefPtr kind(const std::string& templateText, std::size_t holes, std::string category, bool reporter = false) {
  Json object = {{"template", templateText},
                 {"category", std::move(category)},
                 {"slots", Json::array()},
                 {"isContainer", templateText.ends_with(':')},
                 {"isReporter", reporter}};
  for (std::size_t i = 0; i < holes; ++i) object["slots"].push_back(Json::object());
  return std::make_shared<BlockDef>(BlockDef::fromJson(object));
}

// The hole count comes from `values`, so each template placeholder needs one value; `children`
// replaces the block's child list.
PlacedBlockPtr placed(const std::string& templateText, std::vector<SlotValue> values, std::string category,
                      std::vector<PlacedBlockPtr> children = {}) {
  auto b = PlacedBlock::create(kind(templateText, values.size(), std::move(category)));
  b->values = std::move(values);
  *b->children = std::move(children);
  return b;
}

// std::monostate marks an unfilled hole, SlotGroup a hole of several parts, and a PlacedBlockPtr a
// nested reporter.
BlockListPtr sampleProgram() {
  const PlacedBlockPtr nested = placed("len({0})", {std::string("nombres")}, "reportero");
  return std::make_shared<BlockList>(BlockList{
      placed("# {0}", {std::string("cuenta hasta diez")}, "comentario"),
      placed("nombres = [{0}]", {SlotGroup{std::string("'Ana'"), std::string("'Luis'")}}, "variables"),
      placed("for {0} in range({1}):", {std::string("i"), SlotGroup{std::string("1"), std::string("11")}}, "control",
             {placed("if {0}:", {std::string("i % 2 == 0")}, "control",
                     {placed("print({0})", {std::string("i")}, "salida"),
                      placed("print({0})", {std::monostate{}}, "salida")}),
              placed("while {0}:", {std::monostate{}}, "control"),
              placed("total = {0}", {nested}, "variables")}),
      placed("print({0})", {std::string("'fin'")}, "salida"),
  });
}

// Twice the size at device pixel ratio 2, on the page colour, so one logical unit is two image
// pixels.
QImage grab(QWidget& widget) {
  QImage image(widget.size() * 2, QImage::Format_ARGB32);
  image.setDevicePixelRatio(2);
  image.fill(QColor(0xFFFFFDF8));
  QPainter p(&image);
  widget.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerFonts(nullptr);
  // Exit 2 when no folder is given.
  if (argc < 2) {
    std::fprintf(stderr, "uso: trevalin-program-shot CARPETA\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const QSize size(560, 520);
  const BlockListPtr program = sampleProgram();

  ProgramView view;
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(size);
  view.setProgram(program);
  view.show();

  QCoreApplication::processEvents();
  // Only the viewport is grabbed, at most 1120 x 1040 for the 560 x 520 view.
  grab(*view.viewport()).save(out.filePath("view.png"));

  // A drag in flight: the "if" block held over the seam after the loop's body, the seam grown.
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(size);
  // A second view fills a plain window and gets its own copy of the program; the whole window is
  // rendered later.
  auto* dragView = new ProgramView(&window);
  dragView->setGeometry(window.rect());
  dragView->setProgram(sampleProgram());
  window.show();
  const BlockListPtr dragged = dragView->program();
  // Index 2 is the for loop, after the comment and the list; its first child is the if block.
  const PlacedBlockPtr loop = dragged->at(2);
  const PlacedBlockPtr cond = loop->children->at(0);
  QWidget* vp = dragView->viewport();
  // 10 right and 16 down from the if block's corner, mapped into viewport coordinates, where the
  // mouse events are sent.
  const QPoint from = vp->mapFrom(dragView, dragView->blockRect(cond.get()).topLeft() + QPoint(10, 16));
  auto send = [vp](QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &event);
  };
  send(QEvent::MouseButtonPress, from);
  QElapsedTimer clock;
  clock.start();
  while (!dragView->isDragging() && clock.elapsed() < 2000) QCoreApplication::processEvents();
  // Block 3 is the final print; the move lands 150 to its right and 2 above its top, on the seam
  // after the loop.
  const QRect bye = dragView->blockRect(dragged->at(3).get());
  send(QEvent::MouseMove, vp->mapFrom(dragView, QPoint(bye.left() + 150, bye.top() - 2)));
  clock.restart();
  while (clock.elapsed() < 300) QCoreApplication::processEvents();  // the seam's growth
  QImage flight(window.size() * 2, QImage::Format_ARGB32);
  flight.setDevicePixelRatio(2);
  flight.fill(QColor(0xFFFFFDF8));
  QPainter fp(&flight);
  window.render(&fp, QPoint(), QRegion(), QWidget::DrawChildren);
  fp.end();
  flight.save(out.filePath("drag.png"));
  // The release ends the drag before the tool exits.
  send(QEvent::MouseButtonRelease, QPoint(5, 5));
  return 0;
}
