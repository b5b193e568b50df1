// The how-to-play tour: its six pages through the buttons and the pointer, its two ways out
// with their seen-flags, the level-0 tutorial it launches, and when the home screen opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QScrollBar>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>

#include "app/screens/workspace/challenge_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/start/onboarding_screen.h"
#include "app/services/content_loader.h"
#include "app/services/seen_flags.h"
#include "app/theme.h"
#include "app/widgets/outlined_label.h"
#include "screens/shell_fixture.h"
#include "widgets/drag_lists.h"
#include "widgets/shots.h"

// The records' member `slots` is read below; nothing here needs Qt's keyword of that name.
#undef slots

namespace trevalin {
namespace {

using testing::ShellRoot;

struct Tour : ::testing::Test {
  // The level-0 flag as stored; only the tutorial and "Saltar" write it.
  bool levelZeroSeen() const { return shell.prefs->getBool("trevalin_seen_onboarding_level_zero").value_or(false); }
  void SetUp() override {
    shell.stack().push(new QWidget);  // the home screen's place
    tour = new OnboardingScreen(*shell.root, ContentLoader::loadPack());
    shell.stack().push(tour);
    shell.root->show();
  }
  bool shows(QPushButton* b) const { return b->isVisibleTo(tour); }
  // The titles on screen in the strip: those the strip's topmost widget at their middle is.
  QString shownTitle() const {
    TourPageView* strip = tour->pageView();
    QStringList shown;
    for (QLabel* title : strip->findChildren<QLabel*>("tourPageTitle")) {
      const QPoint middle = title->mapTo(strip, title->rect().center());
      if (strip->rect().contains(middle) && strip->childAt(middle) == title) shown << title->text();
    }
    return shown.size() == 1 ? shown.front() : "(" + shown.join(", ") + ")";
  }
  std::string titleOf(int page) const { return onboardingPages()[static_cast<std::size_t>(page)].title; }
  // Lets the strip's animation run to its end.
  void settle() {
    for (int waited = 0; tour->pageView()->settling() && waited < 5000; waited += 20) QTest::qWait(20);
  }
  // Drags the pages sideways by `dx` pixels with the mouse.
  void drag(int dx) {
    TourPageView* pages = tour->pageView();
    const QPoint from(pages->width() / 2, pages->height() / 2);
    QTest::mousePress(pages, Qt::LeftButton, {}, from);
    QTest::mouseMove(pages, from + QPoint(dx / 2, 3));
    QTest::mouseMove(pages, from + QPoint(dx, 5));
    QTest::mouseRelease(pages, Qt::LeftButton, {}, from + QPoint(dx, 5));
  }

  ShellRoot shell;
  OnboardingScreen* tour = nullptr;
};

TEST(TourPages, SixPagesInOrderTheLastOneDuzs) {
  const auto& pages = onboardingPages();
  std::vector<std::string> titles;
  for (const auto& p : pages) titles.push_back(p.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Así se ve tu camino", "Modo libre", "Puntos y racha", "Gemas",
                                              "Llaves y cofres", "Duz te ha estado esperando"}));
  EXPECT_EQ(pages[0].color, 0xFF306998u);
  EXPECT_EQ(pages[5].color, 0xFF1E4A6Eu);
  EXPECT_EQ(pages[5].picture, "assets/images/ayudante_duz_01.png");
  // Duz's page has two paragraphs apart by an empty line.
  const std::string& body = pages[5].body;
  ASSERT_NE(body.find("\n\n"), std::string::npos);
  EXPECT_TRUE(body.substr(body.find("\n\n") + 2).starts_with("Ahora vamos a practicar lo básico"));
}

TEST_F(Tour, TheButtonsWalkThePagesAndTheBottomRowFollows) {
  EXPECT_EQ(tour->currentPage(), 0);
  EXPECT_EQ(shownTitle().toStdString(), titleOf(0));
  EXPECT_FALSE(shows(tour->backButton()));
  EXPECT_TRUE(shows(tour->nextButton()));
  EXPECT_FALSE(shows(tour->startButton()));
  for (int page = 1; page <= 5; ++page) {
    ASSERT_TRUE(shows(tour->nextButton())) << page;
    tour->nextButton()->click();
    EXPECT_EQ(tour->currentPage(), page);
    EXPECT_TRUE(shows(tour->skipButton())) << page;
    EXPECT_TRUE(shows(tour->backButton())) << page;
    const std::vector<QColor> dots = tour->dotColors();
    ASSERT_EQ(dots.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dots[i] == QColor(0xFF1E4A6E), i == page) << page << " dot " << i;
    settle();
    EXPECT_EQ(shownTitle().toStdString(), titleOf(page));
  }
  EXPECT_FALSE(shows(tour->nextButton()));
  ASSERT_TRUE(shows(tour->startButton()));
  EXPECT_EQ(tour->startButton()->text(), "Empezar Nivel 0");
  tour->backButton()->click();
  EXPECT_EQ(tour->currentPage(), 4);
  EXPECT_TRUE(shows(tour->nextButton()));
  // The strip settles on the page.
  settle();
  EXPECT_DOUBLE_EQ(tour->pageView()->position(), 4.0);
  EXPECT_EQ(shownTitle().toStdString(), titleOf(4));

  // Turned without moving, the page is there at once, with its dots and bottom row.
  tour->_goTo(2, false);
  EXPECT_FALSE(tour->pageView()->settling());
  EXPECT_EQ(tour->currentPage(), 2);
  EXPECT_EQ(shownTitle().toStdString(), titleOf(2));
  EXPECT_EQ(tour->dotColors()[2], QColor(0xFF1E4A6E));
  EXPECT_TRUE(shows(tour->nextButton()));
}

