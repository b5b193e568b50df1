// The chapter welcome: the whole page, its button included, in the game's first window; a
// shorter window scrolls to the button, and a tap on it closes the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/screens/start/game_intro_screen.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

struct Welcome {
  ShellRoot shell;
  QWidget* below = new QWidget;
  GameIntroScreen* intro = new GameIntroScreen(*shell.root);

  explicit Welcome(QSize window) {
    shell.stack().push(below);
    shell.stack().push(intro);
    shell.root->resize(window);
    shell.root->show();
    QApplication::processEvents();
  }
  QScrollArea* scroll() const { return intro->findChild<QScrollArea*>(); }
  // The button's rectangle in the window, and the window's own.
  QRect buttonInWindow() const {
    QPushButton* button = intro->closeButton();
    return QRect(button->mapTo(shell.root.get(), QPoint(0, 0)), button->size());
  }
  QRect window() const { return shell.root->rect(); }
};

TEST(ChapterWelcome, TheWholePageFitsTheGamesFirstWindowWithoutScrolling) {
  Welcome w(QSize(1280, 800));
  EXPECT_EQ(w.scroll()->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(w.window().contains(w.buttonInWindow())) << "the button is cut by the window's edge";
}

TEST(ChapterWelcome, AShorterWindowScrollsToTheButtonAndATapClosesTheScreen) {
  Welcome w(QSize(1280, 600));
  QScrollBar* bar = w.scroll()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_FALSE(w.window().contains(w.buttonInWindow()));
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  EXPECT_TRUE(w.window().contains(w.buttonInWindow()));

  testing::click(w.intro->closeButton());
  ShellRoot::flush();
  EXPECT_EQ(w.shell.stack().top(), w.below);
  EXPECT_EQ(w.shell.stack().depth(), 1);
}

}  // namespace
}  // namespace trevalin
