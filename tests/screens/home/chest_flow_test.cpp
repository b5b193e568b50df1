// Chests on the home screen: the dialog texts for each count, the spending checked when it
// runs, and the flows over the real content pack — key chest open and locked, the shop, a
// chest opened or keys spent between the dialog and the confirm, a second tap while a flow
// runs, and the master chest with its secret levels.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/screens/workspace/challenge_screen.h"
#include "app/progression/chest_rules.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/screens/home/secret_levels_dialog.h"
#include "app/screens/home/shop_screen.h"
#include "app/services/audio_manager.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "app/widgets/overlays.h"
#include "app/widgets/picture_view.h"
#include "screens/shell_fixture.h"
#include "tests/widgets/pixel_probes.h"
#include "tests/widgets/shots.h"
#include "services/audio_fake_players.h"

namespace trevalin {
namespace {

using home::ChestKeyChoice;
using testing::ShellRoot;

// ---- dialog texts ----------------------------------------------------------------------

TEST(ChestDialogs, UnlockedChestTextAndActionsFollowTheCounts) {
  // Each case holds one cost, normal key count and master key count, with the dialog text, buttons
  // and answers expected for them; answers[i] is what pressing actions[i] reports, and
  // std::nullopt stands for closing.
  const struct {
    std::int64_t cost, keys, master;
    const char* text;
    std::vector<std::string> actions;
    std::vector<std::optional<ChestKeyChoice>> answers;
  } cases[] = {
      {1, 0, 0,
       "Necesitas 1 llave normal para revelar lo que guarda este Cofre (tienes 0). También se compran en la tienda.",
       {"Cerrar", "Ir a la tienda"}, {std::nullopt, ChestKeyChoice::shop}},
      {2, 1, 0,
       "Necesitas 2 llaves normales para revelar lo que guarda este Cofre (tienes 1). También se compran en la tienda.",
       {"Cerrar", "Ir a la tienda"}, {std::nullopt, ChestKeyChoice::shop}},
      {2, 2, 1,
       "Como toda variable del Zentoria, este Cofre solo revela lo que guarda a quien tenga la llave: gasta 2 llaves "
       "normales (o 1 maestra) para abrirlo.",
       {"Cerrar", "Usar 2 llaves (2)", "Usar llave maestra (1)"},
       {std::nullopt, ChestKeyChoice::normal, ChestKeyChoice::master}},
      // Short of normal keys but holding a master key: no shop, only the master key.
      {3, 2, 4,
       "Como toda variable del Zentoria, este Cofre solo revela lo que guarda a quien tenga la llave: gasta 3 llaves "
       "normales (o 1 maestra) para abrirlo.",
       {"Cerrar", "Usar llave maestra (4)"}, {std::nullopt, ChestKeyChoice::master}},
      {1, 5, 0,
       "Como toda variable del Zentoria, este Cofre solo revela lo que guarda a quien tenga la llave: gasta 1 llave "
       "normal (o 1 maestra) para abrirlo.",
       {"Cerrar", "Usar 1 llave (5)"}, {std::nullopt, ChestKeyChoice::normal}},
  };
  for (const auto& c : cases) {
    // unlockedChestDialog picks the buttons from the counts. With keys below the cost and no
    // master key it offers the shop ({1,0,0} and {2,1,0}). With enough keys it offers the normal
    // keys, where the parentheses show the keys held, not the cost: {1,5,0} gives "Usar 1 llave
    // (5)". A master key adds its own button. With {3,2,4} the keys fall short, but the master key
    // replaces the shop.
    const home::ChestDialog d = home::unlockedChestDialog(c.cost, c.keys, c.master);
    EXPECT_EQ(d.title, "🔑 Usa llaves para abrir el cofre");
    // The three counts are streamed after each check so a failure names the case that broke.
    EXPECT_EQ(d.text, c.text) << c.cost << " " << c.keys << " " << c.master;
    EXPECT_EQ(d.actions, c.actions) << c.cost << " " << c.keys << " " << c.master;
    EXPECT_EQ(d.answers, c.answers) << c.cost << " " << c.keys << " " << c.master;
  }
}

TEST(ChestDialogs, LockedChestOffersTheMasterKeyOnlyWhenThereIsOne) {
  // With no master key the locked dialog only explains itself and points to forging 3 normal keys
  // into a master key.
  const home::ChestDialog none = home::lockedChestDialog(0);
  EXPECT_EQ(none.title, "🔒 Cofre bloqueado");
  EXPECT_EQ(none.text,
            "Todavía no demuestras suficiente dominio aquí: completa el reto anterior primero. Junta 3 llaves normales "
            "para conseguir una llave maestra y abrir cofres bloqueados sin pasar el reto.");
  EXPECT_EQ(none.actions, std::vector<std::string>{"Cerrar"});

  // With one master key the text drops the forging hint and a second button spends that key to
  // skip the preceding challenge.
  const home::ChestDialog one = home::lockedChestDialog(1);
  EXPECT_EQ(one.text,
            "Todavía no demuestras suficiente dominio aquí: completa el reto anterior, o usa una llave maestra para "
            "abrirlo sin hacerlo.");
  EXPECT_EQ(one.actions, (std::vector<std::string>{"Cerrar", "Usar llave maestra (1)"}));
  // The last answer is the master key, so the button after "Cerrar" maps to
  // ChestKeyChoice::master.
  EXPECT_EQ(one.answers.back(), ChestKeyChoice::master);
}

TEST(ChestDialogs, MasterChestIsSealedBelowItsCostAndOffersTheKeysFromIt) {
  // masterChestDialog takes the cost first and the master keys held second: 2 needed against 1
  // held gives the sealed dialog.
  const home::MasterChestDialog sealed = home::masterChestDialog(2, 1);
  EXPECT_EQ(sealed.title, "🔒 Archivo sellado");
  EXPECT_EQ(sealed.text,
            "Este archivo sellado del Zentoria necesita 2 llaves maestras (tienes 1) para abrirse. Se consiguen "
            "fundiendo 3 llaves normales, o al azar completando cualquier reto.");
  EXPECT_EQ(sealed.actions, std::vector<std::string>{"Cerrar"});
  // offersOpening false marks the sealed case, whose only button closes.
  EXPECT_FALSE(sealed.offersOpening);

  // Holding exactly the cost (2 of 2) is enough: the title's emoji changes and a spending button
  // appears.
  const home::MasterChestDialog offer = home::masterChestDialog(2, 2);
  EXPECT_EQ(offer.title, "🌌 Archivo sellado");
  EXPECT_EQ(offer.text,
            "Dentro esperan 2 recuerdos ocultos de este territorio. Usa 2 llaves maestras (tienes 2) para revelarlos.");
  EXPECT_EQ(offer.actions, (std::vector<std::string>{"Cerrar", "Usar 2 llaves maestras"}));
  EXPECT_TRUE(offer.offersOpening);

  // chestOpenedText puts the reward into the sentence, here 35 gems.
  EXPECT_EQ(home::chestOpenedText(35),
            "Como toda variable del Zentoria, este Cofre guardaba su valor esperando a que lo abrieras: encontraste 35 "
            "💎 — úsalas para pedir pistas cuando te atores.");
}

// ---- spending --------------------------------------------------------------------------

struct ChestSpending : ::testing::Test {
  ShellRoot shell;  // stores over a fresh fake preference store
};

// Six keys and one forge leave 3 normal keys and 1 master key before any chest is paid for.
TEST_F(ChestSpending, PaysOnceAndNeverForAChestAlreadyOpen) {
  KeyKeeper::addKeys(6);
  ASSERT_TRUE(KeyKeeper::forgeMasterKey());  // 3 keys and 1 master key in hand
  const std::int64_t reward = GemKeeper::rewardFor("chest_x");
  const std::int64_t gems = GemKeeper::gems().value();

  // A cost of 2 taken from 3 keys leaves 1. The master key is untouched and the returned value
  // equals the reward added to the gems.
  EXPECT_EQ(home::spendAndOpenChest("chest_x", ChestKeyChoice::normal, 2), reward);
  EXPECT_EQ(KeyKeeper::keys().value(), 1);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);
  EXPECT_EQ(GemKeeper::gems().value(), gems + reward);
  EXPECT_TRUE(GemKeeper::isChestOpened("chest_x"));