// Under the game's theme "Empezar Nivel 0" is a filled button, taller than "Siguiente": the
// dots and "Atrás" stand where they stood on the page before.
TEST(TourUnderTheTheme, TheDotsAndAtrasStayPutOnTheLastPage) {
  const QString sheet = qApp->styleSheet(), style = QApplication::style()->name();
  const QFont font = QApplication::font();
  const QPalette palette = QApplication::palette();
  applyTheme(*qApp, buildTheme());
  {
    ShellRoot shell;
    shell.stack().push(new QWidget);
    auto* tour = new OnboardingScreen(*shell.root, ContentLoader::loadPack());
    shell.stack().push(tour);
    shell.root->show();
    const auto placeOn = [&](int page) {
      tour->_goTo(page, false);
      QApplication::processEvents();
      QWidget* dot = tour->findChild<QWidget*>("tourDot");
      return std::pair(dot->mapTo(tour, QPoint()), tour->backButton()->mapTo(tour, QPoint()));
    };
    const auto before = placeOn(4);
    ASSERT_TRUE(tour->nextButton()->isVisibleTo(tour));
    const auto last = placeOn(5);
    testing::saveShotIfAsked(shell.root.get(), "tour_page_6");
    ASSERT_TRUE(tour->startButton()->isVisibleTo(tour));
    EXPECT_EQ(last.first, before.first) << "the dots moved";
    EXPECT_EQ(last.second, before.second) << "\"Atrás\" moved";
  }
  qApp->setStyleSheet(sheet);
  QApplication::setStyle(QStyleFactory::create(style));
  QApplication::setFont(font);
  QApplication::setPalette(palette);
}

// Each page's panel is tall enough for its body at the window's width and at a narrow one.
TEST_F(Tour, EachBodyHasTheHeightItsWrappedTextNeeds) {
  for (const QSize size : {QSize(1280, 800), QSize(520, 900)}) {
    shell.root->resize(size);
    for (int page = 0; page < 6; ++page) {
      tour->_goTo(page, false);
      QApplication::processEvents();
      QLabel* body = nullptr;
      for (QLabel* b : tour->pageView()->findChildren<QLabel*>("tourPageBody"))
        if (b->text().toStdString() == onboardingPages()[static_cast<std::size_t>(page)].body) body = b;
      ASSERT_NE(body, nullptr) << page;
      ASSERT_GT(body->width(), 0) << page;
      EXPECT_GE(body->height(), body->heightForWidth(body->width())) << size.width() << " page " << page;
    }
  }
}

TEST_F(Tour, DraggingSidewaysTurnsThePagesAndAShortDragSpringsBack) {
  const int w = tour->pageView()->width();
  ASSERT_GT(w, 100);
  drag(-w / 10);  // too short to turn
  settle();
  EXPECT_EQ(tour->currentPage(), 0);
  EXPECT_DOUBLE_EQ(tour->pageView()->position(), 0.0);

  for (int page = 1; page <= 5; ++page) {
    drag(-w / 2);
    settle();
    EXPECT_EQ(tour->currentPage(), page);
    EXPECT_DOUBLE_EQ(tour->pageView()->position(), page);
    EXPECT_EQ(shownTitle().toStdString(), titleOf(page));
  }
  // Page 6 reached by dragging shows the same start button.
  EXPECT_TRUE(shows(tour->startButton()));
  EXPECT_FALSE(shows(tour->nextButton()));
  drag(-w / 2);  // nothing beyond the last page
  EXPECT_EQ(tour->currentPage(), 5);
  drag(w / 2);
  EXPECT_EQ(tour->currentPage(), 4);
}


