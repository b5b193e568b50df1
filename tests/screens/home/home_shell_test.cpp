// The home screen's title bar beyond the paths: the counters that open the shop, the forge
// with its picture, the "Más" sheet and every screen it opens, free mode with every block,
// and the update prompt on start.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "app/engine/data_blocks.h"
#include "app/engine/sound_blocks.h"
#include "app/engine/turtle_blocks.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/progression/home_menu.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/services/key_keeper.h"
#include "app/services/seen_flags.h"
#include "app/services/update_checker.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/overlays.h"
#include "fakes/fake_host_ports.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

platform::HttpResponse okResponse(const std::string& body) {
  platform::HttpResponse response;
  response.ok = true;
  response.status = 200;
  response.body = body;
  return response;
}

// The home screen with an HTTP client that holds the version request until the test answers,
// a package version of 1.0.0 and a URL opener that records what it opens.
struct HomeShell : ::testing::Test {
  // The shell's registration callback hands the three fakes to the plugin registry, so the home
  // screen built later talks to these objects; the lambda reads the members through `this`.
  HomeShell()
      : shell(std::make_shared<testing::SourceAssetBundle>(), [this](platform::PluginRegistry& registry) {
          registry.registerPlugin(platform::kHttpPlugin, http);
          registry.registerPlugin(platform::kPackageInfoPlugin, package);
          registry.registerPlugin(platform::kUrlOpenerPlugin, urls);
        }) {}

  // Every test starts with a home screen already on the stack and the tour marked as seen.
  void SetUp() override { openHome(); }

  // Each call pushes a new HomeScreen on top of whatever is there, and that screen sends its own
  // version request; the update tests rely on this to simulate a second start. A fatal assertion
  // here only leaves this helper, not the test.
  void openHome(bool tourSeen = true) {
    if (tourSeen) OnboardingKeeper::markTourSeen();
    home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    shell.root->show();
    // The content pack must be loaded by the time the screen is shown; the free-mode test
    // dereferences it.
    ASSERT_TRUE(home->pack().has_value());
  }
  // Answers the pending version request with `body`.
  void answerVersion(const std::string& body) {
    // There must be a pending request; respond then hands it the 200 response built from `body`.
    ASSERT_FALSE(http->requests.empty());
    http->respond(okResponse(body));
  }
  // Filtering on answered() keeps an overlay that was already answered but is still among the
  // children from being counted, so tests see only what is waiting now.
  template <class T>
  std::vector<T*> open() const {
    std::vector<T*> out;
    for (T* o : home->findChildren<T*>())
      if (!o->answered()) out.push_back(o);
    return out;
  }
  // Returns null both when no dialog is open and when more than one is, so a stray second dialog
  // fails an ASSERT_NE just as a missing one does.
  ModalDialog* dialog() const {
    const auto all = open<ModalDialog>();
    return all.size() == 1 ? all.front() : nullptr;
  }
  BottomSheet* sheet() const {
    const auto all = open<BottomSheet>();
    return all.size() == 1 ? all.front() : nullptr;
  }
  // Rows are found by the object name "moreMenuEntry" and read through their "title" property; the
  // list is empty when no single sheet is open.
  QStringList menuTitles() const {
    QStringList titles;
    if (BottomSheet* s = sheet())
      for (QWidget* row : s->findChildren<QWidget*>("moreMenuEntry")) titles << row->property("title").toString();
    return titles;
  }
  // Needs exactly one open sheet; returns null when no row carries that title.
  QWidget* menuRow(const QString& title) const {
    for (QWidget* row : sheet()->findChildren<QWidget*>("moreMenuEntry"))
      if (row->property("title").toString() == title) return row;
    return nullptr;
  }
  // The class name includes the namespace, e.g. "trevalin::ShopScreen", which is the form every
  // comparison below uses.
  QString topClass() { return shell.stack().top()->metaObject()->className(); }
  // Gives the first visible notice's text, or an empty string, so comparing with "" means no
  // notice is showing.
  QString notice() const {
    for (Notice* n : home->findChildren<Notice*>())
      if (n->isVisible()) return n->text();
    return {};
  }

