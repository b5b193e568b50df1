// Under the game's theme a scroll area that nobody styled draws its bars in the look of the
// colour its palette gives it; one styled by hand keeps that look, and one that opts out keeps
// the platform's bars.
#include "app/widgets/scroll_bars.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/theme.h"
#include "tests/widgets/scroll_bar_probe.h"

namespace trevalin::testing {
namespace {

struct ShownArea {
  explicit ShownArea(const QColor& panel) {
    window.resize(200, 200);
    area = new QScrollArea(&window);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, panel);
    area->setPalette(palette);
    area->setGeometry(0, 0, 200, 200);
    auto* content = new QWidget;
    content->resize(150, 900);
    area->setWidget(content);
  }
  void show() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QWidget window;
  QScrollArea* area = nullptr;
};

TEST(ScrollBarsByDefault, FollowThePaletteUnlessStyledByHandOrOptedOut) {
  applyTheme(*qApp, buildTheme());
  const QColor panel(0xFF2E3A59);

  ShownArea plain(panel);
  plain.show();
  EXPECT_EQ(barsNotInTheLookOf(&plain.window, panel), QStringList());

  ShownArea byHand(panel);
  const QColor chosen(0xFFF4F1EA);
  styleScrollBars(byHand.area, chosen);
  byHand.show();
  EXPECT_EQ(byHand.area->verticalScrollBar()->styleSheet(), scrollBarStyleSheet(chosen));

  ShownArea own(panel);
  own.area->setProperty(kOwnScrollBarsProperty, true);
  own.show();
  EXPECT_TRUE(own.area->verticalScrollBar()->styleSheet().isEmpty());
}

}  // namespace
}  // namespace trevalin::testing