  // Open already: nothing is taken, nothing is given, with either key.
  const std::int64_t keys = KeyKeeper::keys().value(), master = KeyKeeper::masterKeys().value();
  ASSERT_EQ(master, 1);
  // An opened chest returns std::nullopt for either choice and moves no balance, so a repeated
  // confirm cannot pay twice.
  EXPECT_EQ(home::spendAndOpenChest("chest_x", ChestKeyChoice::normal, 1), std::nullopt);
  EXPECT_EQ(home::spendAndOpenChest("chest_x", ChestKeyChoice::master, 1), std::nullopt);
  EXPECT_EQ(KeyKeeper::keys().value(), keys);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), master);
  EXPECT_EQ(GemKeeper::gems().value(), gems + reward);
}

// One key and no master key make every choice except the cheap normal one fail without spending.
TEST_F(ChestSpending, AShortBalanceOrTheShopChoiceSpendsNothingAndLeavesTheChestClosed) {
  KeyKeeper::addKeys(1);
  EXPECT_EQ(home::spendAndOpenChest("chest_y", ChestKeyChoice::normal, 2), std::nullopt);
  // The master choice fails here because no master key has been forged, whatever the cost.
  EXPECT_EQ(home::spendAndOpenChest("chest_y", ChestKeyChoice::master, 2), std::nullopt);  // no master key
  // The shop choice only leads elsewhere; it never spends, even at a cost the keys would cover.
  EXPECT_EQ(home::spendAndOpenChest("chest_y", ChestKeyChoice::shop, 1), std::nullopt);
  EXPECT_EQ(KeyKeeper::keys().value(), 1);
  EXPECT_FALSE(GemKeeper::isChestOpened("chest_y"));
  // A cost below 1 still costs a key.
  EXPECT_TRUE(home::spendAndOpenChest("chest_y", ChestKeyChoice::normal, 0).has_value());
  EXPECT_EQ(KeyKeeper::keys().value(), 0);
}

