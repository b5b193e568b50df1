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
  // The shell's root is built already: build another over a store that set its file aside.
  shell.prefs->report.setAside = PreferenceSetAside::unreadable;
  shell.prefs->report.setAsidePath = "/home/ana/.config/trevalin/preferences.json.unreadable-1770000000";
  shell.root.reset();
  auto registry = std::make_shared<platform::PluginRegistry>();
  registry->registerPlugin(platform::kPreferencesPlugin, shell.prefs);
  registry->registerPlugin(platform::kAssetsPlugin, std::make_shared<testing::SourceAssetBundle>());
  shell.root = std::make_unique<AppRoot>(registry);
  shell.root->resize(900, 700);
  shell.root->show();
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

TEST(PreferenceNoticesOnScreen, AStoreThatFailsAndRecoversByTurnsQueuesEachTextOnce) {
  testing::ShellRoot shell;
  shell.root->show();
  shell.prefs->report.lastWrite = PreferenceWriteFault::noSpace;
  // The first failure shows; a thousand more turns of failing and working wait behind it.
  for (int turn = 0; turn < 1000; ++turn) {
    shell.prefs->failWrites = true;
    GemKeeper::addGems(1);
    shell.prefs->failWrites = false;
    GemKeeper::addGems(1);
  }
  const QString full = "No se puede guardar tu progreso: el disco está lleno.";
  EXPECT_EQ(rootNotices(*shell.root), QStringList{full});
  expire(*shell.root);
  EXPECT_EQ(rootNotices(*shell.root), QStringList{full}) << "the same text waited once";
  expire(*shell.root);
  EXPECT_TRUE(rootNotices(*shell.root).isEmpty()) << "and not a thousand times";
}

}  // namespace
}  // namespace trevalin
