// The profile over the inactive account services: it shows "Jugador" with "avatar_1", its
// editors open and change nothing, "Cerrar sesión" ends silently and "Eliminar cuenta" ends in
// its notice with all progress kept.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/progression/account_rules.h"
#include "app/screens/start/game_intro_screen.h"
#include "app/screens/account/profile_screen.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/service_ports.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/overlays.h"
#include "app/widgets/player_avatar.h"
#include "fakes/fake_host_ports.h"
#include "screens/shell_fixture.h"
#include "widgets/shots.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

// Each test gets a fresh shell whose stack holds a placeholder widget under a new ProfileScreen.
// Only the preferences port is set, and the other service ports keep their default values.
struct ProfileFixture : ::testing::Test {
  void SetUp() override {
    ServicePorts ports;
    ports.preferences = shell.prefs;
    // The ports are installed before the manager is initialised and before the screen is built, so
    // both see this test's services and not ones left by an earlier test.
    Services::install(ports);
    ProfileManager::instance().init();
    // Because of this placeholder the stack starts at depth 2. The sign-out test expects that
    // depth to stay, and the chapter test expects 3.
    shell.stack().push(new QWidget);  // the home screen's place
    profile = new ProfileScreen(*shell.root);
    shell.stack().push(profile);
    shell.root->show();
  }
  // Leaves no progress behind for the tests that follow in the same process.
  void TearDown() override { Services::install({}); }
  // Returns the first modal dialog under the profile that is still waiting for an answer, or
  // nullptr if there is none. Dialogs that were already answered are skipped, so a pressed dialog
  // that is still alive does not count.
  ModalDialog* dialog() const {
    for (ModalDialog* d : profile->findChildren<ModalDialog*>())
      if (!d->answered()) return d;
    return nullptr;
  }
  // Works like dialog() but for bottom sheets: it returns the first unanswered sheet under the
  // profile, or nullptr.
  BottomSheet* sheet() const {
    for (BottomSheet* s : profile->findChildren<BottomSheet*>())
      if (!s->answered()) return s;
    return nullptr;
  }
  // Returns the text of the first visible notice, or an empty QString when none is showing. Tests
  // compare that empty result against "".
  QString notice() const {
    for (Notice* n : profile->findChildren<Notice*>())
      if (n->isVisible()) return n->text();
    return {};
  }

  ShellRoot shell;
  ProfileScreen* profile = nullptr;
};

TEST_F(ProfileFixture, ShowsThePlayerAsTheInactiveAccountLeavesIt) {
  EXPECT_EQ(profile->appBar()->findChild<QLabel*>("appBarTitle")->text(), "Perfil");
  EXPECT_EQ(profile->avatarButton()->objectName(), "profileAvatarEditButton");
  PlayerAvatarCircle* circle = profile->avatarCircle();
  EXPECT_EQ(circle->avatar().id, "avatar_1");
  EXPECT_EQ(circle->side(), 96);
  EXPECT_FALSE(circle->selected());
  EXPECT_FALSE(circle->photoUrl());
  EXPECT_EQ(profile->nameLabel()->text(), "Jugador");
  // With no signed-in account the account line stays empty. The name still shows the fallback
  // "Jugador".
  EXPECT_EQ(profile->accountLine()->text(), "");
  EXPECT_EQ(profile->chapterButton()->text(), "Capítulo #1");
  EXPECT_EQ(profile->signOutButton()->text(), "Cerrar sesión");
  EXPECT_EQ(profile->deleteButton()->text(), "Eliminar cuenta");
}