TEST_F(ChestSpending, AMasterChestIsPaidOnceAndNotAgainWhenAlreadyOpen) {
  KeyKeeper::addKeys(12);
  // Twelve keys forged four times give 4 master keys and no normal keys.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(KeyKeeper::forgeMasterKey());
  // A price of 5 against 4 master keys fails and leaves all 4.
  EXPECT_FALSE(home::spendAndOpenMasterChest("masterchest_m", 5));  // short: nothing spent
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 4);
  // Paying 2 of 4 leaves 2 and marks the master chest opened.
  EXPECT_TRUE(home::spendAndOpenMasterChest("masterchest_m", 2));
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 2);
  EXPECT_TRUE(KeyKeeper::isMasterChestOpened("masterchest_m"));
  // Once it is open, the same price is refused and the 2 remaining master keys stay.
  EXPECT_FALSE(home::spendAndOpenMasterChest("masterchest_m", 2));
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 2);
}

// A card's border is #FF2BD6 at 50 %: over the card's own dark face it reads half pink, half
// night blue, and where it runs past the face it lets half the ground through.
TEST(SecretLevelCardLook, TheBorderIsHalfTransparentPink) {
  SecretLevelCard card(QStringLiteral("Bucle oculto"));
  // The card is widened to 320 px at its preferred height so both sample columns fall on its
  // border.
  card.resize(320, card.sizeHint().height());
  // Waiting past kPopInMs lets the pop-in animation end, so the pixels are those of the settled
  // card.
  QTest::qWait(SecretLevelCard::kPopInMs + 100);  // popped in, at its full size
  const QImage image = testing::renderWidget(card);
  testing::saveShotIfAsked(&card, "secret_level_card");
  // Column 0 lies outside the card's face and column 1 on it, both at mid-height.
  const QColor outside = testing::pixelAt(image, 0, card.height() / 2.0);
  const QColor onFace = testing::pixelAt(image, 1, card.height() / 2.0);
  // Half of 255 is about 128; the tolerance of 40 allows for antialiasing.
  EXPECT_NEAR(outside.alpha(), 128, 40);
  // The expected red is the mean of the border's 0xFF and the face's 0x1E, (255 + 30) / 2 = 142.
  // The blue below is (0xD6 + 0x40) / 2 = (214 + 64) / 2 = 139.
  EXPECT_NEAR(onFace.red(), (0x1E + 0xFF) / 2, 30);
  EXPECT_NEAR(onFace.blue(), (0x40 + 0xD6) / 2, 30);
}

// ---- flows on the home screen ----------------------------------------------------------

// One player factory for the whole program: the audio service keeps the players it made for
// the rest of the run, so their factory must outlive every test.
const std::shared_ptr<fakes::FakeAudioPlayerFactory>& sharedPlayers() {
  // The shared_ptr is created with new and never deleted, so it is not destroyed at program exit
  // and the players the audio service still holds keep a live factory.
  static const auto* players = new std::shared_ptr<fakes::FakeAudioPlayerFactory>(
      std::make_shared<fakes::FakeAudioPlayerFactory>());
  return *players;
}

