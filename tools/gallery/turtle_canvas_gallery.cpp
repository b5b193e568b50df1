/*
 * Builds a busy sample turtle world and a gallery page that shows it. sampleTurtleWorld fills a
 * RunWorld with one PatchGrid and several TurtleState turtles made through turtleAt, then runs
 * each turtle's drawing calls at once, so the trails already exist when the world is returned.
 * makeTurtleCanvasGallery loads the turtle pictures from the asset bundle and hands them, with a
 * fresh sample world, to a TurtleView under a TurtleSpeedRow, beside a TurtleWorldSheet; the page
 * it returns has no parent.
 */
#include "tools/gallery/turtle_canvas_gallery.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "app/app_root.h"
#include "app/platform/asset_bundle.h"
#include "app/platform/plugin_registry.h"
#include "app/widgets/world/turtle_canvas.h"
#include "app/widgets/world/turtle_view_controls.h"

namespace trevalin {
namespace {

constexpr auto kFree = TurtleWorldEdgeMode::free;

// Packs the grid's heat colour into an opaque ARGB word: alpha in the top byte, then red, green
// and blue.
std::uint32_t heat(double value, double min, double max) {
  const HeatColor c = PatchGrid::heatColor(value, min, max);
  return 0xFF000000u | (static_cast<std::uint32_t>(c.red) << 16) | (static_cast<std::uint32_t>(c.green) << 8) |
         static_cast<std::uint32_t>(c.blue);
}

// Adds a turtle to `world` with its pen up, so placing it draws nothing; a null `shape` keeps the
// default shape.
std::shared_ptr<TurtleState> turtleAt(mini_python::RunWorld& world, std::uint32_t seed, double x, double y,
                                      const char* shape, double heading) {
  auto t = std::make_shared<TurtleState>(seed);
  t->setPenDown(false);
  t->setPosition({x, y});
  t->setHeading(heading);
  if (shape) t->setShape(std::string(shape));
  world.turtles.push_back(t);
  return t;
}

}  // namespace

mini_python::RunWorldPtr sampleTurtleWorld() {
  auto world = std::make_shared<mini_python::RunWorld>();

  // A 16 x 16 heat map, warm at the top right, translucent so the trails read over it.
  auto grid = std::make_shared<PatchGrid>(16, 16, PatchEdgeMode::wrap);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) grid->setColor(r, c, (heat(r + c, 0, 30) & 0x00FFFFFF) | 0x66000000);
  grid->setLegend(PatchLegend{u"temperatura", 0, 1.5});
  world->patchGrids.push_back(grid);

  // A square spiral in a translucent blue pen: no darker spots where it crosses itself.
  auto spiral = turtleAt(*world, 0, -20, 40, nullptr, 0);
  spiral->setColorHex(0xB01565C0);
  spiral->setPenWidth(2);
  spiral->setPenDown(true);
  // Sides grow 4, 8, ... 112; four 91-degree turns make 364 degrees, so each lap of the square
  // rotates by 4 degrees.
  for (int i = 1; i <= 28; ++i) {
    spiral->moveEdged(kFree, kFree, i * 4.0);
    spiral->turn(91);
  }

  // A filled star and its outline.
  auto star = turtleAt(*world, 1, 60, -40, "flecha", 72);
  star->setColorHex(0xFFD81B60);
  star->setFillColorHex(0xFFFFD54F);
  star->setPenWidth(1.5);
  star->setPenDown(true);
  star->beginFill();
  // Five 70-unit sides with 144-degree turns add up to 720 degrees, two full turns, so the path
  // ends at its start and the fill closes.
  for (int i = 0; i < 5; ++i) {
    star->moveEdged(kFree, kFree, 70);
    star->turn(144);
  }
  star->endFill();

