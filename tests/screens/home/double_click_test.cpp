// A double click, sent as the platform sends it (press, release, press, release through the
// window), on a control that opens a dialog or sheet: the second press lands on what just
// opened and must neither dismiss it nor press anything in it. After the double-click
// interval the scrim dismisses again. A double click on the action that spends (buying,
// opening a chest, forging, paying for a hint or a level) spends once, and its second press
// reaches nothing the closed dialog uncovers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "app/screens/home/home_screen.h"
#include "app/screens/workspace/challenge_guidance.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/screens/home/secret_levels_dialog.h"
#include "app/screens/home/shop_screen.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/seen_flags.h"
#include "app/widgets/guidance/guidance_widgets.h"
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

// Scrolls the home screen's paths until `widget` is in sight.
void bringIntoView(HomeScreen* home, QWidget* widget) {
  home->findChild<QScrollArea*>()->ensureWidgetVisible(widget, 50, 120);
}

// Counts the second presses of double clicks that reach a widget. Installed before the click,
// it sees an event only when nothing installed later took it first.
class SecondPressProbe : public QObject {
 public:
  SecondPressProbe() { qApp->installEventFilter(this); }
  ~SecondPressProbe() override { qApp->removeEventFilter(this); }
  int reached = 0;
  QStringList receivers;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick && qobject_cast<QWidget*>(receiver)) {
      ++reached;
      receivers << receiver->metaObject()->className() + QStringLiteral(" ") + receiver->objectName();
    }
    return false;
  }
};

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