// Each ChestFlow test starts a home screen over the real content pack with fake audio. Its helpers
// look up path views anew on every call, so they return the current view even after _redraw
// rebuilds the paths.
struct ChestFlow : ::testing::Test {
  void SetUp() override {
    AudioPorts ports;
    // The ports must be installed before HomeScreen is built, so the sounds it plays come from the
    // shared fake factory.
    ports.players = players;
    AudioManager::installPorts(ports);
    // The service keeps its settings across tests; effects must be heard here.
    AudioManager::instance().setSfxMuted(false);
    AudioManager::instance().setSfxVolume(1.0);
    shell.stack().push(new QWidget);  // under the home screen, so the home screen can close
    OnboardingKeeper::markTourSeen();  // the tour would open over the home screen at the next event turn
    // HomeScreen is pushed onto the stack, which takes it over; the fixture keeps only a raw
    // pointer.
    home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    shell.root->show();
    // The message shows the pack's load error if the content pack failed to load.
    ASSERT_TRUE(home->pack().has_value()) << home->loadError().toStdString();
    // The shared factory keeps its players and their play counts from earlier tests, so the count
    // at setup is the baseline chestSounds subtracts.
    soundsBefore = allChestSounds();
  }
  // Empty ports detach the fake factory from the audio service after each test.
  void TearDown() override { AudioManager::installPorts({}); }

  const World& world(std::size_t w) const { return home->pack()->worlds[w]; }
  // Returns the first chest on world w's path, or nullptr if that path has none; at() throws for a
  // world index with no path.
  ChestNodeView* chest(std::size_t w) const {
    for (QWidget* view : home->paths().at(w)->nodeViews())
      if (auto* node = qobject_cast<ChestNodeView*>(view)) return node;
    return nullptr;
  }
  MasterChestNodeView* masterChest(std::size_t w) const {
    for (QWidget* view : home->paths().at(w)->nodeViews())
      if (auto* node = qobject_cast<MasterChestNodeView*>(view)) return node;
    return nullptr;
  }
  // Opens the challenge after world w's chest (the level lock's answer for the chest).
  void unlockChest(std::size_t w) {
    // The node's index points into the world's challenges, and unlocking that challenge for free
    // is what marks the chest unlocked.
    GemKeeper::unlockFree(world(w).challenges[chest(w)->node().index].id);
    // _redraw rebuilds the nodes, so node().unlocked reflects the new state only after it.
    home->_redraw();
    ASSERT_TRUE(chest(w)->node().unlocked);
  }
  void giveMasterKeys(int n) {
    // Each master key takes 3 normal keys, so adding 3n and forging n times adds exactly n master
    // keys and no normal keys.
    KeyKeeper::addKeys(3 * n);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(KeyKeeper::forgeMasterKey());
  }
  // The dialogs now showing (answered ones are gone or hidden).
  std::vector<ModalDialog*> dialogs() const {
    // Answered dialogs can stay children of the home screen for a while, so only unanswered ones
    // count as showing.
    std::vector<ModalDialog*> out;
    for (ModalDialog* d : home->findChildren<ModalDialog*>())
      if (!d->answered()) out.push_back(d);
    return out;
  }
  ModalDialog* dialog() const {
    const auto all = dialogs();
    // Returns nullptr when zero or several dialogs are showing, so every ASSERT_NE on it also
    // checks that exactly one is up.
    return all.size() == 1 ? all.front() : nullptr;
  }
  QStringList labels(ModalDialog* d) const {
    QStringList out;
    for (QPushButton* b : d->buttons()) out << b->text();
    return out;
  }
  // Only the first unanswered list is returned; a closed list that still lingers is skipped.
  SecretLevelsDialog* secretDialog() const {
    for (SecretLevelsDialog* d : home->findChildren<SecretLevelsDialog*>())
      if (!d->answered()) return d;
    return nullptr;
  }
  // Adds up the resumes of every fake player built for the chest-opening sound asset, counting
  // each resume as one play.
  int allChestSounds() const {
    int resumes = 0;
    for (auto* p : players->made)
      if (p->asset.find("sfx_abrir_cofre") != std::string::npos) resumes += p->resumes;
    return resumes;
  }
  // The chest sounds played since the test began.
  int chestSounds() const { return allChestSounds() - soundsBefore; }

  // The member takes the process-wide factory, so every test sees the same players.
  std::shared_ptr<fakes::FakeAudioPlayerFactory> players = sharedPlayers();
  int soundsBefore = 0;
  ShellRoot shell;
  HomeScreen* home = nullptr;
};