  // A fading trail along a wave.
  auto fading = turtleAt(*world, 2, -150, -120, "bee", 60);
  fading->setColorHex(0xFF2E7D32);
  fading->setPenWidth(2.5);
  fading->fadeTrail(24);
  fading->setPenDown(true);
  for (int i = 0; i < 30; ++i) {
    // sin keeps the heading between 50 and 130 degrees; 30 steps of 8 cover 240 units.
    fading->setHeading(90 + 40 * std::sin(i / 3.0));
    fading->moveEdged(kFree, kFree, 8);
  }

  // Dots, stamps and a writing.
  auto painter = turtleAt(*world, 3, -120, 110, "point", 0);
  painter->setPenWidth(3);
  for (int i = 0; i < 5; ++i) {
    // Red goes 0x30, 0x60, ... 0xF0 while green and blue stay fixed; the pen is still up from
    // turtleAt, so the moves between dots of size 8 to 20 leave no line.
    painter->setColorHex(0xFF000000u | (0x30u * static_cast<std::uint32_t>(i + 1) << 16) | 0x4060);
    painter->setPosition({-120.0 + i * 22, 110});
    painter->dot(8 + i * 3);
  }
  painter->setColorHex(0xFF37474F);
  painter->setPosition({-150, 135});
  painter->write(u"¡Hola, Zentoria!");
  auto stamper = turtleAt(*world, 4, 110, 120, "ant", 0);
  for (int i = 0; i < 4; ++i) {
    stamper->setHeading(200 + i * 10);
    stamper->stamp();
    stamper->setPosition({110 - i * 12.0, 120 - i * 14.0});
  }

  // One turtle of every picture shape along the bottom, each facing 45 degrees.
  const char* shapes[] = {"turtle", "wolf", "sheep", "bird", "arbol", "vehiculo", "persona", "computadora", "servidor"};
  // x runs from -128 to 128 in steps of 32.
  for (int i = 0; i < 9; ++i) turtleAt(*world, static_cast<std::uint32_t>(i), -128 + i * 32, -150, shapes[i], 45);
  // A hidden turtle still leaves its trail.
  auto hidden = turtleAt(*world, 5, 120, -10, "turtle", 180);
  hidden->setColorHex(0xFF6D4C41);
  hidden->setPenWidth(3);
  hidden->setPenDown(true);
  hidden->moveEdged(kFree, kFree, 60);
  hidden->setVisible(false);
  return world;
}

QWidget* makeTurtleCanvasGallery(AppRoot& root) {
  auto assets = root.registry().get<platform::AssetBundle>(platform::kAssetsPlugin);
  auto pictures = TurtlePictures::load(assets.get());

  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("canvasGallery"));
  page->setAttribute(Qt::WA_StyledBackground);
  page->setStyleSheet(QStringLiteral("#canvasGallery { background: #ECEFF1; }"));
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(24, 24, 24, 24);
  row->setSpacing(24);

  // The console panel's turtle view: dark, the speed row above the canvas.
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("turtlePanel"));
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setStyleSheet(QStringLiteral("#turtlePanel { background: #1E2A33; border-radius: 12px; }"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  column->addWidget(new TurtleSpeedRow(60));
  // Stretch 1 gives the canvas all the height the speed row leaves.
  column->addWidget(new TurtleView(sampleTurtleWorld(), pictures), 1);
  // Stretch 3 against the sheet column's 2 splits the row's width three to two.
  row->addWidget(panel, 3);

  auto* sheet = new TurtleWorldSheet(TurtleWorldEdgeMode::bounce, TurtleWorldEdgeMode::wall);
  sheet->setObjectName(QStringLiteral("worldSheet"));
  sheet->setAttribute(Qt::WA_StyledBackground);
  sheet->setStyleSheet(QStringLiteral("#worldSheet { background: white; border-radius: 20px; }"));
  auto* sheetColumn = new QVBoxLayout;
  // The stretch above pushes the sheet to the bottom of its column.
  sheetColumn->addStretch(1);
  sheetColumn->addWidget(sheet);
  row->addLayout(sheetColumn, 2);
  return page;
}

}  // namespace trevalin
