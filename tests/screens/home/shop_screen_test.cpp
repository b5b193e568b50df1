// The shop screen over the real content pack: the banner, each purchase through its dialog
// with its effect on the stores, the refusals, the level chest's list, a second tap while a
// flow runs, and a screen closed while its dialog is up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVariantAnimation>

#include "app/screens/home/shop_screen.h"
#include "app/services/content_loader.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/overlays.h"
#include "app/widgets/navigation_stack.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

// Each test runs on a placeholder bottom screen with the shop pushed on top.
struct ShopFixture : ::testing::Test {
  void SetUp() override {
    shell.stack().push(new QWidget);  // the home screen's place: the bottom screen is never popped
    shop = new ShopScreen(*shell.root);
    shell.stack().push(shop);
    shell.root->show();
  }

  // Spending the whole balance first makes the balance exactly `xp`: after 400 XP, giveXp(600)
  // leaves 600, not 1000.
  void giveXp(std::int64_t xp) {
    ExperienceKeeper::spend(ExperienceKeeper::xp().value());
    ExperienceKeeper::awardForChallenge(xp);
  }
  // Looks the button up by its object name; the assertion only leaves this helper when the name is
  // unknown.
  void tap(const QString& button) {
    QPushButton* b = shop->priceButton(button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    b->click();
  }
  // The dialogs still waiting for an answer.
  std::vector<ModalDialog*> dialogs() const {
    std::vector<ModalDialog*> open;
    for (ModalDialog* d : shop->findChildren<ModalDialog*>())
      if (!d->answered()) open.push_back(d);
    return open;
  }
  ModalDialog* dialog() const {
    const auto open = dialogs();
    return open.size() == 1 ? open.front() : nullptr;
  }
  // Unlike dialog(), this returns the first unanswered sheet even if there are several.
  BottomSheet* sheet() const {
    for (BottomSheet* s : shop->findChildren<BottomSheet*>())
      if (!s->answered()) return s;
    return nullptr;
  }
  QString notice() const {
    for (Notice* n : shop->findChildren<Notice*>())
      if (n->isVisible()) return n->text();
    return {};
  }
  QString banner() const { return shop->findChild<QLabel*>("xpBannerText")->text(); }
  // Reads each entry's "challengeId" property in the order the entries appear in the sheet.
  QStringList listedIds() const {
    QStringList ids;
    if (BottomSheet* s = sheet())
      for (QWidget* entry : s->findChildren<QWidget*>("levelEntry")) ids << entry->property("challengeId").toString();
    return ids;
  }
  QWidget* entryFor(const QString& id) const {
    for (QWidget* entry : sheet()->findChildren<QWidget*>("levelEntry"))
      if (entry->property("challengeId").toString() == id) return entry;
    return nullptr;
  }
  // Each challenge, even awarded a score of 0, stops counting as locked; the level-chest refusal
  // test relies on this.
  void completeEverything() {
    ContentPack pack = ContentLoader::loadPack();
    for (const World& w : pack.worlds)
      for (const Challenge& c : w.challenges) ScoreKeeper::award(c.id, 0);
  }

  ShellRoot shell;
  ShopScreen* shop = nullptr;
};

TEST_F(ShopFixture, ShowsTheCatalogueAndABannerThatFollowsXp) {
  EXPECT_EQ(shop->findChild<QLabel*>("appBarTitle")->text(), "Tienda");
  EXPECT_EQ(banner(), "0 XP disponibles");
  // The banner follows the XP store while the shop stays open.
  ExperienceKeeper::awardForChallenge(1350);
  EXPECT_EQ(banner(), "1350 XP disponibles");

  QStringList prices;
  for (const char* name : {"buy_gems_xs", "buy_gems_s", "buy_gems_m", "buy_gems_l", "buy_gems_xl", "buy_keys_s",
                           "buy_keys_m", "buy_big_chest", "buy_level_chest"}) {
    QPushButton* b = shop->priceButton(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(b->isEnabled()) << name;  // always enabled: the checks run after the tap
    prices << b->text();
  }
  EXPECT_EQ(prices, QStringList({"80 XP", "200 XP", "480 XP", "1200 XP", "2800 XP", "60 XP", "150 XP", "1000 XP", "500 XP"}));
  QStringList sections;
  for (QLabel* l : shop->findChildren<QLabel*>("sectionTitle")) sections << l->text();
  EXPECT_EQ(sections, QStringList({"Gemas", "Llaves", "Cofres especiales"}));

  // Nine pulsing pictures on one shared clock, each a step behind the one before.
  const auto icons = shop->findChildren<PulseIcon*>();
  ASSERT_EQ(icons.size(), 9);
  for (PulseIcon* icon : icons) {
    // At a shared progress of 0.25, each icon's scale comes from shop::pulseScale with its own
    // phase, so one clock drives all nine pictures.
    icon->setPulse(0.25);
    EXPECT_NEAR(icon->scale(), shop::pulseScale(0.25, icon->phase()), 1e-12);
  }
  // A loop count of -1 makes the animation repeat until it is stopped; each cycle lasts 2000 ms.
  EXPECT_EQ(shop->pulse()->loopCount(), -1);
  EXPECT_EQ(shop->pulse()->duration(), 2000);
}

TEST_F(ShopFixture, ShortOfXpShowsTheRefusalAndNoDialog) {
  // 79 XP is one short of the 80 the smallest pack costs; the refusal names both numbers and
  // spends nothing.
  giveXp(79);
  tap("buy_gems_xs");
  EXPECT_EQ(notice(), "No te alcanza la experiencia (tienes 79 XP, necesitas 80).");
  EXPECT_TRUE(dialogs().empty());
  EXPECT_FALSE(shop->flowRunning());
  EXPECT_EQ(ExperienceKeeper::xp().value(), 79);
}

TEST_F(ShopFixture, EachPackAndTheLargeChestBuyThroughTheirDialog) {
  const struct {
    const char* button;
    std::int64_t price;
    const char* title;
    const char* body;
    const char* done;
    std::int64_t gems, keys;
  } cases[] = {
      {"buy_gems_xs", 80, "20 gemas por 80 XP", "¿Gastar 80 XP en esto?", "¡Listo! +20 gemas", 20, 0},
      {"buy_gems_xl", 2800, "700 gemas por 2800 XP", "¿Gastar 2800 XP en esto?", "¡Listo! +700 gemas", 700, 0},
      {"buy_keys_s", 60, "3 llaves por 60 XP", "¿Gastar 60 XP en esto?", "¡Listo! +3 llaves", 0, 3},
      {"buy_keys_m", 150, "8 llaves por 150 XP", "¿Gastar 150 XP en esto?", "¡Listo! +8 llaves", 0, 8},
      {"buy_big_chest", 1000, "Cofre de gemas grande — 1000 XP", "Contiene 250 gemas. ¿Gastar 1000 XP en esto?",
       "¡Listo! +250 gemas", 250, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Giving exactly the price means a purchase must leave 0 XP.
    giveXp(c.price);
    // Balances are read before the tap so each case checks only its own increase.
    const std::int64_t gems = GemKeeper::gems().value(), keys = KeyKeeper::keys().value();
    tap(c.button);
    ModalDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title(), c.title);
    EXPECT_EQ(d->text(), c.body);
    ASSERT_EQ(d->buttons().size(), 2u);
    EXPECT_EQ(d->buttons()[0]->text(), "Cancelar");
    EXPECT_EQ(d->buttons()[1]->text(), "Comprar");
    ASSERT_TRUE(d->press("Comprar"));
    EXPECT_EQ(ExperienceKeeper::xp().value(), 0);
    EXPECT_EQ(GemKeeper::gems().value(), gems + c.gems);
    EXPECT_EQ(KeyKeeper::keys().value(), keys + c.keys);
    // The spent balance is also written to the preferences, as an int64 under "trevalin_xp".
    EXPECT_EQ(shell.prefs->value("trevalin_xp"), platform::PreferenceValue(std::int64_t{0}));
    EXPECT_EQ(notice(), c.done);
    EXPECT_EQ(banner(), "0 XP disponibles");
    EXPECT_FALSE(shop->flowRunning());
  }
}

TEST_F(ShopFixture, CancelOrDismissSpendsNothing) {
  giveXp(500);
  tap("buy_gems_s");
  ASSERT_NE(dialog(), nullptr);
  dialog()->press("Cancelar");
  tap("buy_keys_m");
  ASSERT_NE(dialog(), nullptr);
  dialog()->dismiss();
  EXPECT_EQ(ExperienceKeeper::xp().value(), 500);
  EXPECT_EQ(GemKeeper::gems().value(), 0);
  EXPECT_EQ(KeyKeeper::keys().value(), 0);
  EXPECT_EQ(notice(), "");
  EXPECT_FALSE(shop->flowRunning());
}

TEST_F(ShopFixture, ASecondTapWhileAFlowRunsIsIgnored) {
  giveXp(1000);
  tap("buy_gems_xs");
  // The repeated and later taps come while the first dialog is unanswered, so they open no second
  // dialog and no level list.
  tap("buy_gems_xs");
  tap("buy_keys_s");
  tap("buy_level_chest");
  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(sheet(), nullptr);
  dialog()->press("Comprar");
  // Only the first flow was paid: 1000 − 80 = 920 XP and 20 gems.
  EXPECT_EQ(ExperienceKeeper::xp().value(), 920);
  EXPECT_EQ(GemKeeper::gems().value(), 20);
  // Once answered, the next tap starts a new flow.
  tap("buy_gems_xs");
  EXPECT_EQ(dialogs().size(), 1u);
}

TEST_F(ShopFixture, XpSpentWhileTheDialogIsUpIsCheckedAgainWhenBuying) {
  giveXp(80);
  tap("buy_gems_xs");
  ASSERT_NE(dialog(), nullptr);
  // Leaves 70 XP, below the 80 price, after the dialog has opened.
  ExperienceKeeper::spend(10);
  dialog()->press("Comprar");
  EXPECT_EQ(ExperienceKeeper::xp().value(), 70);
  EXPECT_EQ(GemKeeper::gems().value(), 0);
  // The refusal reports the balance at the moment of the press, 70, not the 80 there was at the
  // tap.
  EXPECT_EQ(notice(), "No te alcanza la experiencia (tienes 70 XP, necesitas 80).");
}

TEST_F(ShopFixture, APurchaseAnsweredAfterTheShopClosedCompletesWithoutANotice) {
  giveXp(200);
  tap("buy_gems_s");
  QPointer<ModalDialog> d = dialog();
  ASSERT_NE(d, nullptr);
  shell.stack().pop();  // the shop lingers until its deferred deletion
  // The QPointer confirms the dialog is still alive after the pop; answering it still pays 200 XP
  // for 50 gems.
  d->press("Comprar");
  EXPECT_EQ(GemKeeper::gems().value(), 50);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 0);
  // The shop object still exists because its deletion is deferred, and no notice was added to it.
  EXPECT_TRUE(shop->findChildren<Notice*>().isEmpty());
}

TEST_F(ShopFixture, TheLevelChestChecksXpBeforeLookingForLockedLevels) {
  completeEverything();
  giveXp(400);
  tap("buy_level_chest");
  // With 400 of the 500 XP needed, the refusal comes before the pack is read, as the next check
  // shows.
  EXPECT_EQ(notice(), "No te alcanza la experiencia (tienes 400 XP, necesitas 500).");
  EXPECT_FALSE(shop->packLoaded());

  giveXp(600);
  tap("buy_level_chest");
  EXPECT_TRUE(shop->packLoaded());
  // With every level completed nothing is listed, and the 600 XP are left untouched.
  EXPECT_EQ(notice(), "¡No tienes ningún nivel bloqueado ahora mismo!");
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 600);
  EXPECT_FALSE(shop->flowRunning());
}

