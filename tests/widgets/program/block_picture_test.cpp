// A block looks the same wherever it is drawn: a palette chip is, pixel for pixel, the fresh
// block as the program shows it once placed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "app/widgets/program/block_palette.h"
#include "app/widgets/program/block_picture.h"
#include "app/widgets/program/program_view.h"

namespace trevalin::testing {
namespace {

BlockDefPtr kind(std::string templateText, std::string category, std::size_t holes) {
  auto d = std::make_shared<BlockDef>();
  d->templateText = std::move(templateText);
  d->category = std::move(category);
  d->slots.assign(holes, SlotDef{});
  d->isContainer = d->templateText.ends_with(':');
  return d;
}

// `widget`'s `area` rendered at two pixels per unit over `ground`.
QImage renderArea(QWidget& widget, const QRect& area, const QColor& ground) {
  QImage image(area.size() * 2, QImage::Format_ARGB32);
  image.setDevicePixelRatio(2);
  image.fill(ground);
  QPainter p(&image);
  widget.render(&p, QPoint(), QRegion(area), QWidget::DrawChildren);
  return image;
}

// How many pixels differ by more than `tolerance` in a channel.
int differing(const QImage& a, const QImage& b, int tolerance = 0) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y);
      const QColor q = b.pixelColor(x, y);
      if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance ||
          std::abs(p.blue() - q.blue()) > tolerance)
        ++count;
    }
  return count;
}

TEST(BlockPicture, APaletteChipIsTheSameBlockPlacedInTheProgramPixelForPixel) {
  const QColor ground(0xFFF4F1EA);
  const BlockDefPtr defs[] = {
      kind("print({0})", "salida", 1),            // dark text on yellow, an empty hole
      kind("{0} = {1}", "variables", 2),          // two holes
  };
  for (const BlockDefPtr& def : defs) {
    QWidget host;
    host.resize(800, 400);
    BlockPalette palette({}, &host, &host);
    palette.setGeometry(0, 0, 800, 400);
    PaletteInputs inputs;
    inputs.hasChallenge = true;
    inputs.palette = {def};
    palette.refresh(inputs);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
    ASSERT_EQ(palette.chips().size(), 1);
    QWidget* chip = palette.chips().front();

    ProgramView view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(600, 300);
    view.setBackground(ground);
    const PlacedBlockPtr placed = PlacedBlock::create(def);
    view.setProgram(std::make_shared<BlockList>(BlockList{placed}));
    view.show();
    const QRect inView = view.blockRect(placed.get());
    ASSERT_FALSE(inView.isEmpty());

    EXPECT_EQ(chip->size(), inView.size()) << def->templateText;
    if (chip->size() != inView.size()) continue;
    const QImage chipImage = renderArea(*chip, chip->rect(), ground);
    const QImage placedImage = renderArea(*view.viewport(), QRect(view.viewport()->mapFrom(&view, inView.topLeft()),
                                                                  inView.size()), ground);
    EXPECT_EQ(differing(chipImage, placedImage), 0) << def->templateText;
  }
}

// A palette shown in a window of `width`, offering `defs`.
struct ShownPalette {
  QWidget host;
  BlockPalette* palette = new BlockPalette({}, &host, &host);
  ShownPalette(int width, std::vector<BlockDefPtr> defs) {
    host.setAttribute(Qt::WA_DontShowOnScreen);
    resize(width);
    PaletteInputs inputs;
    inputs.hasChallenge = true;
    inputs.palette = std::move(defs);
    palette->refresh(inputs);
    host.show();
    settle();
  }
  void resize(int width) {
    host.resize(width, 400);
    palette->setGeometry(0, 0, width, 400);
    settle();
  }
  static void settle() {
    for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
  }
  PaletteChip* chip() const { return palette->chips().front(); }
};

// A chip of a container is the block's picture alone: its notch under its own tab (at 13),
// not under a body's (48), as the program's header has it.
TEST(BlockPicture, AContainerChipHasItsNotchAtThirteen) {
  ShownPalette shown(800, {kind("if {0}:", "control", 1)});
  const QImage image = renderArea(*shown.chip(), shown.chip()->rect(), Qt::white);
  const double bottom = shown.chip()->height() - 1.5;
  const QColor lip = categoryColorDark("control");
  auto at = [&](double x) { return image.pixelColor(static_cast<int>(x * 2), static_cast<int>(bottom * 2)); };
  EXPECT_EQ(at(13 + 9).rgb(), QColor(Qt::white).rgb());  // the notch: cut out
  EXPECT_EQ(at(48 + 9).rgb(), lip.rgb());                // the lip runs on where the header's notch would be
}

// A chip wider than the palette flows into rows, as the block would in the program: never cut
// at the window's edge, and back to one row when there is room again.
TEST(BlockPicture, AWideChipFlowsIntoRowsWithinThePaletteAndBackWhenItWidens) {
  const BlockDefPtr wide = kind("print({0}, 'una frase larga que un bloque de la paleta dice', {1}, {2}, {3})", "salida", 4);
  ShownPalette shown(360, {wide});
  const QWidget* viewport = shown.palette->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(viewport, nullptr);
  const QRect inViewport(shown.chip()->mapTo(viewport, QPoint()), shown.chip()->size());
  EXPECT_TRUE(viewport->rect().contains(inViewport));
  EXPECT_EQ(shown.chip()->size(), shown.chip()->picture().size());  // the whole picture is shown
  const int rowsHeight = shown.chip()->height();

  shown.resize(1400);
  EXPECT_LT(shown.chip()->height(), rowsHeight);
  EXPECT_GT(shown.chip()->width(), 360);
  shown.resize(360);
  EXPECT_EQ(shown.chip()->height(), rowsHeight);
}

}  // namespace
}  // namespace trevalin::testing
