// The ranking and community screens with the account layer inactive: their lists fail at once
// and say so; the community's wiki card opens the wiki page or tells that it could not.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/platform/url_opener.h"
#include "app/screens/account/community_screen.h"
#include "app/screens/account/leaderboard_screen.h"
#include "app/services/service_ports.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/overlays.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

// Records every URL it is asked to open and returns opens, so a test can choose whether the open
// succeeds.
struct RecordingOpener : platform::UrlOpener {
  bool opens = true;
  std::vector<std::string> opened;
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return opens;
  }
};

TEST(LeaderboardScreen, ShowsItsTitleAndWhyTheRankingIsMissing) {
  ShellRoot shell;
  // Installing empty ports leaves the screen without a backend, and the test expects its future to
  // have failed already on construction.
  Services::install({});
  auto* screen = new LeaderboardScreen(*shell.root);
  shell.stack().push(screen);
  EXPECT_EQ(screen->appBar()->findChild<QLabel*>("appBarTitle")->text(), "Ranking");
  EXPECT_FALSE(screen->_future().ok);
  // The cloud's reason reads as a sentence, without its bracketed code.
  EXPECT_EQ(screen->statusLabel()->text(),
            "No se pudo cargar el ranking: este juego todavía no está conectado a la nube.");
}

struct CommunityFixture : ::testing::Test {
  void SetUp() override {
    ServicePorts ports;
    ports.urlOpener = opener;
    ports.webHost = "https://host.example";
    Services::install(ports);
    // A plain widget goes below the screen so the stack holds an entry beneath it.
    shell.stack().push(new QWidget);
    screen = new CommunityScreen(*shell.root);
    shell.stack().push(screen);
    shell.root->show();
  }
  // Clearing the ports keeps this opener from leaking into later tests in the same process.
  void TearDown() override { Services::install({}); }
  // Returns the first visible notice's text, or an empty string when none shows, which is what a
  // successful open is compared against.
  QString notice() const {
    for (Notice* n : screen->findChildren<Notice*>())
      if (n->isVisible()) return n->text();
    return {};
  }

  ShellRoot shell;
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  CommunityScreen* screen = nullptr;
};

TEST_F(CommunityFixture, ShowsTheWikiCardThenWhyTheListIsMissing) {
  EXPECT_EQ(screen->appBar()->findChild<QLabel*>("appBarTitle")->text(), "Comunidad");
  EXPECT_EQ(screen->wikiCard()->findChild<QLabel*>("communityWikiTitle")->text(), "Wiki del Zentoria");
  EXPECT_FALSE(screen->_stream().ok);
  EXPECT_EQ(screen->listStatus()->text(), "No se pudieron cargar los retos de la comunidad: este juego todavía no "
                                          "está conectado a la nube.");
}

TEST_F(CommunityFixture, TappingTheWikiCardOpensTheWikiPage) {
  testing::click(screen->wikiCard());
  EXPECT_EQ(opener->opened, std::vector<std::string>{"https://host.example/wiki.html"});
  EXPECT_EQ(notice(), "");
}

TEST_F(CommunityFixture, AWikiThatDoesNotOpenIsReported) {
  // With the opener reporting failure, the only trace of the tap is the notice on screen.
  opener->opens = false;
  testing::click(screen->wikiCard());
  EXPECT_EQ(notice(), "No se pudo abrir la wiki.");
}

}  // namespace
}  // namespace trevalin