TEST_F(ShopFixture, TheLevelChestListsLockedLevelsAndUnlocksTheChosenOne) {
  const ContentPack pack = ContentLoader::loadPack();
  const Challenge& first = pack.worlds[0].challenges[0];
  const Challenge& second = pack.worlds[0].challenges[1];
  // Completing the first challenge opens the second, so neither belongs in the list.
  ScoreKeeper::award(first.id, 10);  // the second is open now
  giveXp(1100);
  tap("buy_level_chest");
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->findChild<QLabel*>("pickHeading")->text(), "Elige el nivel a desbloquear");
  QStringList ids = listedIds();
  EXPECT_FALSE(ids.contains(QString::fromStdString(first.id)));   // completed
  EXPECT_FALSE(ids.contains(QString::fromStdString(second.id)));  // open
  const Challenge& third = pack.worlds[0].challenges[2];
  ASSERT_FALSE(ids.isEmpty());
  EXPECT_EQ(ids.front(), QString::fromStdString(third.id));
  // Only those two levels are left out, so every other level in every world is listed.
  EXPECT_EQ(ids.size(), [&] {
    int n = 0;
    for (const World& w : pack.worlds) n += static_cast<int>(w.challenges.size());
    return n - 2;
  }());

  // A boss entry ends with the crown.
  const World& world = pack.worlds[0];
  const Challenge* boss = nullptr;
  for (const Challenge& c : world.challenges)
    if (c.boss) boss = &c;
  ASSERT_NE(boss, nullptr);
  QStringList bossTexts;
  for (QLabel* l : entryFor(QString::fromStdString(boss->id))->findChildren<QLabel*>()) bossTexts << l->text();
  // The entry's labels are, in order, the challenge title, the world title and the crown.
  EXPECT_EQ(bossTexts, QStringList({QString::fromStdString(boss->title), QString::fromStdString(world.title), "👑"}));

  testing::click(entryFor(QString::fromStdString(third.id)));
  ModalDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title(), QString::fromStdString("Desbloquear \"" + third.title + "\" — 500 XP"));
  EXPECT_EQ(d->text(), "Vas a poder jugarlo sin pasar por el reto anterior. ¿Gastar 500 XP en esto?");
  d->press("Comprar");
  // 1100 − 500 = 600 XP remain after the unlock.
  EXPECT_EQ(ExperienceKeeper::xp().value(), 600);
  EXPECT_TRUE(GemKeeper::isUnlockedOverride(third.id));
  EXPECT_EQ(notice(), QString::fromStdString("¡Listo! \"" + third.title + "\" ya está desbloqueado."));

  // Next time the unlocked level is gone from the list; the pack is not read again.
  tap("buy_level_chest");
  ASSERT_NE(sheet(), nullptr);
  EXPECT_FALSE(listedIds().contains(QString::fromStdString(third.id)));
  // Exactly one entry fewer than the first list.
  EXPECT_EQ(listedIds().size(), ids.size() - 1);
}