// On a window too short for Duz's page, dragging up and down scrolls the page; a sideways
// drag still turns it, whichever way either drifts, and neither disturbs the other.
TEST_F(Tour, DraggingUpOrDownScrollsATallPageAndSidewaysStillTurnsIt) {
  shell.root->resize(600, 380);
  tour->_goTo(5, false);
  QApplication::processEvents();
  QLabel* body = nullptr;
  for (QLabel* b : tour->pageView()->findChildren<QLabel*>("tourPageBody"))
    if (b->text().toStdString() == onboardingPages()[5].body) body = b;
  ASSERT_NE(body, nullptr);
  QScrollArea* page = nullptr;
  for (QWidget* w = body; w && !page; w = w->parentWidget()) page = qobject_cast<QScrollArea*>(w);
  ASSERT_NE(page, nullptr);
  QScrollBar* bar = page->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 60) << "the page must be taller than the strip here";

  QWidget* sight = page->viewport();
  testing::dragThroughWindow(sight, sight->rect().center(), QPoint(-14, -60));  // up, drifting sideways a little
  EXPECT_EQ(bar->value(), 60);
  settle();
  EXPECT_EQ(tour->currentPage(), 5);
  EXPECT_DOUBLE_EQ(tour->pageView()->position(), 5.0);

  testing::dragThroughWindow(sight, sight->rect().center(), QPoint(10, 40));  // back down part of the way
  EXPECT_EQ(bar->value(), 20);
  EXPECT_EQ(tour->currentPage(), 5);

  const int w = tour->pageView()->width();
  testing::dragThroughWindow(sight, sight->rect().center(), QPoint(w / 2, 30));  // sideways, drifting down
  settle();
  EXPECT_EQ(tour->currentPage(), 4);
  EXPECT_EQ(bar->value(), 20) << "a swipe must not scroll the page it leaves";
}

TEST_F(Tour, SaltarMarksBothFlagsAndCloses) {
  tour->nextButton()->click();
  tour->skipButton()->click();
  EXPECT_TRUE(OnboardingKeeper::hasSeenTour());
  EXPECT_TRUE(levelZeroSeen());
  EXPECT_EQ(shell.stack().depth(), 1);
}

TEST_F(Tour, EmpezarNivel0MarksOnlyTheTourAndOpensTheOneBlockTutorial) {
  for (int i = 0; i < 5; ++i) tour->nextButton()->click();
  tour->startButton()->click();
  EXPECT_TRUE(OnboardingKeeper::hasSeenTour());
  EXPECT_FALSE(levelZeroSeen());

  auto* workspace = qobject_cast<ChallengeScreen*>(shell.stack().top());
  ASSERT_NE(workspace, nullptr);
  const ChallengeScreenArgs& args = workspace->state().args();
  EXPECT_FALSE(args.challenge.has_value());
  EXPECT_TRUE(args.isTutorial);
  EXPECT_FALSE(args.grantsWorldKey || args.isSecretLevel);
  EXPECT_EQ(args.title, "Nivel 0 · Aprende a jugar");
  EXPECT_FALSE(args.pack.worlds.empty());
  ASSERT_EQ(args.palette.size(), 1u);
  const BlockDef& block = *args.palette.front();
  EXPECT_EQ(block.templateText, "print({0})");
  EXPECT_EQ(block.category, "salida");
  EXPECT_FALSE(block.isContainer || block.isReporter);
  ASSERT_EQ(block.slots.size(), 1u);
  EXPECT_FALSE(block.slots[0].dropdown);
  EXPECT_EQ(block.slots[0].options, (std::vector<std::string>{"\"¡Hola, Zentoria!\"", "\"Ya sé jugar\""}));

  // Leaving the tutorial leaves the tour as well.
  ASSERT_TRUE(shell.stack().pop());
  ShellRoot::flush();
  EXPECT_EQ(shell.stack().depth(), 1);
}

TEST_F(Tour, EachStartBuildsAFreshTutorialBlock) {
  for (int i = 0; i < 5; ++i) tour->nextButton()->click();
  tour->startButton()->click();
  const BlockDefPtr first = qobject_cast<ChallengeScreen*>(shell.stack().top())->state().args().palette.front();
  ASSERT_TRUE(shell.stack().pop());
  ShellRoot::flush();
  tour = new OnboardingScreen(*shell.root, ContentLoader::loadPack());
  shell.stack().push(tour);
  for (int i = 0; i < 5; ++i) tour->nextButton()->click();
  tour->startButton()->click();
  const BlockDefPtr second = qobject_cast<ChallengeScreen*>(shell.stack().top())->state().args().palette.front();
  EXPECT_NE(first, second);
  EXPECT_EQ(*first, *second);
}

// ---- from the home screen ------------------------------------------------------------------

TEST(TourFromHome, OpensByItselfOnTheFirstRunOnlyAndItsEndRebuildsTheHomeScreen) {
  {
    ShellRoot shell;
    auto* home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    EXPECT_EQ(shell.stack().depth(), 1);  // not before the home screen stands on the stack
    QApplication::processEvents();
    auto* tour = qobject_cast<OnboardingScreen*>(shell.stack().top());
    ASSERT_NE(tour, nullptr);
    const auto* before = home->paths().front();
    tour->skipButton()->click();
    ShellRoot::flush();
    EXPECT_EQ(shell.stack().top(), home);
    EXPECT_NE(home->paths().front(), before);
    // A second home screen, as on the next run, opens no tour.
    shell.stack().push(new HomeScreen(*shell.root));
    QApplication::processEvents();
    EXPECT_EQ(shell.stack().depth(), 2);
  }
}

}  // namespace
}  // namespace trevalin