// The key is spent only on the confirm, and the reward dialog comes after it.
TEST_F(ChestFlow, AnUnlockedChestSpendsTheKeyGrantsItsRewardOnceAndShowsOpen) {
  unlockChest(0);
  KeyKeeper::addKeys(1);
  const std::string id = chest(0)->node().chestId;
  const std::int64_t reward = GemKeeper::rewardFor(id);
  // The node advertises the same amount that rewardFor reports for its chest id.
  EXPECT_EQ(chest(0)->rewardText(), QString::fromStdString("+" + std::to_string(reward) + " 💎"));
  const std::int64_t gems = GemKeeper::gems().value();

  chest(0)->tap();
  ModalDialog* ask = dialog();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->title(), "🔑 Usa llaves para abrir el cofre");
  // One key held for a cost of 1 gives the normal-key button only, with no master button and no
  // shop.
  EXPECT_EQ(labels(ask), (QStringList{"Cerrar", "Usar 1 llave (1)"}));
  ASSERT_TRUE(ask->press("Usar 1 llave (1)"));

  EXPECT_EQ(KeyKeeper::keys().value(), 0);
  EXPECT_EQ(GemKeeper::gems().value(), gems + reward);
  // Exactly one play of the chest sound since setup.
  EXPECT_EQ(chestSounds(), 1);
  ModalDialog* done = dialog();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->title(), "🎁 ¡Cofre abierto!");
  EXPECT_TRUE(done->text().contains(QString::fromStdString("encontraste " + std::to_string(reward) + " 💎")));
  EXPECT_EQ(labels(done), QStringList{"¡Genial!"});
  // The path shows the chest as open while the reward dialog is still up.
  EXPECT_EQ(chest(0)->labelText(), "Cofre abierto");
  EXPECT_FALSE(chest(0)->hasCostBadge());
  ASSERT_TRUE(done->press("¡Genial!"));

  // The open chest takes no more taps.
  chest(0)->tap();
  // An open chest opens nothing more when tapped, and the balance stays where the first opening
  // left it.
  EXPECT_TRUE(dialogs().empty());
  EXPECT_EQ(GemKeeper::gems().value(), gems + reward);
}

TEST_F(ChestFlow, ALockedChestOpensWithAMasterKeyAndOffersOnlyCerrarWithoutOne) {
  // No challenge has been unlocked, so world 0's chest starts locked.
  ASSERT_FALSE(chest(0)->node().unlocked);
  chest(0)->tap();
  ModalDialog* closed = dialog();
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->title(), "🔒 Cofre bloqueado");
  EXPECT_EQ(labels(closed), QStringList{"Cerrar"});
  // Dismissing the only dialog must end the chest flow, or the next tap would be ignored.
  closed->dismiss();
  EXPECT_FALSE(home->chestFlowRunning());

  giveMasterKeys(1);
  const std::string id = chest(0)->node().chestId;
  const std::int64_t gems = GemKeeper::gems().value();
  chest(0)->tap();
  ASSERT_NE(dialog(), nullptr);
  // One master key adds its button to the locked dialog.
  EXPECT_EQ(labels(dialog()), (QStringList{"Cerrar", "Usar llave maestra (1)"}));
  // The master key alone opens the locked chest: 1 becomes 0 and the chest's reward is added.
  ASSERT_TRUE(dialog()->press("Usar llave maestra (1)"));
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 0);
  EXPECT_EQ(GemKeeper::gems().value(), gems + GemKeeper::rewardFor(id));
  EXPECT_TRUE(GemKeeper::isChestOpened(id));
  EXPECT_EQ(chest(0)->labelText(), "Cofre abierto");
}