  // http, package and urls are declared before shell, so they are built before the shell's
  // constructor runs and can invoke the registration callback.
  std::shared_ptr<fakes::FakeHttpClient> http = std::make_shared<fakes::FakeHttpClient>();
  std::shared_ptr<fakes::FakePackageInfo> package = std::make_shared<fakes::FakePackageInfo>();
  std::shared_ptr<fakes::FakeUrlOpener> urls = std::make_shared<fakes::FakeUrlOpener>();
  ShellRoot shell;
  // This pointer dangles once the screen is replaced; the last test tracks the screen with a
  // QPointer instead.
  HomeScreen* home = nullptr;
};

// ---- counters ----------------------------------------------------------------------------

TEST_F(HomeShell, TheXpGemAndKeyCountersOpenTheShopAndItsReturnRebuildsThePaths) {
  // Each pass starts back on the home screen. The address of the first path view is taken before
  // the tap, so a different address after returning shows the views were built anew.
  for (QWidget* chip : {home->xpChip(), home->gemsChip(), home->keysChip()}) {
    const LevelPathView* before = home->paths().front();
    testing::click(chip);
    ASSERT_EQ(topClass(), "trevalin::ShopScreen") << chip->objectName().toStdString();
    ASSERT_TRUE(shell.stack().pop());
    // Lets the work queued by the pop run before the home screen is checked.
    ShellRoot::flush();
    EXPECT_EQ(shell.stack().top(), home);
    EXPECT_NE(home->paths().front(), before) << "the paths were not rebuilt";
  }
}

TEST_F(HomeShell, TheForgeInsideTheKeyChipForgesAndDoesNotOpenTheShop) {
  // With three keys the forge button shows inside the key chip; isVisibleTo checks visibility
  // relative to the app bar rather than on screen.
  KeyKeeper::addKeys(3);
  ASSERT_TRUE(home->forgeButton()->isVisibleTo(home->appBar()));
  testing::click(home->forgeButton());
  // Forging works through a dialog over the home screen, so no screen is pushed.
  EXPECT_EQ(shell.stack().top(), home);
  ModalDialog* forge = dialog();
  ASSERT_NE(forge, nullptr);
  EXPECT_EQ(forge->text(),
            "La maestra abre CUALQUIER cofre, incluso uno todavía bloqueado. Una vez fundidas, no se pueden separar de "
            "nuevo.");
  // The master key stands before the title at 28 × 28.
  ASSERT_TRUE(forge->titlePicture()->isVisibleTo(forge));
  EXPECT_EQ(forge->titlePicture()->size(), QSize(28, 28));
  EXPECT_FALSE(forge->titlePicture()->pixmap().isNull());

  // "Ahora no" and a dismissal forge nothing.
  ASSERT_TRUE(forge->press("Ahora no"));
  testing::click(home->forgeButton());
  dialog()->dismiss();
  // Neither the "Ahora no" answer nor the dismissal changed the stores: still 3 keys and no master
  // key.
  EXPECT_EQ(KeyKeeper::keys().value(), 3);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 0);

  // Keys spent while the dialog is up: "Fundir" is refused and shows nothing.
  testing::click(home->forgeButton());
  ModalDialog* late = dialog();
  ASSERT_NE(late, nullptr);
  // Spending one key after the dialog opened leaves 2. The forge is still refused when "Fundir" is
  // pressed, so the key count is checked again at the press, not only when the button is tapped.
  ASSERT_TRUE(KeyKeeper::useKeys(1));
  ASSERT_TRUE(late->press("Fundir"));
  EXPECT_EQ(KeyKeeper::keys().value(), 2);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 0);
  EXPECT_EQ(notice(), "");
}

// ---- the "Más" sheet -----------------------------------------------------------------------

TEST(MoreMenu, RankingAndCommunityShowOnlyForASignedInPlayer) {
  // moreMenuEntries is called directly, with no screen, for each sign-in state.
  const auto titles = [](bool signedIn) {
    std::vector<std::string> out;
    for (const home::MoreMenuEntry& e : home::moreMenuEntries(signedIn)) out.push_back(e.title);
    return out;
  };
  EXPECT_EQ(titles(false), (std::vector<std::string>{"Perfil", "Tienda", "Sonido", "Modo libre", "¿Cómo se juega?"}));
  // Signing in adds exactly two entries, "Ranking" and "Comunidad", right after "Perfil"; the
  // other five keep their order.
  EXPECT_EQ(titles(true), (std::vector<std::string>{"Perfil", "Ranking", "Comunidad", "Tienda", "Sonido", "Modo libre",
                                                    "¿Cómo se juega?"}));
  for (const home::MoreMenuEntry& e : home::moreMenuEntries(true))
    EXPECT_TRUE(e.picture.starts_with("assets/images/") && e.picture.ends_with(".png")) << e.title;
}