TEST_F(ProfileFixture, AvatarPickerOffersTheCatalogueAndPickingChangesNothing) {
  testing::click(profile->avatarButton());
  BottomSheet* s = sheet();
  ASSERT_NE(s, nullptr);
  // 65 % of the screen, its grab bar included, as the shop's sheet.
  QWidget* panel = s->findChild<QWidget*>("sheetPanel");
  ASSERT_NE(panel, nullptr);
  // A tolerance of one pixel absorbs rounding. For example, an 800-pixel profile expects a panel
  // of 520 ± 1.
  EXPECT_NEAR(panel->height(), 0.65 * profile->height(), 1.0);
  testing::saveShotIfAsked(profile, "avatar_sheet");
  QStringList texts;
  for (QLabel* label : s->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains("Elige tu avatar"));
  const auto circles = s->findChildren<PlayerAvatarCircle*>();
  // The catalogue has 25 options, and the "avatar_google" option is checked to be absent.
  ASSERT_EQ(circles.size(), 25);
  int selected = 0;
  for (PlayerAvatarCircle* c : circles) {
    EXPECT_EQ(c->side(), 64);
    // The bool adds 0 or 1, so this counts the selected circles. Exactly one, "avatar_1", may be
    // selected.
    selected += c->selected();
  }
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(s->findChild<PlayerAvatarCircle*>("avatarOption_avatar_1")->selected());
  EXPECT_EQ(s->findChild<PlayerAvatarCircle*>("avatarOption_avatar_google"), nullptr);

  // Picking "avatar_7" answers the sheet, but both the manager and the profile's circle keep
  // "avatar_1".
  testing::click(s->findChild<PlayerAvatarCircle*>("avatarOption_avatar_7"));
  EXPECT_TRUE(s->answered());
  EXPECT_EQ(ProfileManager::instance().avatar().value(), "avatar_1");
  EXPECT_EQ(profile->avatarCircle()->avatar().id, "avatar_1");
}

TEST_F(ProfileFixture, NameDialogStartsEmptyTakesAtMost24AndSavingChangesNothing) {
  testing::click(profile->nameButton());
  ModalDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title(), "Tu nombre");
  auto* field = d->findChild<QLineEdit*>("profileNameField");
  ASSERT_NE(field, nullptr);
  // The field is empty although the label shows "Jugador", because that label is only a fallback.
  EXPECT_EQ(field->text(), "");  // no name yet: the field starts empty, not with "Jugador"
  EXPECT_EQ(field->placeholderText(), "Nombre de jugador");
  EXPECT_EQ(field->maxLength(), 24);
  ASSERT_NE(d->button("Cancelar"), nullptr);
  field->setText("Ana María");
  // "Ana María" counts as 9 characters, because "í" is one QString character. That gives the
  // "9/24" shown.
  EXPECT_EQ(d->findChild<QLabel*>("profileNameCounter")->text(), "9/24");
  EXPECT_TRUE(d->press("Guardar"));
  EXPECT_EQ(profile->nameLabel()->text(), "Jugador");
}

TEST_F(ProfileFixture, EnterInTheNameFieldDoesWhatGuardarDoes) {
  testing::click(profile->nameButton());
  // QPointer is used because Enter may delete the dialog. The pointer then becomes null, and the
  // check below accepts either a deleted dialog or an answered one.
  QPointer<ModalDialog> d = dialog();
  ASSERT_NE(d, nullptr);
  auto* field = d->findChild<QLineEdit*>("profileNameField");
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, "Ana");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(!d || d->answered()) << "Enter left the dialog open";
  // No other dialog may be left pending after Enter.
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(profile->nameLabel()->text(), "Jugador");
}

TEST_F(ProfileFixture, SignOutAsksThenLeavesTheProfileOpenWithoutAMessage) {
  profile->signOutButton()->click();
  ModalDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->title(), "¿Cerrar sesión?");
  EXPECT_EQ(d->text(), "Tu progreso ya está guardado en tu cuenta.");
  ASSERT_EQ(d->buttons().size(), 2u);
  EXPECT_EQ(d->buttons()[0]->text(), "Cancelar");
  // Pressing the confirming button must leave the shell as it was: profile on top, depth 2, no
  // notice.
  EXPECT_TRUE(d->press("Cerrar sesión"));
  ShellRoot::flush();
  EXPECT_EQ(shell.stack().top(), profile);
  EXPECT_EQ(shell.stack().depth(), 2);
  EXPECT_EQ(notice(), "");
}

TEST_F(ProfileFixture, DeleteAccountFailsWithItsNoticeAndKeepsAllProgress) {
  // Sets up known progress: 30 points for one challenge, 40 gems, 2 keys and 55 XP. Each value is
  // read back unchanged after the failed deletion.
  ScoreKeeper::award("mundo1_reto1", 30);
  GemKeeper::addGems(40);
  KeyKeeper::addKeys(2);
  ExperienceKeeper::awardForChallenge(55);

  profile->deleteButton()->click();
  ModalDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  // The escapes form the warning sign followed by the emoji variation selector. The colour test
  // below relies on that sign.
  EXPECT_EQ(d->title(), "\u26A0\uFE0F Eliminar cuenta");
  EXPECT_EQ(d->text(),
            "Se borrará tu cuenta y TODO tu progreso (puntos, gemas, llaves, XP, retos completados), tanto de este "
            "dispositivo como de la nube. Esta acción no se puede deshacer.");
  EXPECT_EQ(d->buttons()[0]->text(), "Cancelar");
  EXPECT_EQ(d->buttons()[1]->text(), "Eliminar todo");
  EXPECT_TRUE(d->press("Eliminar todo"));
  EXPECT_TRUE(notice().startsWith("No se pudo eliminar la cuenta: ")) << notice().toStdString();
  // The notice must carry no bracketed technical code after its prefix.
  EXPECT_FALSE(notice().contains("[")) << "a child reads no technical code";
  EXPECT_EQ(ScoreKeeper::points().value(), 30);
  EXPECT_EQ(GemKeeper::gems().value(), 40);
  EXPECT_EQ(KeyKeeper::keys().value(), 2);
  EXPECT_EQ(ExperienceKeeper::xp().value(), 55);
  EXPECT_EQ(shell.stack().top(), profile);
}

