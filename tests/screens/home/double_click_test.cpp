// A double click, sent as the platform sends it (press, release, press, release through the
// window), on a control that opens a dialog or sheet: the second press lands on what just
// opened and must neither dismiss it nor press anything in it. After the double-click
// interval the scrim dismisses again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWindow>

#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/screens/home/shop_screen.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/seen_flags.h"
#include "app/widgets/isometric_level_node.h"
#include "app/widgets/overlays.h"
#include "app/widgets/picture_view.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

// The middle of `widget` in the coordinates of its window.
QPoint inWindow(QWidget* widget) {
  QWindow* window = widget->window()->windowHandle();
  return window->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
}

void doubleClick(QWidget* widget) {
  QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget));
}

template <class T>
std::vector<T*> waiting(QWidget* host) {
  std::vector<T*> out;
  for (T* o : host->findChildren<T*>())
    if (!o->answered()) out.push_back(o);
  return out;
}

struct DoubleClick : ::testing::Test {
  void SetUp() override {
    OnboardingKeeper::markTourSeen();
    shell.root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.root.get()));
  }
  HomeScreen* openHome() {
    auto* home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    return home;
  }
  // Scrolls the home screen's paths until `widget` is in sight.
  static void bringIntoView(HomeScreen* home, QWidget* widget) {
    home->findChild<QScrollArea*>()->ensureWidgetVisible(widget, 50, 120);
  }

  ShellRoot shell;
};

TEST_F(DoubleClick, OnAPriceButtonTheConfirmationStaysOpenAndNothingIsSpentTwice) {
  shell.stack().push(new QWidget);
  auto* shop = new ShopScreen(*shell.root);
  shell.stack().push(shop);
  ExperienceKeeper::awardForChallenge(1000);
  doubleClick(shop->priceButton("buy_gems_xs"));
  const auto dialogs = waiting<ModalDialog>(shop);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs.front()->isVisible());
  EXPECT_EQ(ExperienceKeeper::xp().value(), 1000);
  ASSERT_TRUE(dialogs.front()->press("Comprar"));
  EXPECT_EQ(ExperienceKeeper::xp().value(), 920);
  EXPECT_EQ(GemKeeper::gems().value(), 20);
}

TEST_F(DoubleClick, OnAChestItsDialogStaysOpenAndNoKeyIsSpent) {
  HomeScreen* home = openHome();
  const World& world = home->pack()->worlds.front();
  ChestNodeView* chest = nullptr;
  for (QWidget* view : home->paths().front()->nodeViews())
    if (auto* c = qobject_cast<ChestNodeView*>(view)) chest = c;
  ASSERT_NE(chest, nullptr);
  GemKeeper::unlockFree(world.challenges[chest->node().index].id);
  KeyKeeper::addKeys(1);
  home->_redraw();
  for (QWidget* view : home->paths().front()->nodeViews())
    if (auto* c = qobject_cast<ChestNodeView*>(view)) chest = c;
  ASSERT_TRUE(chest->node().unlocked);
  bringIntoView(home, chest);

  doubleClick(chest->picture());
  const auto dialogs = waiting<ModalDialog>(home);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs.front()->title(), "🔑 Usa llaves para abrir el cofre");
  EXPECT_EQ(KeyKeeper::keys().value(), 1);
  EXPECT_TRUE(home->chestFlowRunning());
}

TEST_F(DoubleClick, OnALockedNodeItsDialogStaysOpenAndNoGemIsSpent) {
  HomeScreen* home = openHome();
  GemKeeper::addGems(50);
  const std::string lockedId = home->pack()->worlds.front().challenges[2].id;
  ChallengeNodeView* locked = nullptr;
  for (QWidget* view : home->paths().front()->nodeViews())
    if (auto* n = qobject_cast<ChallengeNodeView*>(view); n && n->node().challenge->id == lockedId) locked = n;
  ASSERT_NE(locked, nullptr);
  bringIntoView(home, locked);

  doubleClick(locked->tile());
  const auto dialogs = waiting<ModalDialog>(home);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs.front()->title(), "🔒 Nivel bloqueado");
  EXPECT_EQ(GemKeeper::gems().value(), 50);
  EXPECT_EQ(shell.stack().top(), home);
}

TEST_F(DoubleClick, OnTheMenuButtonTheSheetStaysOpenAndTheScrimDismissesOnlyAfterTheInterval) {
  HomeScreen* home = openHome();
  // A long interval while the scrim is pressed inside it, so a slow machine cannot outlast it.
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(60'000);
  doubleClick(home->moreMenuButton());
  auto sheets = waiting<BottomSheet>(home);
  ASSERT_EQ(sheets.size(), 1u);
  QPointer<BottomSheet> sheet = sheets.front();
  EXPECT_TRUE(sheet->withinOpeningGesture());

  QWindow* window = shell.root->windowHandle();
  const QPoint scrim = window->mapFromGlobal(home->mapToGlobal(QPoint(20, 80)));
  QTest::mouseClick(window, Qt::LeftButton, {}, scrim);
  QApplication::setDoubleClickInterval(interval);
  ASSERT_TRUE(sheet && !sheet->answered()) << "a tap on the scrim inside the interval is ignored";

  QTest::qWait(interval + 20);
  EXPECT_FALSE(sheet->withinOpeningGesture());
  QTest::mouseClick(window, Qt::LeftButton, {}, scrim);
  EXPECT_TRUE(!sheet || sheet->answered());
  EXPECT_TRUE(waiting<BottomSheet>(home).empty());
  EXPECT_EQ(shell.stack().top(), home);
}

// The second press arrives as a double click however long the dialog took to build; the
// interval measured on the clock is long gone by then, and a single tap dismisses at once.
TEST_F(DoubleClick, AfterASlowOpeningTheSecondPressIsStillSwallowedAndAThirdTapDismisses) {
  auto* host = new QWidget;
  shell.stack().push(host);
  auto* opener = new QPushButton("Abrir", host);
  opener->setGeometry(10, 10, 120, 40);
  opener->show();
  QPointer<ModalDialog> dialog;
  QObject::connect(opener, &QPushButton::clicked, host, [&] {
    dialog = ModalDialog::open(host, "Título", "Texto", {{"Cancelar"}, {"Aceptar"}}, [](std::optional<int>) {});
    QThread::msleep(static_cast<unsigned long>(QApplication::doubleClickInterval()) + 100);
  });

  doubleClick(opener);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->answered());
  EXPECT_FALSE(dialog->withinOpeningGesture());
  ASSERT_EQ(waiting<ModalDialog>(host).size(), 1u) << "the opener was not pressed again";

  QTest::mouseClick(host->window()->windowHandle(), Qt::LeftButton, {}, inWindow(opener));
  EXPECT_TRUE(!dialog || dialog->answered());
}

}  // namespace
}  // namespace trevalin