// The fixture never signs a player in, so the sheet shows the five signed-out entries.
TEST_F(HomeShell, TheMenuButtonOpensTheSheetOfTheSignedOutPlayer) {
  auto* more = qobject_cast<QToolButton*>(home->moreMenuButton());
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->toolTip(), "Más");
  more->click();
  EXPECT_EQ(menuTitles(), (QStringList{"Perfil", "Tienda", "Sonido", "Modo libre", "¿Cómo se juega?"}));
  // Its rows fit, so the sheet shows them whole and without a scroll bar, however wide the window.
  for (const QSize size : {QSize(1280, 800), QSize(600, 700), QSize(390, 844)}) {
    shell.root->resize(size);
    // Processes events so the resize has been laid out before anything is measured.
    QApplication::processEvents();
    auto* scroll = sheet()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll && scroll->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << size.width() << "x" << size.height();
    // A viewport at least as tall as the content means every row shows whole.
    EXPECT_GE(scroll->viewport()->height(), sheet()->content()->height()) << size.width();
  }
}

TEST_F(HomeShell, EveryEntryClosesTheSheetAndOpensItsScreen) {
  const struct {
    const char* entry;
    const char* screen;
    // Only the shop and the onboarding screen make the home screen rebuild its paths when they are
    // popped.
    bool redrawsOnReturn;
  } cases[] = {
      {"Perfil", "trevalin::ProfileScreen", false},
      {"Tienda", "trevalin::ShopScreen", true},
      {"Sonido", "trevalin::AudioSettingsScreen", false},
      {"Modo libre", "trevalin::ChallengeScreen", false},
      {"¿Cómo se juega?", "trevalin::OnboardingScreen", true},
  };
  for (const auto& c : cases) {
    // The sheet is reopened on each pass, because choosing an entry closes it.
    qobject_cast<QToolButton*>(home->moreMenuButton())->click();
    ASSERT_NE(sheet(), nullptr);
    testing::click(menuRow(c.entry));
    EXPECT_EQ(sheet(), nullptr) << c.entry;
    // A depth of 2 (home plus the new screen) shows that the entry pushes one screen and replaces
    // nothing.
    ASSERT_EQ(shell.stack().depth(), 2) << c.entry;
    EXPECT_EQ(topClass(), c.screen) << c.entry;
    const LevelPathView* before = home->paths().front();
    ASSERT_TRUE(shell.stack().pop());
    ShellRoot::flush();
    // Compares "the paths were rebuilt" against the case's expectation, so a rebuild where none is
    // expected also fails.
    EXPECT_EQ(home->paths().front() != before, c.redrawsOnReturn) << c.entry;
  }
}

// ---- free mode -----------------------------------------------------------------------------

BlockDefPtr block(const std::string& templateText, const std::string& category, bool reporter = false) {
  // Builds a new object on every call, so two calls with the same arguments give distinct
  // instances with the same paletteKey. As the expectations below show, the key is category,
  // reporter flag and template, e.g. "salida false print({0})".
  auto b = std::make_shared<BlockDef>();
  b->templateText = templateText;
  b->category = category;
  b->isReporter = reporter;
  return b;
}