// The ⚠️ of the deletion title is the colour emoji (a yellow sign), not a text face's black
// outline triangle.
TEST_F(ProfileFixture, TheDeletionTitlesWarningSignIsDrawnInColour) {
  profile->deleteButton()->click();
  ModalDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  QLabel* title = nullptr;
  // The title label is found by matching its text to the dialog's title. If several labels match,
  // the last one wins.
  for (QLabel* label : d->findChildren<QLabel*>())
    if (label->text() == d->title()) title = label;
  ASSERT_NE(title, nullptr);
  QImage image(title->size(), QImage::Format_ARGB32);
  // The image is filled with white first so that transparent pixels cannot pass as yellow.
  image.fill(Qt::white);
  title->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  int yellow = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts as yellow when red > 200, green > 140 and blue < 90. For example, (255,
      // 204, 0) passes, white fails on blue and a black outline fails on red.
      if (c.red() > 200 && c.green() > 140 && c.blue() < 90) ++yellow;
    }
  // More than 20 yellow pixels are required, so a few anti-aliased pixels cannot pass for a
  // coloured sign.
  EXPECT_GT(yellow, 20) << "the warning sign shows no colour";
  // The dialog is dismissed so it is not left pending in the test.
  d->dismiss();
}

TEST_F(ProfileFixture, CancellingOrLeavingBeforeTheAnswerShowsNoNotice) {
  profile->deleteButton()->click();
  // Cancelling must raise no notice.
  ASSERT_TRUE(dialog()->press("Cancelar"));
  EXPECT_EQ(notice(), "");

  // The answer arrives after the profile was closed: nothing is shown on it.
  profile->deleteButton()->click();
  ModalDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  // The profile is popped while its deletion dialog is still open. The deletion is then confirmed,
  // and no notice may appear.
  shell.stack().pop();
  EXPECT_TRUE(d->press("Eliminar todo"));
  EXPECT_EQ(notice(), "");
}

TEST_F(ProfileFixture, ChapterButtonOpensTheWelcome) {
  profile->chapterButton()->click();
  // The chapter button pushes the intro screen above the profile, giving a depth of 3.
  EXPECT_NE(qobject_cast<GameIntroScreen*>(shell.stack().top()), nullptr);
  EXPECT_EQ(shell.stack().depth(), 3);
}

TEST_F(ProfileFixture, TheLicenceBadgeOpensTheLicencePageAndReportsOneThatDoesNotOpen) {
  auto urls = std::make_shared<fakes::FakeUrlOpener>();
  ServicePorts ports;
  ports.preferences = shell.prefs;
  ports.urlOpener = urls;
  // These ports are installed after the screen was built. The test therefore only passes if the
  // badge looks up the URL opener at click time.
  Services::install(ports);
  QPushButton* badge = profile->licenseBadge();
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->isVisibleTo(profile));
  EXPECT_EQ(badge->text(), "Contenido con licencia CC BY-SA 4.0");
  testing::click(badge);
  // Exactly one URL is opened, and a successful open shows no notice.
  EXPECT_EQ(urls->opened, (std::vector<std::string>{"https://creativecommons.org/licenses/by-sa/4.0/deed.es"}));
  EXPECT_EQ(notice(), "");

  // With answer set to false the fake reports a failed open. The attempt is still recorded, making
  // two in total, and the failure notice must show.
  urls->answer = false;
  testing::click(badge);
  EXPECT_EQ(urls->opened.size(), 2u);
  EXPECT_EQ(notice(), "No se pudo abrir la página de la licencia.");
}

}  // namespace
}  // namespace trevalin
