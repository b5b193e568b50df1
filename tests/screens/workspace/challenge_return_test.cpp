// The way back from a challenge, driven as a learner drives it from the home screen: open the
// first challenge, build its solution with pointer presses, run it, accept the verdict, press
// "Continuar", and read the rewards on the home's counters and path.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/screens/workspace/challenge_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/services/experience_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/isometric_level_node.h"
#include "app/widgets/program/program_layout.h"
#include "app/widgets/program/program_view.h"
#include "app/widgets/guidance/result_dialog.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

ChallengeNodeView* nodeFor(HomeScreen& home, const std::string& id) {
  for (LevelPathView* path : home.paths())
    for (QWidget* view : path->nodeViews())
      if (auto* node = qobject_cast<ChallengeNodeView*>(view); node && node->node().challenge->id == id) return node;
  return nullptr;
}

// The first whole hole the program view draws, in its viewport's coordinates.
QPoint firstHole(ChallengeScreen& screen) {
  ProgramView& view = *screen.programView();
  for (const ProgramLayout::Hole& hole : view.programLayout().holes())
    if (!hole.part) return view.viewport()->mapFrom(&view, view.fromProgram(hole.rect.topLeft()) + QPoint(4, 4));
  return {};
}

QPushButton* visibleButton(QWidget* root, const QString& text) {
  for (QPushButton* b : root->findChildren<QPushButton*>())
    if (b->isVisible() && b->text() == text) return b;
  return nullptr;
}

// The text of the counter chip `chip` (its value label).
QString chipValue(QWidget* chip) {
  for (QLabel* label : chip->findChildren<QLabel*>())
    if (label->isVisibleTo(chip) && !label->text().isEmpty() && label->text().at(0).isDigit()) return label->text();
  return {};
}

void press(QWidget* widget, QPoint at = {}) {
  if (at.isNull()) at = widget->rect().center();
  QTest::mousePress(widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

TEST(ChallengeReturn, SolvingTheFirstChallengeShowsItsXpAndCompletionOnTheHome) {
  ShellRoot shell;
  OnboardingKeeper::markTourSeen();
  auto* home = new HomeScreen(*shell.root);
  shell.stack().push(home);
  shell.root->show();
  ASSERT_TRUE(home->pack().has_value());
  const Challenge& first = home->pack()->worlds.at(0).challenges.at(0);
  EXPECT_EQ(chipValue(home->xpChip()), "0");

  ChallengeNodeView* node = nodeFor(*home, first.id);
  ASSERT_NE(node, nullptr);
  press(node->tile());
  auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
  ASSERT_NE(screen, nullptr);
  QTest::qWait(1);

  // The palette's one block, then the hole's suggested text.
  ASSERT_FALSE(screen->blockPalette()->chips().isEmpty());
  press(screen->blockPalette()->chips().front());
  screen->redrawNow();
  ASSERT_EQ(screen->state().placed()->size(), 1u);
  press(screen->programView()->viewport(), firstHole(*screen));
  QPushButton* option = visibleButton(screen, QString::fromStdString(first.solution.at(0).answers.at(0)));
  ASSERT_NE(option, nullptr);
  press(option);
  screen->redrawNow();

  press(screen->rowButton(RowControlId::run));
  ResultDialog* dialog = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    dialog = screen->findChild<ResultDialog*>();
    return dialog && dialog->isVisible();
  }, 5000));
  EXPECT_EQ(dialog->title(), "¡Correcto!");
  QTest::qWait(QApplication::doubleClickInterval() + 20);  // the dialog ignores a double click's second press
  press(dialog->button());
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->state().solved(); }, 2000));
  screen->redrawNow();

  QPushButton* next = screen->rowButton(RowControlId::run);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->text(), "Continuar");
  press(next);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell.stack().top() == home; }, 2000));
  ShellRoot::flush();

  EXPECT_EQ(ExperienceKeeper::xp().value(), first.points);
  EXPECT_EQ(chipValue(home->xpChip()), QString::number(first.points));
  EXPECT_TRUE(home->xpChip()->isVisible());
  EXPECT_EQ(nodeFor(*home, first.id)->node().state, home::NodeState::done);
}

}  // namespace
}  // namespace trevalin