TEST(FreeModePalette, ChallengeBlocksComeFirstOnceEachThenTheTablesBlocksNoChallengeUses) {
  ContentPack pack;
  // Its copy in b's palette is a different object with the same key, so it must be matched by key
  // to be recognised as a table block.
  const BlockDefPtr tableBlock = listLiteralBlocks().front();
  Challenge a, b, c;
  a.palette = {block("print({0})", "salida"), block("{0} = {1}", "variables")};
  // The same print again (another instance), the same template as a reporter (another key),
  // and a block of the tables, which keeps this place.
  b.palette = {block("print({0})", "salida"), block("print({0})", "salida", true), std::make_shared<BlockDef>(*tableBlock)};
  c.palette = {block("{0} = {1}", "variables"), block("if {0}:", "control")};
  // Worlds are walked in order and challenges within each world in order: a, b, then c.
  pack.worlds.resize(2);
  pack.worlds[0].challenges = {a, b};
  pack.worlds[1].challenges = {c};

  const std::vector<BlockDefPtr> all = home::allBlocks(pack);
  std::vector<std::string> keys;
  for (const BlockDefPtr& def : all) keys.push_back(def->paletteKey());
  // b's second print and c's assignment are dropped as repeats; the reporter print stays because
  // its flag changes the key, and the table block keeps the place where b used it.
  const std::vector<std::string> fromChallenges = {
      "salida false print({0})", "variables false {0} = {1}", "salida true print({0})", tableBlock->paletteKey(),
      "control false if {0}:"};
  // Guards the keys.begin() + 5 below from running past the end.
  ASSERT_GE(keys.size(), fromChallenges.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5), fromChallenges);

  // Then the four tables in their order, each block once, without the one a challenge used.
  std::vector<std::string> expected = fromChallenges;
  // Walks the four tables in this order and adds each key not yet present, which skips the table
  // block already used by b and any repeats across the tables.
  for (const auto* table : {&listLiteralBlocks(), &dataBlocks(), &soundBlocks(), &turtleMethodBlocks()})
    for (const BlockDefPtr& def : *table)
      if (std::find(expected.begin(), expected.end(), def->paletteKey()) == expected.end())
        expected.push_back(def->paletteKey());
  EXPECT_EQ(keys, expected);
  // Compares pointers: the exact instance from a's palette is the one kept, not a copy.
  EXPECT_EQ(all.front(), a.palette.front()) << "the first occurrence is the one kept";
}

