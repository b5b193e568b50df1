// The in-window overlays: the dialog's rounded card and the sheets' swipe down, driven with
// real pointer events on the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/widgets/overlays.h"
#include "app/widgets/world/turtle_view_controls.h"

namespace trevalin::testing {
namespace {

struct Host : ::testing::Test {
  void SetUp() override {
    host.resize(800, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  QPoint inWindow(QWidget* widget, QPoint at) const { return widget->mapTo(&host, at); }
  QWindow* window() { return host.windowHandle(); }
  // Presses at `from` (in `widget`), moves down by `distance` in steps and lets go.
  void drag(QWidget* widget, QPoint from, int distance) {
    const QPoint start = inWindow(widget, from);
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    for (int y = 10; y <= distance; y += 10) QTest::mouseMove(window(), start + QPoint(0, y));
    QTest::mouseMove(window(), start + QPoint(0, distance));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start + QPoint(0, distance));
  }
  QWidget host;
};

TEST_F(Host, ADialogsCardHasTwentyPixelCorners) {
  ModalDialog* dialog = ModalDialog::open(&host, "¿Reemplazar?", "Se reemplazará.", {{"Cancelar"}, {"Reemplazar"}}, {});
  QApplication::processEvents();
  const QImage shot = host.grab().toImage();
  const QRect card = dialog->findChild<QWidget*>("dialogCard")->geometry();
  // On the corner's diagonal a 20 px arc passes 5.9 px in, a 24 px one 7 px in: the pixel 6.5 px
  // in is the card's with 20 and the scrim's with 24.
  const QColor inside = shot.pixelColor(card.topLeft() + QPoint(6, 6));
  const QColor scrim = shot.pixelColor(card.topLeft() + QPoint(1, 1));
  EXPECT_GT(inside.lightness(), 230) << inside.name().toStdString();
  EXPECT_LT(scrim.lightness(), 200) << scrim.name().toStdString();
  EXPECT_LT(shot.pixelColor(card.topLeft() + QPoint(5, 5)).lightness(), 230);
}

TEST_F(Host, TheEdgeModeSheetClosesWithASwipeDownAndAShortPullPutsItBack) {
  int closed = 0;
  _showTurtleWorldSheet(&host, TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::free, {}, [&] { ++closed; });
  auto* sheet = host.findChild<BottomSheet*>();
  ASSERT_NE(sheet, nullptr);
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  QWidget* panel = sheet->findChild<QWidget*>("sheetPanel");
  const QRect rest = panel->geometry();
  const QPoint onTitle(panel->width() / 2, 40);

  drag(panel, onTitle, 40);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(panel->geometry(), rest);

  // A drag that starts on a chip pulls the sheet and does not choose the chip.
  QAbstractButton* chip = nullptr;
  for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
    if (b->text() == "Pared") chip = b;
  ASSERT_NE(chip, nullptr);
  drag(chip, chip->rect().center(), 40);
  EXPECT_FALSE(chip->isChecked());
  EXPECT_FALSE(chip->isDown());
  EXPECT_EQ(panel->geometry(), rest);

  drag(panel, onTitle, 150);
  EXPECT_EQ(closed, 1);
}

TEST_F(Host, ASheetWhoseListScrollsKeepsItsDragsForTheListAndClosesFromItsGrabBar) {
  auto* tall = new QWidget;
  tall->setMinimumHeight(3000);
  int answers = 0;
  BottomSheet* sheet = BottomSheet::open(&host, tall, [&](std::optional<int>) { ++answers; });
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  QWidget* panel = sheet->findChild<QWidget*>("sheetPanel");
  drag(tall, QPoint(100, 200), 150);
  EXPECT_EQ(answers, 0);
  drag(panel, QPoint(panel->width() / 2, 8), 150);
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace trevalin::testing