TEST_F(ChestFlow, AChestOpenedOrKeysSpentBetweenTheDialogAndTheConfirmCostNothing) {
  unlockChest(0);
  KeyKeeper::addKeys(2);
  const std::string id = chest(0)->node().chestId;

  // Opened elsewhere meanwhile: the keys stay, no second reward, no reward dialog.
  chest(0)->tap();
  ASSERT_NE(dialog(), nullptr);
  // openChest marks the chest open behind the dialog's back and grants its reward there, so the
  // gems read next already include it.
  const std::int64_t reward = GemKeeper::openChest(id);
  const std::int64_t gems = GemKeeper::gems().value();
  // The button still reads "(2)"; pressing it must find the chest open and spend nothing.
  ASSERT_TRUE(dialog()->press("Usar 1 llave (2)"));
  EXPECT_EQ(KeyKeeper::keys().value(), 2);
  EXPECT_EQ(GemKeeper::gems().value(), gems);
  EXPECT_GT(reward, 0);
  EXPECT_TRUE(dialogs().empty());
  EXPECT_EQ(chestSounds(), 0);
  // The path is refreshed to the stored state even though this flow opened nothing.
  EXPECT_EQ(chest(0)->labelText(), "Cofre abierto");  // the path shows how things stand
  EXPECT_FALSE(home->chestFlowRunning());

  // Keys spent meanwhile: the chest stays closed, silently.
  unlockChest(1);
  const std::string other = chest(1)->node().chestId;
  // The button label below relies on world 1's chest costing 1.
  ASSERT_EQ(home::chestKeyCost(world(1)), 1);
  chest(1)->tap();
  ASSERT_NE(dialog(), nullptr);
  // Both keys go while the dialog is up, so its "(2)" label is stale when pressed.
  ASSERT_TRUE(KeyKeeper::useKeys(2));
  ASSERT_TRUE(dialog()->press("Usar 1 llave (2)"));
  EXPECT_FALSE(GemKeeper::isChestOpened(other));
  EXPECT_TRUE(dialogs().empty());
  // The chest stays closed and its label still asks for one key.
  EXPECT_EQ(chest(1)->labelText(), "Usa 1 llave");
}

TEST_F(ChestFlow, ASecondTapWhileAFlowRunsIsIgnored) {
  unlockChest(0);
  KeyKeeper::addKeys(1);
  // The second chest tap and the master chest tap arrive while the first flow still waits for an
  // answer.
  chest(0)->tap();
  chest(0)->tap();
  masterChest(0)->tap();
  // Only the first tap opened a dialog, and no secret-level list appeared.
  EXPECT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(secretDialog(), nullptr);
  ASSERT_TRUE(dialog()->press("Cerrar"));
  EXPECT_FALSE(home->chestFlowRunning());
  // Closing spends nothing, and the next tap opens a fresh dialog.
  EXPECT_EQ(KeyKeeper::keys().value(), 1);
  chest(0)->tap();
  EXPECT_EQ(dialogs().size(), 1u);
}

TEST_F(ChestFlow, WithoutKeysTheShopOpensAndTheDialogDoesNotComeBack) {
  unlockChest(0);
  chest(0)->tap();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->text(),
            "Necesitas 1 llave normal para revelar lo que guarda este Cofre (tienes 0). También se compran en la "
            "tienda.");
  // Going to the shop pushes ShopScreen on top, and the chest flow stays running until the learner
  // comes back.
  ASSERT_TRUE(dialog()->press("Ir a la tienda"));
  ASSERT_NE(qobject_cast<ShopScreen*>(shell.stack().currentWidget()), nullptr);
  EXPECT_TRUE(home->chestFlowRunning());

  // The key stands in for a purchase made in the shop.
  KeyKeeper::addKeys(1);  // bought in the shop
  ASSERT_TRUE(shell.stack().pop());
  // Pending events run here, among them the ones that end the flow when the home screen is shown
  // again.
  ShellRoot::flush();
  EXPECT_EQ(shell.stack().currentWidget(), home);
  EXPECT_FALSE(home->chestFlowRunning());
  // Even with a key now held, the flow ends without asking again and the chest stays closed.
  EXPECT_TRUE(dialogs().empty());
  EXPECT_FALSE(GemKeeper::isChestOpened(chest(0)->node().chestId));
}