// The price buttons of the shop lie under a confirmation's "Comprar" once the list is
// scrolled so; the second press of a double click on "Comprar" then used to open a second
// purchase on the button behind.
TEST_F(DoubleClick, OnComprarTheSecondPressOpensNoSecondPurchaseBehindIt) {
  shell.stack().push(new QWidget);
  auto* shop = new ShopScreen(*shell.root);
  shell.stack().push(shop);
  ExperienceKeeper::awardForChallenge(10'000);
  QPushButton* first = shop->priceButton("buy_gems_xs");
  shop->findChild<QScrollArea*>()->ensureWidgetVisible(first);
  QTest::mouseClick(first->window()->windowHandle(), Qt::LeftButton, {}, inWindow(first));
  auto dialogs = waiting<ModalDialog>(shop);
  ASSERT_EQ(dialogs.size(), 1u);
  QPushButton* comprar = dialogs.front()->button("Comprar");
  ASSERT_NE(comprar, nullptr);
  QTest::qWait(QApplication::doubleClickInterval() + 20);

  // Scroll a price button under "Comprar", where the learner met it.
  auto* scroll = shop->findChild<QScrollArea*>();
  const QPoint target = comprar->mapToGlobal(comprar->rect().center());
  QPushButton* behind = nullptr;
  for (QPushButton* button : shop->findChildren<QPushButton*>()) {
    if (!button->objectName().startsWith("buy_")) continue;
    const QPoint centre = button->mapToGlobal(button->rect().center());
    if (std::abs(centre.x() - target.x()) > button->width() / 2 - 4) continue;
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + centre.y() - target.y());
    QApplication::processEvents();
    if (QRect(button->mapToGlobal(QPoint()), button->size()).contains(target)) {
      behind = button;
      break;
    }
  }
  ASSERT_NE(behind, nullptr) << "no price button could stand under \"Comprar\"";

  SecondPressProbe probe;
  doubleClick(comprar);
  EXPECT_EQ(probe.reached, 0) << probe.receivers.join(", ").toStdString();
  EXPECT_TRUE(waiting<ModalDialog>(shop).empty()) << "a second purchase was opened";
  EXPECT_EQ(ExperienceKeeper::xp().value(), 10'000 - 80);
  EXPECT_EQ(GemKeeper::gems().value(), 20);
  // The next gesture is a gesture of its own.
  QTest::mouseClick(behind->window()->windowHandle(), Qt::LeftButton, {}, inWindow(behind));
  EXPECT_EQ(waiting<ModalDialog>(shop).size(), 1u);
}

// Every action that spends, double-clicked: it spends once and its second press reaches
// no widget, neither the home's path behind the dialog nor the workspace that opens.
TEST(DoubleClickOnSpending, EveryActionSpendsOnceAndItsSecondPressReachesNothing) {
  const auto findChest = [](HomeScreen* home) -> ChestNodeView* {
    for (QWidget* view : home->paths().front()->nodeViews())
      if (auto* c = qobject_cast<ChestNodeView*>(view)) return c;
    return nullptr;
  };
  const auto findMasterChest = [](HomeScreen* home) -> MasterChestNodeView* {
    for (QWidget* view : home->paths().front()->nodeViews())
      if (auto* c = qobject_cast<MasterChestNodeView*>(view)) return c;
    return nullptr;
  };
  const auto tapThrough = [](QWidget* widget) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget));
  };
  struct Case {
    const char* name;
    // Opens the dialog whose action spends; answers the widget the dialog was opened on.
    std::function<QWidget*(ShellRoot&, HomeScreen*)> open;
    QString action;
    std::function<void(ShellRoot&, HomeScreen*)> check;
  };
  const Case cases[] = {
      {"a chest's keys",
       [&](ShellRoot&, HomeScreen* home) -> QWidget* {
         ChestNodeView* chest = findChest(home);
         GemKeeper::unlockFree(home->pack()->worlds.front().challenges[chest->node().index].id);
         KeyKeeper::addKeys(2);
         home->_redraw();
         chest = findChest(home);
         bringIntoView(home, chest);
         tapThrough(chest->picture());
         return home;
       },
       "Usar 1 llave (2)",
       [](ShellRoot&, HomeScreen* home) {
         EXPECT_EQ(KeyKeeper::keys().value(), 1);
         const auto open = waiting<ModalDialog>(home);
         ASSERT_EQ(open.size(), 1u);
         EXPECT_EQ(open.front()->title(), "🎁 ¡Cofre abierto!");
       }},
      {"a master chest's keys, whose list of hidden levels opens under the second press",
       [&](ShellRoot&, HomeScreen* home) -> QWidget* {
         KeyKeeper::addKeys(6);
         KeyKeeper::forgeMasterKey();
         KeyKeeper::forgeMasterKey();
         home->_redraw();
         MasterChestNodeView* chest = findMasterChest(home);
         if (!chest) return nullptr;
         bringIntoView(home, chest);
         tapThrough(chest->picture());
         return home;
       },
       "Usar 2 llaves maestras",
       [](ShellRoot& shell, HomeScreen* home) {
         EXPECT_EQ(KeyKeeper::masterKeys().value(), 0);
         EXPECT_EQ(shell.stack().top(), home) << "a hidden level nobody picked was opened";
         const auto lists = waiting<SecretLevelsDialog>(home);
         ASSERT_EQ(lists.size(), 1u) << "the list of hidden levels stays open";
         EXPECT_TRUE(lists.front()->isVisible());
       }},
      {"the forge",
       [&](ShellRoot&, HomeScreen* home) -> QWidget* {
         KeyKeeper::addKeys(3);
         tapThrough(home->forgeButton());
         return home;
       },
       "Fundir",
       [](ShellRoot&, HomeScreen* home) {
         EXPECT_EQ(KeyKeeper::keys().value(), 0);
         EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);
         EXPECT_TRUE(waiting<ModalDialog>(home).empty());
       }},
      {"a locked level's gems",
       [&](ShellRoot&, HomeScreen* home) -> QWidget* {
         GemKeeper::addGems(50);
         const std::string id = home->pack()->worlds.front().challenges[2].id;
         for (QWidget* view : home->paths().front()->nodeViews())
           if (auto* n = qobject_cast<ChallengeNodeView*>(view); n && n->node().challenge->id == id) {
             bringIntoView(home, n);
             tapThrough(n->tile());
           }
         return home;
       },
       "Desbloquear (50 💎)",
       [](ShellRoot& shell, HomeScreen* home) {
         EXPECT_EQ(GemKeeper::gems().value(), 0);
         auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
         ASSERT_NE(screen, nullptr) << "the level opens";
         EXPECT_TRUE(screen->state().placed()->empty());
         EXPECT_TRUE(waiting<ModalDialog>(home).empty());
       }},
      {"a hint",
       [&](ShellRoot& shell, HomeScreen* home) -> QWidget* {
         GemKeeper::addGems(40);
         OnboardingKeeper::markDuzHintGuideSeen();
         const std::string id = home->pack()->worlds.front().challenges.front().id;
         for (QWidget* view : home->paths().front()->nodeViews())
           if (auto* n = qobject_cast<ChallengeNodeView*>(view); n && n->node().challenge->id == id) {
             bringIntoView(home, n);
             tapThrough(n->tile());
           }
         auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
         if (!screen) return nullptr;
         tapThrough(screen->guidance().hintButton());
         return screen;
       },
       "Usar pista",
       [](ShellRoot& shell, HomeScreen*) {
         EXPECT_EQ(GemKeeper::gems().value(), 25);
         auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
         ASSERT_NE(screen, nullptr);
         const auto open = waiting<ModalDialog>(screen);
         ASSERT_EQ(open.size(), 1u) << "Duz's answer stays";
         EXPECT_EQ(open.front()->title(), "Duz responde");
         EXPECT_TRUE(screen->state().placed()->empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRoot shell;
    OnboardingKeeper::markTourSeen();
    shell.root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.root.get()));
    auto* home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    QWidget* host = c.open(shell, home);
    ASSERT_NE(host, nullptr);
    const auto dialogs = waiting<ModalDialog>(host);
    ASSERT_EQ(dialogs.size(), 1u);
    QPushButton* action = dialogs.front()->button(c.action);
    ASSERT_NE(action, nullptr) << c.action.toStdString();
    // Past the opening's own guard: only the action's double click is left to catch.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    SecondPressProbe probe;
    doubleClick(action);
    EXPECT_EQ(probe.reached, 0) << probe.receivers.join(", ").toStdString();
    c.check(shell, home);
  }
}

}  // namespace
}  // namespace trevalin