TEST_F(HomeShell, FreeModeOpensTheWorkspaceWithoutAChallengeAndWithEveryBlock) {
  qobject_cast<QToolButton*>(home->moreMenuButton())->click();
  testing::click(menuRow("Modo libre"));
  auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
  ASSERT_NE(screen, nullptr);
  // No challenge and none of the three flags: free mode has no goal and grants nothing.
  const ChallengeScreenArgs& args = screen->state().args();
  EXPECT_FALSE(args.challenge.has_value());
  EXPECT_EQ(args.title, "Modo libre");
  EXPECT_EQ(screen->appBar()->title(), "Modo libre");
  EXPECT_FALSE(args.grantsWorldKey || args.isSecretLevel || args.isTutorial);
  EXPECT_TRUE(screen->state()._isFreeMode());
  // The palette must match HomeScreen::_allBlocks over the loaded pack entry by entry; keys are
  // compared because the instances need not be the same.
  const std::vector<BlockDefPtr> expected = HomeScreen::_allBlocks(*home->pack());
  ASSERT_EQ(args.palette.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(args.palette[i]->paletteKey(), expected[i]->paletteKey()) << i;
  // Every turtle method is there, whether a challenge uses it or not.
  for (const BlockDefPtr& turtle : turtleMethodBlocks())
    EXPECT_TRUE(std::any_of(args.palette.begin(), args.palette.end(),
                            [&](const BlockDefPtr& d) { return d->paletteKey() == turtle->paletteKey(); }))
        << turtle->templateText;
}

// ---- update prompt -------------------------------------------------------------------------

TEST(UpdatePrompt, TextEndsWithAFullStopOrCarriesTheNotesAfterAColon) {
  // Notes that are absent, empty or only white space (ASCII or Unicode) all give the sentence
  // ending in a full stop.
  const struct {
    std::optional<std::string> notes;
    const char* text;
  } cases[] = {
      {std::nullopt, "La versión 1.2.0 ya está disponible."},
      {"", "La versión 1.2.0 ya está disponible."},
      {" \n ", "La versión 1.2.0 ya está disponible."},
      {"\t\r\n\v\f", "La versión 1.2.0 ya está disponible."},
      {"\u00A0\u2003\u3000\u2028\uFEFF", "La versión 1.2.0 ya está disponible."},  // Unicode's white space
      {"\u00A0Nuevos retos.", "La versión 1.2.0 ya está disponible:\n\n\u00A0Nuevos retos."},
      {"Nuevos retos.", "La versión 1.2.0 ya está disponible:\n\nNuevos retos."},
  };
  for (const auto& c : cases) {
    // The arguments are version, download URL and notes; title and button labels do not depend on
    // the notes.
    const home::UpdatePromptTexts t = home::updatePromptTexts({"1.2.0", "https://x.example/d", c.notes});
    EXPECT_EQ(t.title, "Hay una nueva versión de Trevalin");
    EXPECT_EQ(t.text, c.text) << c.notes.value_or("(none)");
    EXPECT_EQ(t.laterLabel, "Más tarde");
    EXPECT_EQ(t.downloadLabel, "Descargar");
  }
}

TEST_F(HomeShell, ANewerVersionIsOfferedWithItsNotesAsPlainText) {
  answerVersion(R"({"version": "1.2.0", "url": "https://trevalin.example/descargas", "notes": "<b>Nuevos</b> retos"})");
  ModalDialog* prompt = dialog();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->title(), "Hay una nueva versión de Trevalin");
  // The markup reaches the text unchanged.
  EXPECT_EQ(prompt->text(), "La versión 1.2.0 ya está disponible:\n\n<b>Nuevos</b> retos");
  // Every label with text is plain text, so "<b>" is shown as characters rather than rendered.
  for (QLabel* label : prompt->findChildren<QLabel*>())
    if (!label->text().isEmpty()) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
  ASSERT_EQ(prompt->buttons().size(), 2u);
  EXPECT_EQ(prompt->buttons()[0]->text(), "Más tarde");
  EXPECT_EQ(prompt->buttons()[1]->text(), "Descargar");

  // "Descargar" opens the page and records nothing: the prompt comes back next start.
  ASSERT_TRUE(prompt->press("Descargar"));
  EXPECT_EQ(urls->opened, (std::vector<std::string>{"https://trevalin.example/descargas"}));
  // No ignored version is stored, which is what lets the prompt come back next start.
  EXPECT_FALSE(shell.prefs->getString(UpdateChecker::kIgnoredVersionKey).has_value());
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(HomeShell, MasTardeRemembersTheVersionSoItIsNotOfferedAgainButANewerOneIs) {
  const std::string manifest = R"({"version": "1.2.0", "url": "https://trevalin.example/d"})";
  answerVersion(manifest);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->text(), "La versión 1.2.0 ya está disponible.");
  ASSERT_TRUE(dialog()->press("Más tarde"));
  // "Más tarde" stores the offered version under the ignored-version key.
  EXPECT_EQ(shell.prefs->getString(UpdateChecker::kIgnoredVersionKey), "1.2.0");
  EXPECT_TRUE(urls->opened.empty());

  // The next start: the same version is not offered, a newer one is.
  openHome();
  answerVersion(manifest);
  // open() searches the screen that `home` now points to, so dialogs of the earlier screen are not
  // counted.
  EXPECT_TRUE(open<ModalDialog>().empty());
  openHome();
  // 1.3.0 is newer than the ignored 1.2.0, so it is offered.
  answerVersion(R"({"version": "1.3.0", "url": "https://trevalin.example/d"})");
  EXPECT_EQ(open<ModalDialog>().size(), 1u);
}

TEST_F(HomeShell, ADismissedPromptRecordsNothingAndNoPromptShowsWithoutANewerVersion) {
  answerVersion(R"({"version": "1.2.0", "url": "https://trevalin.example/d"})");
  ASSERT_NE(dialog(), nullptr);
  dialog()->dismiss();
  // A dismissal is not "Más tarde": nothing is stored, and 1.2.0 stays eligible.
  EXPECT_FALSE(shell.prefs->getString(UpdateChecker::kIgnoredVersionKey).has_value());
  EXPECT_TRUE(urls->opened.empty());

  // 1.0.0 is not newer than the installed version; 2.0.0 is newer but its URL uses http rather
  // than https, and it still shows no prompt.
  for (const char* body : {R"({"version": "1.0.0", "url": "https://trevalin.example/d"})",
                           R"({"version": "2.0.0", "url": "http://trevalin.example/d"})"}) {
    openHome();
    answerVersion(body);
    EXPECT_TRUE(open<ModalDialog>().empty()) << body;
  }
}

TEST_F(HomeShell, AnAnswerAfterTheHomeScreenClosedShowsNothing) {
  // The QPointer turns null when the screen is deleted, which the raw `home` pointer cannot show.
  QPointer<HomeScreen> gone(home);
  shell.stack().replace(new QWidget);
  // Runs the deferred deletion of the replaced home screen.
  ShellRoot::flush();
  ASSERT_TRUE(gone.isNull());
  // The request is answered directly, since it belongs to a screen that no longer exists.
  http->respond(okResponse(R"({"version": "1.2.0", "url": "https://trevalin.example/d"})"));
  EXPECT_TRUE(shell.stack().top()->findChildren<ModalDialog*>().empty());
}

}  // namespace
}  // namespace trevalin