TEST_F(ShopFixture, ClosingTheListOrCancellingSpendsNothing) {
  giveXp(600);
  tap("buy_level_chest");
  ASSERT_NE(sheet(), nullptr);
  // Dismissing the list ends the flow without opening a dialog.
  sheet()->dismiss();
  EXPECT_FALSE(shop->flowRunning());
  EXPECT_TRUE(dialogs().empty());

  tap("buy_level_chest");
  ASSERT_NE(sheet(), nullptr);
  // The last entry, scrolled out of sight, is picked as any other (its press never reaches the scrim).
  testing::click(sheet()->findChildren<QWidget*>("levelEntry").back());
  ASSERT_NE(dialog(), nullptr);
  dialog()->press("Cancelar");
  EXPECT_EQ(ExperienceKeeper::xp().value(), 600);
  // Cancelling in the dialog unlocks nothing.
  EXPECT_TRUE(GemKeeper::unlockedChallenges().empty());
  EXPECT_FALSE(shop->flowRunning());
}

TEST_F(ShopFixture, ALevelThatOpenedWhileItsDialogWasUpIsNotPaidFor) {
  giveXp(600);
  tap("buy_level_chest");
  ASSERT_NE(sheet(), nullptr);
  // With no progress, the first listed level is the world's second challenge; the notice below
  // names it.
  const QString id = listedIds().front();
  testing::click(entryFor(id));
  ASSERT_NE(dialog(), nullptr);
  // Opens the level for free while its purchase dialog is up.
  GemKeeper::unlockFree(id.toStdString());
  dialog()->press("Comprar");
  // The press finds the level already open, spends nothing and says so.
  EXPECT_EQ(ExperienceKeeper::xp().value(), 600);
  const ContentPack pack = ContentLoader::loadPack();
  EXPECT_EQ(notice(), QString::fromStdString("\"" + pack.worlds[0].challenges[1].title + "\" ya estaba desbloqueado."));
}

TEST_F(ShopFixture, TheBackButtonClosesTheShop) {
  ASSERT_NE(shop->appBar()->backButton(), nullptr);
  shop->appBar()->backButton()->click();
  // Only the placeholder screen remains.
  EXPECT_EQ(shell.stack().depth(), 1);
}

}  // namespace
}  // namespace trevalin
