// The title bar's actions: a hidden action takes no room, the gap after it included.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/widgets/app_bar.h"

namespace trevalin {
namespace {

TEST(AppBar, AHiddenActionLeavesNoGapAndTakesItBackWhenShown) {
  AppBar bar(QString(), {});
  auto* streak = new QLabel("🔥 3");
  auto* xp = new QLabel("120");
  bar.addAction(streak);
  bar.addAction(xp);
  const int both = bar.sizeHint().width();

  streak->hide();
  const int without = bar.sizeHint().width();
  AppBar plain(QString(), {});
  plain.addAction(new QLabel("120"));
  EXPECT_EQ(without, plain.sizeHint().width());

  streak->show();
  EXPECT_EQ(bar.sizeHint().width(), both);
}

}  // namespace
}  // namespace trevalin
