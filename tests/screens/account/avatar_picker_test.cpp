// The avatar picker in the window: every one of the 25 choices can be brought into the sheet
// and tapped where it is drawn, at the game's first window and at a small one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <set>
#include <string>

#include "app/screens/account/profile_screen.h"
#include "app/services/account_services.h"
#include "app/widgets/overlays.h"
#include "app/widgets/player_avatar.h"
#include "screens/shell_fixture.h"

namespace trevalin::testing {
namespace {

// The avatar drawn at `at` (window coordinates), when it lies wholly inside `view`.
PlayerAvatarCircle* avatarAt(QWidget* window, QWidget* view, QPoint at) {
  QWidget* hit = window->childAt(at);
  while (hit && !qobject_cast<PlayerAvatarCircle*>(hit)) hit = hit->parentWidget();
  auto* circle = qobject_cast<PlayerAvatarCircle*>(hit);
  if (!circle) return nullptr;
  const QRect drawn(circle->mapTo(window, QPoint(0, 0)), circle->size());
  const QRect shown(view->mapTo(window, QPoint(0, 0)), view->size());
  return shown.contains(drawn) ? circle : nullptr;
}

// The profile's avatar sheet, open in a shown window of `window`'s size: the sheet, its grid
// of choices and the scroll area that holds the grid.
struct OpenPicker {
  BottomSheet* sheet = nullptr;
  QWidget* grid = nullptr;
  QScrollArea* scroll = nullptr;
};

void openPicker(ShellRoot& shell, QSize window, OpenPicker& out) {
  shell.root->resize(window);
  shell.root->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.root.get()));
  auto* profile = new ProfileScreen(*shell.root);
  shell.stack().push(profile);
  QTest::qWait(50);
  profile->_pickAvatar();
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  out.sheet = profile->findChild<BottomSheet*>();
  ASSERT_NE(out.sheet, nullptr);
  out.grid = out.sheet->findChild<QWidget*>("avatarGrid");
  ASSERT_NE(out.grid, nullptr);
  out.scroll = qobject_cast<QScrollArea*>(out.grid->parentWidget()->parentWidget());
  ASSERT_NE(out.scroll, nullptr);
}

TEST(AvatarPicker, EveryChoiceCanBeScrolledIntoTheSheetAndTappedWhereItIsDrawn) {
  for (const QSize window : {QSize(1280, 800), QSize(800, 600)}) {
    SCOPED_TRACE(window.width());
    ShellRoot shell;
    OpenPicker picker;
    ASSERT_NO_FATAL_FAILURE(openPicker(shell, window, picker));
    BottomSheet* sheet = picker.sheet;
    QScrollArea* scroll = picker.scroll;
    QWidget* view = scroll->viewport();
    QWidget* top = shell.root.get();

    // Sweep the sheet's view at every scroll position, collecting what is drawn whole.
    std::set<std::string> seen;
    PlayerAvatarCircle* last = nullptr;
    QScrollBar* bar = scroll->verticalScrollBar();
    for (int value = 0;; value = std::min(bar->maximum(), value + view->height() / 2)) {
      bar->setValue(value);
      QApplication::processEvents();
      const QPoint origin = view->mapTo(top, QPoint(0, 0));
      for (int y = 0; y < view->height(); y += 8)
        for (int x = 0; x < view->width(); x += 8)
          if (PlayerAvatarCircle* c = avatarAt(top, view, origin + QPoint(x, y))) {
            seen.insert(c->objectName().toStdString());
            last = c;
          }
      if (value == bar->maximum()) break;
    }
    EXPECT_EQ(seen.size(), 25u);
    EXPECT_TRUE(seen.count("avatarOption_avatar_25"));

    // A tap where the last one is drawn chooses it and closes the sheet.
    ASSERT_NE(last, nullptr);
    QPointer<BottomSheet> open(sheet);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, last->mapTo(top, last->rect().center()));
    EXPECT_TRUE(!open || open->answered());
  }
}

// In a window too low for the grid, a drag on the choices scrolls them, as a finger does, and
// picks nothing; a tap still picks.
TEST(AvatarPicker, TheGridScrollsByDraggingWhenItOverflows) {
  ShellRoot shell;
  OpenPicker picker;
  ASSERT_NO_FATAL_FAILURE(openPicker(shell, QSize(480, 480), picker));
  BottomSheet* sheet = picker.sheet;
  QWidget* grid = picker.grid;
  QScrollBar* bar = picker.scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 60) << "the grid fits: nothing to drag";
  ASSERT_EQ(bar->value(), 0);

  auto* circle = grid->findChild<PlayerAvatarCircle*>("avatarOption_avatar_2");
  ASSERT_NE(circle, nullptr);
  // The pointer's places on the screen; the circle under it moves as the grid follows.
  const QPointF pressed = circle->mapToGlobal(QPointF(circle->rect().center()));
  const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, circle->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(circle, &event);
  };
  send(QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, pressed - QPointF(0, 30), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseMove, pressed - QPointF(0, 60), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, pressed - QPointF(0, 60), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(bar->value(), 60);
  EXPECT_FALSE(sheet->answered()) << "a drag picked an avatar";
}

}  // namespace
}  // namespace trevalin::testing