TEST_F(ChestFlow, AMasterChestIsSealedWithTooFewKeysThenOpensStraightIntoItsSecretLevels) {
  MasterChestNodeView* node = masterChest(0);
  ASSERT_NE(node, nullptr);
  // The texts and counts below assume world 0's master chest costs 2.
  ASSERT_EQ(home::masterChestKeyCost(world(0)), 2);
  const std::string id = node->node().chestId;
  const std::string variant = home::masterChestVariant(world(0));
  EXPECT_EQ(node->labelText(), "¿Llave maestra?");

  giveMasterKeys(1);
  // One master key against a cost of 2 gives the sealed dialog, whose only button closes.
  node->tap();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->title(), "🔒 Archivo sellado");
  EXPECT_EQ(dialog()->text(),
            "Este archivo sellado del Zentoria necesita 2 llaves maestras (tienes 1) para abrirse. Se consiguen "
            "fundiendo 3 llaves normales, o al azar completando cualquier reto.");
  EXPECT_EQ(labels(dialog()), QStringList{"Cerrar"});
  ASSERT_TRUE(dialog()->press("Cerrar"));
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);
  EXPECT_EQ(secretDialog(), nullptr);

  giveMasterKeys(1);
  // With two master keys the offer appears; the node is fetched anew because the views may have
  // been rebuilt.
  masterChest(0)->tap();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->title(), "🌌 Archivo sellado");
  // Dismissing counts as no.
  dialog()->dismiss();
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 2);
  EXPECT_FALSE(KeyKeeper::isMasterChestOpened(id));

  masterChest(0)->tap();
  // Paying moves 2 to 0, marks the chest open and plays the sound once.
  ASSERT_TRUE(dialog()->press("Usar 2 llaves maestras"));
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 0);
  EXPECT_TRUE(KeyKeeper::isMasterChestOpened(id));
  EXPECT_EQ(chestSounds(), 1);
  EXPECT_EQ(masterChest(0)->picture()->assetPath(),
            QString::fromStdString("assets/images/cofre_abierto_maestro_" + variant + ".png"));
  EXPECT_EQ(masterChest(0)->labelText(), "Nivel secreto");
  // The closed picture fades out over the open one, then goes.
  ASSERT_NE(masterChest(0)->outgoing(), nullptr);
  EXPECT_EQ(masterChest(0)->outgoing()->assetPath(),
            QString::fromStdString("assets/images/cofre_cerrado_maestro_" + variant + ".png"));
  EXPECT_LT(masterChest(0)->picture()->opacity(), 1.0);
  QElapsedTimer waited;
  waited.start();
  while (masterChest(0)->outgoing() && waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(masterChest(0)->outgoing(), nullptr);
  EXPECT_DOUBLE_EQ(masterChest(0)->picture()->opacity(), 1.0);
  // When the fade ends the open picture is at full opacity and its natural scale.
  EXPECT_DOUBLE_EQ(masterChest(0)->picture()->scale(), 1.0);

  SecretLevelsDialog* list = secretDialog();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->titleText(), "🌌 Recuerdos ocultos");
  const auto levels = home::secretLevels(world(0));
  // The list shows one card per secret level, in the order secretLevels returns.
  ASSERT_EQ(list->cards().size(), levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i)
    EXPECT_EQ(list->cards()[i]->title(), QString::fromStdString(levels[i]->title));
  list->closeButton()->click();
  // Closing the list ends the flow and leaves the home screen on top.
  EXPECT_FALSE(home->chestFlowRunning());
  EXPECT_EQ(shell.stack().currentWidget(), home);
}

TEST_F(ChestFlow, AnOpenedMasterChestListsItsLevelsWithoutSpendingAndACardOpensTheLevel) {
  const std::string id = masterChest(0)->node().chestId;
  // The chest is marked opened directly, without spending, before any tap.
  ASSERT_TRUE(KeyKeeper::openMasterChest(id));
  giveMasterKeys(2);
  // _redraw makes the node show the chest as opened.
  home->_redraw();
  masterChest(0)->tap();
  // An opened master chest goes straight to its list: no dialog and no master key spent.
  EXPECT_TRUE(dialogs().empty());
  SecretLevelsDialog* list = secretDialog();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 2);

  const QString title = list->cards().back()->title();
  // A card click closes the list, ends the flow and pushes a ChallengeScreen for that level.
  testing::click(list->cards().back());
  EXPECT_EQ(secretDialog(), nullptr);
  EXPECT_FALSE(home->chestFlowRunning());
  // The level opens in the workspace, in its secret-level look.
  auto* workspace = qobject_cast<ChallengeScreen*>(shell.stack().currentWidget());
  ASSERT_NE(workspace, nullptr);
  const ChallengeScreenArgs& args = workspace->state().args();
  ASSERT_TRUE(args.challenge.has_value());
  // The workspace receives the last secret level, with the card's title and the secret-level
  // flags.
  EXPECT_EQ(args.challenge->id, home::secretLevels(world(0)).back()->id);
  EXPECT_EQ(QString::fromStdString(args.title), title);
  EXPECT_TRUE(args.isSecretLevel);
  EXPECT_FALSE(args.grantsWorldKey);
  EXPECT_FALSE(args.isTutorial);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 2);
}

