// Renders one program twice at two pixels per unit: by ProgramView (view.png) and by the
// block widgets stacked in overlap columns (widgets.png), and writes where they differ
// (diff.png, differing pixels in red) with the count of differing pixels.
//
//   trevalin-program-shot OUT_DIR
#include "app/widgets/program/program_view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdio>

#include "app/widgets/program/block_palette.h"
#include "app/widgets/program/container_body.h"
#include "app/widgets/fonts.h"
#include "app/widgets/program/overlap_column.h"
#include "app/widgets/program/scratch_block.h"
#include "tools/common/tool_command_line.h"

namespace {

using namespace trevalin;

BlockDefPtr kind(const std::string& templateText, std::size_t holes, std::string category, bool reporter = false) {
  Json object = {{"template", templateText},
                 {"category", std::move(category)},
                 {"slots", Json::array()},
                 {"isContainer", templateText.ends_with(':')},
                 {"isReporter", reporter}};
  for (std::size_t i = 0; i < holes; ++i) object["slots"].push_back(Json::object());
  return std::make_shared<BlockDef>(BlockDef::fromJson(object));
}

PlacedBlockPtr placed(const std::string& templateText, std::vector<SlotValue> values, std::string category,
                      std::vector<PlacedBlockPtr> children = {}) {
  auto b = PlacedBlock::create(kind(templateText, values.size(), std::move(category)));
  b->values = std::move(values);
  *b->children = std::move(children);
  return b;
}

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

// The widget stack: a seam, then each block pulled 14 up; a container's header, its body and
// its closing arm pulled 14 up.
QWidget* blockList(const BlockListPtr& list, bool overlapFirst);

QWidget* blockNode(const PlacedBlockPtr& block) {
  ScratchBlock* head = makeBlockPicture(block, [](const PlacedBlockPtr&, std::size_t, QWidget*) {});
  if (!block->def->isContainer) return head;
  const std::string& category = block->def->category;
  auto* armChild = new QWidget;
  armChild->setFixedSize(90, 4);
  auto* arm = new ScratchBlock(armChild, categoryColor(category), categoryColorDark(category),
                               BlockShapeStyle::trapezoid, QMargins(12, 10, 12, 6), 48, 13);
  head->setMinimumWidth(100);
  arm->setMinimumWidth(100);
  return new OverlapColumn({0, 0, -14},
                           {head, new ContainerBody(blockList(block->children, true), categoryColorDark(category)), arm});
}

QWidget* blockList(const BlockListPtr& list, bool overlapFirst) {
  std::vector<double> offsets;
  QList<QWidget*> children;
  for (std::size_t i = 0; i < list->size(); ++i) {
    auto* seam = new QWidget;
    seam->setFixedSize(220, 8);
    children << seam << blockNode((*list)[i]);
    offsets.push_back(0);
    offsets.push_back(i == 0 && !overlapFirst ? 0 : -14);
  }
  auto* seam = new QWidget;
  seam->setFixedSize(220, 8);
  children << seam;
  offsets.push_back(0);
  return new OverlapColumn(offsets, children);
}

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
  QCommandLineParser parser;
  parser.addPositionalArgument("CARPETA", "Donde se escriben las imágenes.");
  const tools::ToolArguments tool{"trevalin-program-shot", "Dibuja un programa de ejemplo con la vista del programa y cuenta los píxeles que cambian.", 1, 1};
  if (const auto status = tools::parseToolArguments(parser, tool, argc, argv)) return *status;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerFonts(nullptr);
  const QDir out(parser.positionalArguments().at(0));
  const QSize size(560, 520);
  const BlockListPtr program = sampleProgram();

  ProgramView view;
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(size);
  view.setProgram(program);
  view.show();

  QWidget canvas;
  canvas.setAttribute(Qt::WA_DontShowOnScreen);
  canvas.setAutoFillBackground(true);
  QPalette pal = canvas.palette();
  pal.setColor(QPalette::Window, QColor(0xFFFFFDF8));
  canvas.setPalette(pal);
  auto* layout = new QVBoxLayout(&canvas);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(blockList(program, false), 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addStretch();
  canvas.resize(size);
  canvas.show();
  QCoreApplication::processEvents();

  const QImage a = grab(*view.viewport());
  const QImage b = grab(canvas);
  QImage diff = b.convertToFormat(QImage::Format_ARGB32);
  int differing = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++differing;
        diff.setPixel(x, y, qRgb(255, 0, 0));
      }
  a.save(out.filePath("view.png"));
  b.save(out.filePath("widgets.png"));
  diff.save(out.filePath("diff.png"));
  std::printf("%d of %d pixels differ\n", differing, a.width() * a.height());

  // A drag in flight: the "if" block held over the seam after the loop's body, the seam grown.
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(size);
  auto* dragView = new ProgramView(&window);
  dragView->setGeometry(window.rect());
  dragView->setProgram(sampleProgram());
  window.show();
  const BlockListPtr dragged = dragView->program();
  const PlacedBlockPtr loop = dragged->at(2);
  const PlacedBlockPtr cond = loop->children->at(0);
  QWidget* vp = dragView->viewport();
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
  send(QEvent::MouseButtonRelease, QPoint(5, 5));
  return 0;
}
