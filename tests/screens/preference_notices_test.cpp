// The application root tells what the preference store reports, over whatever screen shows:
// a file set aside at the start, and a store that cannot save, once until a write works again.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/screens/navigator.h"
#include "app/services/gem_keeper.h"
#include "app/widgets/overlays.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using platform::PreferenceSetAside;
using platform::PreferenceWriteFault;

// The notices the root shows now (a notice being deleted is hidden at once).
QStringList rootNotices(const AppRoot& root) {
  QStringList texts;
  for (const Notice* n : root.findChildren<Notice*>(QString(), Qt::FindDirectChildrenOnly))
    if (n->isVisible()) texts << n->text();
  return texts;
}

// Ends the showing notice as its four seconds would.
void expire(const AppRoot& root) {
  for (Notice* n : root.findChildren<Notice*>(QString(), Qt::FindDirectChildrenOnly)) delete n;
}

// Builds the shell's root again over its store, now reporting a file set aside at `path`.
void restartOverSetAsideFile(testing::ShellRoot& shell, const std::string& path) {
  shell.prefs->report.setAside = PreferenceSetAside::unreadable;
  shell.prefs->report.setAsidePath = path;
  shell.root.reset();
  auto registry = std::make_shared<platform::PluginRegistry>();
  registry->registerPlugin(platform::kPreferencesPlugin, shell.prefs);
  registry->registerPlugin(platform::kAssetsPlugin, std::make_shared<testing::SourceAssetBundle>());
  shell.root = std::make_unique<AppRoot>(registry);
  shell.root->resize(900, 700);
  shell.root->show();
}

TEST(PreferenceNoticesOnScreen, ACannotSaveNoticeShowsOnceOverTheScreenUntilAWriteWorks) {
  testing::ShellRoot shell;
  shell.root->show();
  shell.root->navigator().open(ScreenName::home);
  ASSERT_TRUE(rootNotices(*shell.root).isEmpty());

  shell.prefs->failWrites = true;
  shell.prefs->report.lastWrite = PreferenceWriteFault::noSpace;
  GemKeeper::addGems(5);
  const QString full = "No se puede guardar tu progreso: el disco está lleno.";
  EXPECT_EQ(rootNotices(*shell.root), QStringList{full});
  const auto notices = shell.root->findChildren<Notice*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(notices.size(), 1);
  const Notice* notice = notices.front();
  EXPECT_GT(notice->height(), 0);
  EXPECT_TRUE(shell.root->rect().contains(notice->geometry())) << "the notice is inside the window";

  GemKeeper::addGems(5);
  expire(*shell.root);
  GemKeeper::addGems(5);
  EXPECT_TRUE(rootNotices(*shell.root).isEmpty()) << "told once while the writes keep failing";

  shell.prefs->failWrites = false;
  GemKeeper::addGems(5);
  EXPECT_TRUE(rootNotices(*shell.root).isEmpty());
  shell.prefs->failWrites = true;
  GemKeeper::addGems(5);
  EXPECT_EQ(rootNotices(*shell.root), QStringList{full}) << "told again after a write worked";
}

TEST(PreferenceNoticesOnScreen, AFileSetAsideIsToldAtTheStartAndANoticeThatFollowsWaitsItsTurn) {
  testing::ShellRoot shell;
  restartOverSetAsideFile(shell, "/home/ana/.config/trevalin/preferences.json.unreadable-1770000000");
  const QString setAside =
      "Tus preferencias no se podían leer; se guardaron aparte en "
      "/home/ana/.config/trevalin/preferences.json.unreadable-1770000000.";
  EXPECT_EQ(rootNotices(*shell.root), QStringList{setAside});

  shell.prefs->failWrites = true;
  shell.prefs->report.lastWrite = PreferenceWriteFault::noPermission;
  shell.prefs->report.folder = "/home/ana/.config/trevalin";
  GemKeeper::addGems(5);
  EXPECT_EQ(rootNotices(*shell.root), QStringList{setAside}) << "the first notice is not cut short";
  expire(*shell.root);
  EXPECT_EQ(rootNotices(*shell.root),
            QStringList{"No se puede guardar tu progreso: no hay permiso para escribir en /home/ana/.config/trevalin."});
}

// What shows, step by step, while the store fails and works by turns behind a file set aside
// at the start: a saving-trouble text shows (or waits) only while writes fail, and is gone,
// waiting or showing, as soon as one works; the set-aside notice is never withdrawn.
TEST(PreferenceNoticesOnScreen, ATextOfSavingTroubleGoesWhenSavingWorksAgainAndTheSetAsideNoticeStays) {
  testing::ShellRoot shell;
  shell.prefs->report.folder = "/tmp";
  restartOverSetAsideFile(shell, "/tmp/preferences.json.unreadable-1");

  const QString setAside = "Tus preferencias no se podían leer; se guardaron aparte en /tmp/preferences.json.unreadable-1.";
  const QString full = "No se puede guardar tu progreso: el disco está lleno.";
  const QString locked = "No se puede guardar tu progreso: no hay permiso para escribir en /tmp.";
  enum Do { fail, failLocked, work, expireShown, failAndWorkByTurns };
  const struct {
    Do action;
    QStringList shown;
  } steps[] = {
      {expireShown, {}},  // nothing else was waiting behind the set-aside notice
      {fail, {full}},
      {work, {}},  // withdrawn while it shows
      {work, {}},
      {failLocked, {locked}},
      {fail, {locked}},  // the newer reason waits behind the one showing
      {work, {}},  // both go: the showing one and the waiting one
      {expireShown, {}},
      {failAndWorkByTurns, {}},  // a thousand turns ending with a working write leave nothing
      {fail, {full}},
      {expireShown, {}},  // it waited nowhere a second time
  };
  ASSERT_EQ(rootNotices(*shell.root), QStringList{setAside});
  // The set-aside notice stays whatever saving does.
  shell.prefs->failWrites = true;
  shell.prefs->report.lastWrite = PreferenceWriteFault::noSpace;
  GemKeeper::addGems(1);
  shell.prefs->failWrites = false;
  GemKeeper::addGems(1);
  EXPECT_EQ(rootNotices(*shell.root), QStringList{setAside});

  int stepNumber = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << ++stepNumber);
    switch (step.action) {
      case fail:
      case failLocked:
        shell.prefs->failWrites = true;
        shell.prefs->report.lastWrite =
            step.action == fail ? PreferenceWriteFault::noSpace : PreferenceWriteFault::noPermission;
        GemKeeper::addGems(1);
        break;
      case work:
        shell.prefs->failWrites = false;
        GemKeeper::addGems(1);
        break;
      case expireShown: expire(*shell.root); break;
      case failAndWorkByTurns:
        shell.prefs->report.lastWrite = PreferenceWriteFault::noSpace;
        for (int turn = 0; turn < 1000; ++turn) {
          shell.prefs->failWrites = true;
          GemKeeper::addGems(1);
          shell.prefs->failWrites = false;
          GemKeeper::addGems(1);
        }
        break;
    }
    EXPECT_EQ(rootNotices(*shell.root), step.shown);
  }
  expire(*shell.root);
  EXPECT_TRUE(rootNotices(*shell.root).isEmpty()) << "nothing more waited";
}

}  // namespace
}  // namespace trevalin