// Every secret level already won (they stand on the path too): the chest holds nothing new,
// says so, and opens into its list without taking a master key, even with fewer than it costs.
TEST_F(ChestFlow, AMasterChestWhoseSecretLevelsAreAllCompletedOpensWithoutSpending) {
  const std::string id = masterChest(0)->node().chestId;
  const auto levels = home::secretLevels(world(0));
  ASSERT_FALSE(levels.empty());
  giveMasterKeys(2);
  // Scores go to every level except the last, so one level is still new.
  for (std::size_t i = 0; i + 1 < levels.size(); ++i) ScoreKeeper::award(levels[i]->id, 10);
  masterChest(0)->tap();
  ASSERT_NE(dialog(), nullptr);
  // While any level is new, the usual price is asked.
  EXPECT_EQ(labels(dialog()), (QStringList{"Cerrar", "Usar 2 llaves maestras"})) << "one level is still new";
  ASSERT_TRUE(dialog()->press("Cerrar"));

  ScoreKeeper::award(levels.back()->id, 10);
  // One master key is spent, leaving 1, below the price of 2.
  ASSERT_TRUE(KeyKeeper::useMasterKeys(1));  // fewer than the chest's price of 2
  masterChest(0)->tap();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->title(), "🌌 Archivo sellado");
  EXPECT_EQ(dialog()->text(), "Ya completaste los recuerdos ocultos de este territorio: se abren sin gastar llaves maestras.");
  // With every level completed, the chest offers a free "Abrir" whatever the key count.
  EXPECT_EQ(labels(dialog()), (QStringList{"Cerrar", "Abrir"}));
  ASSERT_TRUE(dialog()->press("Abrir"));
  EXPECT_TRUE(KeyKeeper::isMasterChestOpened(id));
  // Opening for free keeps the single master key but still plays the sound and turns the node into
  // "Nivel secreto".
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);
  EXPECT_EQ(chestSounds(), 1);
  EXPECT_EQ(masterChest(0)->labelText(), "Nivel secreto");
  SecretLevelsDialog* list = secretDialog();
  ASSERT_NE(list, nullptr);
  // The free opening still lists every secret level.
  EXPECT_EQ(list->cards().size(), levels.size());
  list->closeButton()->click();
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);
}

TEST_F(ChestFlow, ASecretLevelOpensInItsSecretLookWithItsOwnPaletteAndNoWorldKey) {
  const Challenge& level = *home::secretLevels(world(0)).front();
  // secretLevelLaunch points into the pack the home screen holds rather than at a copy, so both
  // addresses match.
  const ChallengeLaunch launch = secretLevelLaunch(level, *home->pack());
  EXPECT_EQ(launch.challenge, &level);
  EXPECT_EQ(launch.pack, &*home->pack());
  EXPECT_EQ(launch.palette, level.palette);
  EXPECT_EQ(launch.title, level.title);
  EXPECT_TRUE(launch.isSecretLevel);
  // A secret level never grants the world key and is never a tutorial.
  EXPECT_FALSE(launch.grantsWorldKey);
  EXPECT_FALSE(launch.isTutorial);
}

TEST_F(ChestFlow, AConfirmAfterTheHomeScreenClosedKeepsTheOpeningButShowsNothing) {
  unlockChest(0);
  KeyKeeper::addKeys(1);
  const std::string id = chest(0)->node().chestId;
  chest(0)->tap();
  ModalDialog* ask = dialog();
  ASSERT_NE(ask, nullptr);
  // QPointer tracks the confirm button so the test can tell whether it still exists when clicked.
  QPointer<QPushButton> confirm = ask->button("Usar 1 llave (1)");
  ASSERT_FALSE(confirm.isNull());
  QPointer<HomeScreen> gone(home);
  // After the pop the home screen still exists until deferred deletion runs; gone tracks when that
  // happens.
  ASSERT_TRUE(shell.stack().pop());  // the home screen closes; it lingers until deleted
  // The confirm still spends the key, opens the chest and plays the sound.
  confirm->click();
  EXPECT_TRUE(GemKeeper::isChestOpened(id));
  EXPECT_EQ(KeyKeeper::keys().value(), 0);
  EXPECT_EQ(chestSounds(), 1);  // the sound plays all the same
  ASSERT_FALSE(gone.isNull());
  // A closed home screen shows no reward dialog.
  EXPECT_TRUE(dialogs().empty());  // no reward dialog on a closed screen
  ShellRoot::flush();
  // The flush runs the deferred deletion, after which the home screen is gone.
  EXPECT_TRUE(gone.isNull());
}

}  // namespace
}  // namespace trevalin
