// The home screen over the real content pack: world sections in order, node taps, the locked
// level dialog and its gem unlock, the counters and the forge, and a failed pack load.
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <set>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/screens/workspace/challenge_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/level_path_view.h"
#include "app/services/content_loader.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/seen_flags.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/isometric_level_node.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/overlays.h"
#include "fakes/fake_asset_bundle.h"
#include "fakes/fake_scheduler.h"
#include "screens/shell_fixture.h"

namespace trevalin {
namespace {

using testing::ShellRoot;

// The colour of the streak chip's number `number`, or none when the chip shows no such number.
std::optional<QColor> streakNumberColour(HomeScreen& home, const QString& number) {
  for (QLabel* label : home.streakChip()->findChildren<QLabel*>())
    if (label->text() == number) return label->palette().color(QPalette::WindowText);
  return std::nullopt;
}

struct HomeFixture : ::testing::Test {
  void SetUp() override {
    OnboardingKeeper::markTourSeen();  // the tour would open over the home screen at the next event turn
    home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    shell.root->show();
    ASSERT_TRUE(home->pack().has_value()) << home->loadError().toStdString();
  }

  ChallengeNodeView* nodeFor(const std::string& id) const {
    for (LevelPathView* path : home->paths())
      for (QWidget* view : path->nodeViews())
        if (auto* node = qobject_cast<ChallengeNodeView*>(view); node && node->node().challenge->id == id) return node;
    return nullptr;
  }
  const Challenge& challenge(std::size_t world, std::size_t index) const {
    return home->pack()->worlds[world].challenges[index];
  }
  template <class T>
  T* visible() const {
    for (T* w : home->findChildren<T*>())
      if (w->isVisible()) return w;
    return nullptr;
  }
  QStringList appBarTexts() const {
    QStringList texts;
    for (QLabel* label : home->appBar()->findChildren<QLabel*>())
      if (label->isVisibleTo(home->appBar())) texts << label->text();
    return texts;
  }

  ShellRoot shell;
  HomeScreen* home = nullptr;
};

TEST_F(HomeFixture, ShowsOneSectionPerWorldInOrderWithItsProgress) {
  const auto paths = home->paths();
  ASSERT_EQ(paths.size(), home->pack()->worlds.size());
  ASSERT_EQ(paths.size(), 8u);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(paths[i]->path().total, home->pack()->worlds[i].challenges.size());
    EXPECT_EQ(paths[i]->nodeViews().size(), paths[i]->path().nodes.size());
  }
  // Each section starts where the one before it ends.
  for (std::size_t i = 1; i < paths.size(); ++i)
    EXPECT_EQ(paths[i]->parentWidget()->y(), paths[i - 1]->parentWidget()->geometry().bottom() + 1) << i;
  QStringList lines;
  for (QLabel* label : home->findChildren<QLabel*>("completedLine")) lines << label->text();
  EXPECT_TRUE(lines.contains("0 / 12 retos completados"));
  EXPECT_TRUE(lines.contains("0 / 11 retos completados"));

  // Only the very first challenge is open on a fresh start.
  const ChallengeNodeView* first = nodeFor(challenge(0, 0).id);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->node().state, home::NodeState::open);
  EXPECT_EQ(first->tile()->tilePainter().topColor, QColor(Qt::white));
  EXPECT_EQ(first->tile()->tilePainter().outlineColor, QColor(0xFF306998));
  EXPECT_EQ(nodeFor(challenge(0, 1).id)->node().state, home::NodeState::locked);
  EXPECT_EQ(first->pointsText(), QString("%1 pts").arg(challenge(0, 0).points));
}

TEST_F(HomeFixture, CompletionsShowAfterARedrawOnlyAndTheBossShowsItsEmoji) {
  const World& world = home->pack()->worlds[0];
  std::size_t boss = 0;
  while (boss < world.challenges.size() && !world.challenges[boss].boss) ++boss;
  ASSERT_LT(boss, world.challenges.size());
  GemKeeper::addGems(50);
  ASSERT_TRUE(GemKeeper::unlockWithGems(world.challenges[boss].id));
  ScoreKeeper::award(challenge(0, 0).id, 10);
  EXPECT_EQ(nodeFor(challenge(0, 0).id)->node().state, home::NodeState::open);  // the path does not watch

  home->_redraw();
  ShellRoot::flush();
  EXPECT_EQ(nodeFor(challenge(0, 0).id)->node().state, home::NodeState::done);
  EXPECT_EQ(nodeFor(challenge(0, 1).id)->node().state, home::NodeState::open);
  const ChallengeNodeView* bossNode = nodeFor(world.challenges[boss].id);
  EXPECT_EQ(bossNode->node().state, home::NodeState::boss);
  EXPECT_EQ(bossNode->tile()->emoji().toStdString(), world.challenges[boss].boss->emoji);
  EXPECT_EQ(bossNode->tile()->tilePainter().topColor, QColor(0xFF8A1F1F));
}

TEST_F(HomeFixture, TappingAnOpenNodeOpensItsWorkspaceAndComingBackRebuildsThePaths) {
  const Challenge& c = challenge(0, 0);
  testing::click(nodeFor(c.id)->tile());
  ASSERT_EQ(shell.stack().depth(), 2);
  auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->appBar()->title(), QString::fromStdString(c.title));
  ASSERT_TRUE(screen->state().challenge().has_value());
  EXPECT_EQ(screen->state().challenge()->id, c.id);
  EXPECT_EQ(screen->state().args().palette.size(), c.palette.size());

  // Coming back rebuilds the paths, as new completions may show.
  ScoreKeeper::award(c.id, 10);
  screen->appBar()->backButton()->click();
  ShellRoot::flush();
  EXPECT_EQ(shell.stack().depth(), 1);
  EXPECT_EQ(nodeFor(c.id)->node().state, home::NodeState::done);
}

TEST_F(HomeFixture, DraggingWithTheMouseScrollsThePathsAndIsNotATap) {
  auto* scroll = home->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  scroll->verticalScrollBar()->setValue(200);
  QWidget* tile = nodeFor(challenge(0, 0).id)->tile();
  const QPointF at(20, 20);
  const auto send = [&](QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, tile->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(tile, &event);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, at + QPointF(0, 60), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at + QPointF(0, 60), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 140);
  EXPECT_EQ(shell.stack().depth(), 1);

  // A press and release in place is still a tap.
  send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(shell.stack().depth(), 2);
}

TEST_F(HomeFixture, ALockedNodeOffersTheGemUnlockOnlyWithFiftyGems) {
  GemKeeper::addGems(49);
  const Challenge& locked = challenge(0, 3);
  testing::click(nodeFor(locked.id)->tile());
  ModalDialog* dialog = visible<ModalDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), "🔒 Nivel bloqueado");
  EXPECT_EQ(dialog->text(), "Completa el reto anterior primero, o desbloquéalo con 50 💎 (tienes 49).");
  ASSERT_EQ(dialog->buttons().size(), 2u);
  EXPECT_EQ(dialog->buttons()[0]->text(), "Cerrar");
  EXPECT_EQ(dialog->buttons()[1]->text(), "Desbloquear (50 💎)");
  EXPECT_FALSE(dialog->press("Desbloquear (50 💎)"));
  EXPECT_TRUE(dialog->press("Cerrar"));
  ShellRoot::flush();
  EXPECT_EQ(GemKeeper::gems().value(), 49);

  GemKeeper::addGems(1);
  testing::click(nodeFor(locked.id)->tile());
  dialog = visible<ModalDialog>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->press("Desbloquear (50 💎)"));
  ShellRoot::flush();
  EXPECT_EQ(GemKeeper::gems().value(), 0);
  EXPECT_TRUE(GemKeeper::isUnlockedOverride(locked.id));
  EXPECT_EQ(nodeFor(locked.id)->node().state, home::NodeState::open);
  // The challenge opens at once.
  auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->appBar()->title(), QString::fromStdString(locked.title));
}

// A secret level is played from its master chest, out of the path's order: once won it is
// open like any level done, never behind a padlock or a paid unlock.
TEST_F(HomeFixture, AWonSecretLevelIsDoneAndOpensThoughTheLevelBeforeItIsNot) {
  const World& world = home->pack()->worlds[0];
  ASSERT_FALSE(world.secretChallengeIds.empty());
  const std::string id = world.secretChallengeIds.front();
  ASSERT_NE(id, world.challenges.front().id);
  ScoreKeeper::award(id, 10);
  GemKeeper::addGems(50);
  home->_redraw();
  ShellRoot::flush();
  ChallengeNodeView* node = nodeFor(id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->node().state, home::NodeState::done);

  home->findChild<QScrollArea*>()->ensureWidgetVisible(node, 50, 120);
  QTest::mouseClick(node->tile(), Qt::LeftButton, {}, node->tile()->rect().center());
  EXPECT_EQ(visible<ModalDialog>(), nullptr);
  EXPECT_EQ(GemKeeper::gems().value(), 50);
  auto* screen = qobject_cast<ChallengeScreen*>(shell.stack().top());
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->state().challenge().has_value());
  EXPECT_EQ(screen->state().challenge()->id, id);
}

TEST_F(HomeFixture, AnUnlockRefusedAtSpendingTimeShowsTheNoticeAndChangesNothing) {
  GemKeeper::addGems(60);
  const Challenge& locked = challenge(0, 2);
  testing::click(nodeFor(locked.id)->tile());
  ModalDialog* dialog = visible<ModalDialog>();
  ASSERT_NE(dialog, nullptr);
  GemKeeper::spend(20);  // spent elsewhere while the dialog was open
  ASSERT_TRUE(dialog->press("Desbloquear (50 💎)"));
  Notice* notice = visible<Notice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), "No te alcanzan las gemas.");
  EXPECT_EQ(GemKeeper::gems().value(), 40);
  EXPECT_FALSE(GemKeeper::isUnlockedOverride(locked.id));
  EXPECT_EQ(shell.stack().depth(), 1);
}

TEST_F(HomeFixture, DismissingTheLockedDialogIsNo) {
  GemKeeper::addGems(80);
  testing::click(nodeFor(challenge(0, 1).id)->tile());
  ModalDialog* dialog = visible<ModalDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->dismiss();
  ShellRoot::flush();
  EXPECT_EQ(GemKeeper::gems().value(), 80);
  EXPECT_EQ(visible<ModalDialog>(), nullptr);
}

TEST_F(HomeFixture, CountersFollowTheirStoresAndTheForgeAppearsFromThreeKeys) {
  QStringList texts = appBarTexts();
  EXPECT_FALSE(texts.contains("🔥"));  // no streak yet: no chip at all
  GemKeeper::addGems(12);
  KeyKeeper::addKeys(2);
  texts = appBarTexts();
  EXPECT_TRUE(texts.contains("12"));
  EXPECT_TRUE(texts.contains("2"));
  auto* forge = home->appBar()->findChild<QToolButton*>("forgeButton");
  ASSERT_NE(forge, nullptr);
  EXPECT_FALSE(forge->isVisibleTo(home->appBar()));

  KeyKeeper::addKeys(1);
  EXPECT_TRUE(forge->isVisibleTo(home->appBar()));
  forge->click();
  ModalDialog* dialog = visible<ModalDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title(), "¿Fundir 3 llaves en 1 llave maestra?");
  EXPECT_EQ(dialog->buttons()[0]->text(), "Ahora no");
  ASSERT_TRUE(dialog->press("Fundir"));
  EXPECT_EQ(KeyKeeper::keys().value(), 0);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);
  ASSERT_NE(visible<Notice>(), nullptr);
  EXPECT_EQ(visible<Notice>()->text(), "¡Fundidas! +1 llave maestra.");
  EXPECT_FALSE(forge->isVisibleTo(home->appBar()));

  ScoreKeeper::award(challenge(0, 0).id, 10);  // the first completion of the day lights the streak
  EXPECT_TRUE(appBarTexts().contains("🔥"));
  // Lit at once, blue: the chip hears of the new streak with the day already active.
  EXPECT_EQ(streakNumberColour(*home, "1"), QColor(0xFF1E4A6E));
}

TEST(HomeScreen, AFailedPackLoadShowsTheErrorInPlaceOfThePaths) {
  ShellRoot shell(std::make_shared<fakes::FakeAssetBundle>());
  auto* home = new HomeScreen(*shell.root);
  shell.stack().push(home);
  EXPECT_FALSE(home->pack().has_value());
  EXPECT_TRUE(home->paths().empty());
  auto* error = home->findChild<QLabel*>("homeLoadError");
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->text().startsWith("Error: "));
  EXPECT_TRUE(error->text().contains("manifest.json")) << error->text().toStdString();
}

// A learner who finished five worlds finds world 6's first level in view as the home opens,
// in the wide and the small window; later rebuilds leave the scroll where the learner put it.
TEST(HomeScreen, OpensScrolledSoTheNextLevelToPlayIsInView) {
  for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
    ShellRoot shell;
    OnboardingKeeper::markTourSeen();
    const ContentPack pack = ContentLoader::loadPack();
    ASSERT_GE(pack.worlds.size(), 6u);
    for (std::size_t w = 0; w < 5; ++w)
      for (const Challenge& c : pack.worlds[w].challenges) ScoreKeeper::award(c.id, 10);
    shell.root->resize(size);
    auto* home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    shell.root->show();
    QCoreApplication::processEvents();

    const LevelPathView* world6 = home->paths().at(5);
    const QWidget* next = world6->nodeViews().front();
    ASSERT_EQ(qobject_cast<const ChallengeNodeView*>(next)->node().challenge->id, pack.worlds[5].challenges[0].id);
    auto* scroll = home->findChild<QScrollArea*>();
    const QRect inViewport(next->mapTo(scroll->viewport(), QPoint(0, 0)), next->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inViewport))
        << size.width() << "x" << size.height() << ": node at y " << inViewport.y() << ", scrolled "
        << scroll->verticalScrollBar()->value();

    scroll->verticalScrollBar()->setValue(300);
    home->_redraw();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
  }
}

// The lift is the wave's exact value: the tile stands at the whole pixel above and is drawn the
// fraction lower, so between two whole lifts the drawn edge is a blend, not a jump.
TEST_F(HomeFixture, TheWaveLiftsNodesByFractionsOfAPixel) {
  ChallengeNodeView* node = nodeFor(challenge(0, 0).id);
  auto* lifted = qobject_cast<WaveNode*>(node->tile()->parentWidget());
  ASSERT_NE(lifted, nullptr);
  int fractional = 0;
  for (double t = 0; t < 1; t += 0.0137) {
    home->wave()->setValue(t);
    const double top = WaveNode::kLiftRoom - home::waveLift(t, node->node().row);
    EXPECT_NEAR(node->tile()->y() + lifted->drawnShift(), top, 0.5 / WaveNode::kSteps) << t;  // drawn in steps
    if (lifted->drawnShift() > 0.2 && lifted->drawnShift() < 0.8) ++fractional;
  }
  EXPECT_GT(fractional, 10);

  // What is drawn follows the exact lift: the ink's centre of mass moves with it, where whole
  // pixels would be up to half a pixel off.
  const auto inkCentre = [&] {
    QImage image(lifted->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    lifted->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    double weight = 0, sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        weight += qAlpha(image.pixel(x, y));
        sum += y * static_cast<double>(qAlpha(image.pixel(x, y)));
      }
    return sum / weight;
  };
  const double rest = 0.5 + 0.55 * node->node().row / (2 * std::numbers::pi);  // cos ≤ 0: no lift
  home->wave()->setValue(rest);
  ASSERT_EQ(lifted->lift(), 0);
  const double atRest = inkCentre();
  for (double t = 0.02; t < 0.2; t += 0.031) {
    home->wave()->setValue(t);
    EXPECT_NEAR(inkCentre(), atRest - lifted->lift(), 0.5 / WaveNode::kSteps + 0.04) << "t " << t << ", lift " << lifted->lift();
  }
}

// A lifted tile is as solid as a resting one: between two whole pixels each drawn pixel mixes
// the two pixels of the tile it lies between, so wherever those two are alike (inside a face)
// the drawn pixel is that pixel again, opacity and colour, for an open tile (opaque) and a
// locked one (at 55 %). The page and the connector never show through a moving tile.
TEST_F(HomeFixture, ALiftedTileKeepsTheOpacityAndColourItHasAtRest) {
  const auto drawn = [](WaveNode* lifted) {
    QImage image(lifted->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    lifted->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  };
  for (const std::size_t index : {std::size_t{0}, std::size_t{1}}) {  // open, then locked
    ChallengeNodeView* node = nodeFor(challenge(0, index).id);
    auto* lifted = qobject_cast<WaveNode*>(node->tile()->parentWidget());
    ASSERT_NE(lifted, nullptr);
    const std::size_t row = node->node().row;
    home->wave()->setValue(0.5 + 0.55 * static_cast<double>(row) / (2 * std::numbers::pi));  // at rest
    ASSERT_EQ(lifted->drawnShift(), 0);
    const QImage rest = drawn(lifted);
    const int restTop = node->tile()->y();
    const QRect tile = node->tile()->geometry();
    // The tile's own pixels: alpha inside a face, for the opacity the tile rests at.
    const int faceAlpha = qAlpha(rest.pixel(tile.center()));
    EXPECT_NEAR(faceAlpha, index == 0 ? 255 : std::lround(0.55 * 255), 1);

    std::set<int> stepsSeen;
    for (double t = 0.003; t < 0.5 && stepsSeen.size() < 5; t += 0.0041) {
      home->wave()->setValue(std::fmod(t + 0.55 * static_cast<double>(row) / (2 * std::numbers::pi) - 0.25, 1.0));
      const int step = static_cast<int>(std::lround(lifted->drawnShift() * WaveNode::kSteps));
      if (step == 0 || !stepsSeen.insert(step).second) continue;
      const QImage moving = drawn(lifted);
      const int top = node->tile()->y();
      int compared = 0, worstAlpha = 0, worstColour = 0;
      for (int y = 1; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
          const QRgb here = rest.pixel(tile.x() + x, restTop + y), over = rest.pixel(tile.x() + x, restTop + y - 1);
          if (here != over || qAlpha(here) == 0) continue;  // only where the tile is alike across the step
          const QRgb seen = moving.pixel(tile.x() + x, top + y);
          worstAlpha = std::max(worstAlpha, std::abs(qAlpha(seen) - qAlpha(here)));
          worstColour = std::max({worstColour, std::abs(qRed(seen) - qRed(here)), std::abs(qGreen(seen) - qGreen(here)),
                                  std::abs(qBlue(seen) - qBlue(here))});
          ++compared;
        }
      EXPECT_GT(compared, tile.width() * tile.height() / 3) << "step " << step;
      EXPECT_LE(worstAlpha, 1) << "tile " << index << ", " << step << "/" << WaveNode::kSteps << " px below";
      EXPECT_LE(worstColour, 1) << "tile " << index << ", " << step << "/" << WaveNode::kSteps << " px below";
      // In the middle of a face: the resting face's alpha, exactly.
      EXPECT_NEAR(qAlpha(moving.pixel(tile.center().x(), top + tile.height() / 2)), faceAlpha, 1) << step;
    }
    EXPECT_GE(stepsSeen.size(), 4u) << "the lift passed too few fractions";
  }
}

// A node at rest, or one whose lift changed by less than a step, draws nothing on a tick; a
// moving one draws once per step.
TEST_F(HomeFixture, ANodeDrawsOnlyWhenItsDrawnPlaceMoves) {
  ChallengeNodeView* node = nodeFor(challenge(0, 0).id);
  auto* lifted = qobject_cast<WaveNode*>(node->tile()->parentWidget());
  ASSERT_NE(lifted, nullptr);
  home->wave()->stop();  // the test's values only
  const double rest = 0.5 + 0.55 * static_cast<double>(node->node().row) / (2 * std::numbers::pi);
  home->wave()->setValue(rest);
  // The opening scroll and its paint: wait until the node has painted and a turn of the event
  // loop paints it no more.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const int painted = lifted->paints();
    QCoreApplication::processEvents();
    return painted > 0 && lifted->paints() == painted;
  }));
  const int before = lifted->paints();
  for (double t = rest - 0.2; t < rest + 0.2; t += 0.01) {  // the resting half of the cycle
    home->wave()->setValue(t);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(lifted->paints(), before);

  // Rising through a lift of 5 px: 1/100 px more draws nothing, a step more draws once.
  const auto timeOfLift = [&](double lift) {  // on the rising side, before the crest
    double low = rest - 0.75, high = rest - 0.5;
    for (int i = 0; i < 60; ++i) {
      const double mid = (low + high) / 2;
      (home::waveLift(mid, node->node().row) < lift ? low : high) = mid;
    }
    return high;
  };
  home->wave()->setValue(timeOfLift(5));
  QCoreApplication::processEvents();
  const int risen = lifted->paints();
  ASSERT_GT(risen, before);
  home->wave()->setValue(timeOfLift(5.01));
  QCoreApplication::processEvents();
  EXPECT_EQ(lifted->paints(), risen);
  home->wave()->setValue(timeOfLift(5.01 + 1.0 / WaveNode::kSteps));
  QCoreApplication::processEvents();
  EXPECT_EQ(lifted->paints(), risen + 1);
}

// The first row starts 8 px under the world's card and rows are 136 px apart, as the section is
// card, gap and rows; a node lifted at the crest rises over the gap and the card's edge, not
// cut off, while around it the card's edge still takes the card's taps.
TEST_F(HomeFixture, RowsStartEightPixelsUnderTheCardAndALiftedTileRisesOverTheGap) {
  LevelPathView* path = home->paths().front();
  QWidget* section = path->parentWidget();
  QWidget* card = section->findChild<QWidget*>("worldCard");
  ASSERT_NE(card, nullptr);
  const int cardBottom = card->geometry().bottom() + 1;
  const auto tileTop = [&](std::size_t row) {
    for (QWidget* view : path->nodeViews())
      if (auto* node = qobject_cast<ChallengeNodeView*>(view); node && node->node().row == row)
        return node->tile()->mapTo(section, QPoint(0, 0)).y();
    return -1;
  };
  const double rest0 = 0.5;                                        // row 0 rests at t = 0.5
  home->wave()->setValue(rest0 + 0.55 / (2 * std::numbers::pi));  // and row 1 rests too
  EXPECT_EQ(tileTop(0), cardBottom + 8);
  EXPECT_EQ(tileTop(1), cardBottom + 8 + 136);
  EXPECT_EQ(section->height(), cardBottom + 8 + static_cast<int>(path->path().height));

  auto* first = qobject_cast<ChallengeNodeView*>(path->nodeViews().front());
  ASSERT_NE(first, nullptr);
  const int middle = first->tile()->mapTo(section, first->tile()->rect().center()).x();
  const auto pixelAt = [&](int x, int y) {
    QImage image(section->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    section->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixel(x, y);
  };
  const QRgb gapAtRest = pixelAt(middle, cardBottom + 4);
  home->wave()->setValue(0);  // row 0 at its crest
  EXPECT_EQ(tileTop(0), cardBottom + 8 - static_cast<int>(home::kWaveLift));
  EXPECT_NE(pixelAt(middle, cardBottom + 4), gapAtRest) << "the lifted tile does not show in the gap";

  // The card's last pixels: the card's own beside the node, the lifted node's above it.
  QWidget* beside = section->childAt(10, cardBottom - 2);
  EXPECT_TRUE(beside == card || card->isAncestorOf(beside));
  QWidget* above = section->childAt(middle, cardBottom - 1);
  EXPECT_TRUE(above && path->isAncestorOf(above));
}

// A node draws its tile from a picture of it: the picture keeps the tile's see-through
// corners, so the path's connectors and the page show around the hexagon.
TEST_F(HomeFixture, ANodesTileKeepsItsCornersSeeThrough) {
  ChallengeNodeView* node = nodeFor(challenge(0, 0).id);  // open, so drawn at full strength
  auto* lifted = qobject_cast<WaveNode*>(node->tile()->parentWidget());
  ASSERT_NE(lifted, nullptr);
  home->wave()->setValue(0.5 + 0.55 * node->node().row / (2 * std::numbers::pi));  // at rest
  QImage image(lifted->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  lifted->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  const QRect tile = node->tile()->geometry();
  EXPECT_EQ(qAlpha(image.pixel(tile.left() + 1, tile.top() + 1)), 0);
  EXPECT_EQ(qAlpha(image.pixel(tile.right() - 1, tile.top() + 1)), 0);
  EXPECT_GT(qAlpha(image.pixel(tile.center())), 200);
}

// A node scrolled out of sight keeps its place, and takes the wave's lift again once it is
// scrolled back and drawn.
TEST_F(HomeFixture, ANodeOutOfSightSleepsUntilItIsDrawnAgain) {
  ChallengeNodeView* node = nodeFor(challenge(0, 0).id);
  auto* lifted = qobject_cast<WaveNode*>(node->tile()->parentWidget());
  ASSERT_NE(lifted, nullptr);
  shell.root->resize(800, 600);
  QCoreApplication::processEvents();
  auto* scroll = home->findChild<QScrollArea*>();
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  ASSERT_TRUE(lifted->visibleRegion().isEmpty()) << "the node is still in sight, scrolled to "
                                                 << scroll->verticalScrollBar()->value();
  for (double t = 0; t < 1; t += 0.05) home->wave()->setValue(t);
  EXPECT_TRUE(lifted->asleep());
  const double kept = lifted->lift();
  const double crest = 0.55 * node->node().row / (2 * std::numbers::pi);  // cos = 1: the full lift
  home->wave()->setValue(crest);
  EXPECT_EQ(lifted->lift(), kept);

  scroll->ensureWidgetVisible(node, 50, 120);
  QCoreApplication::processEvents();
  EXPECT_FALSE(lifted->asleep());
  home->wave()->setValue(crest);
  EXPECT_NEAR(lifted->lift(), home::kWaveLift, 1e-9);
  EXPECT_NEAR(node->tile()->y() + lifted->drawnShift(), WaveNode::kLiftRoom - home::kWaveLift, 1e-9);
}

// The paths take the list's whole width, at any window width.
TEST_F(HomeFixture, ThePathIsAsWideAsTheList) {
  shell.root->resize(1600, 900);
  QCoreApplication::processEvents();
  auto* scroll = home->findChild<QScrollArea*>();
  const LevelPathView* path = home->paths().front();
  EXPECT_GE(path->width(), scroll->viewport()->width() - 2 * 16) << "viewport " << scroll->viewport()->width();
  // Row 1 stands right of the centre by 0.62 × (W − 100) / 2.
  const double w = path->width();
  EXPECT_NEAR(path->nodeViews()[1]->x() + 50, w / 2 + 0.62 * (w - 100) / 2, 1);
}

// A locked tile and a locked chest are drawn at 55 %; open ones whole. The chest's picture is
// fitted in the 82.8 × 82.8 box it may grow to, centred on its 100 × 72 tile box.
TEST_F(HomeFixture, LockedNodesAreDrawnAtFiftyFivePercentAndChestsGrowTo82Point8) {
  EXPECT_DOUBLE_EQ(nodeFor(challenge(0, 0).id)->tile()->opacity(), 1.0);
  EXPECT_DOUBLE_EQ(nodeFor(challenge(0, 1).id)->tile()->opacity(), 0.55);
  const ChestNodeView* chest = nullptr;
  for (QWidget* view : home->paths().front()->nodeViews())
    if (auto* c = qobject_cast<ChestNodeView*>(view)) chest = c;
  ASSERT_NE(chest, nullptr);
  EXPECT_FALSE(chest->node().unlocked);
  EXPECT_EQ(chest->picture()->assetPath(), "assets/images/cofre_cerrado_niveles_gris.png");
  EXPECT_DOUBLE_EQ(chest->picture()->opacity(), 0.55);

  const QRectF drawn = chest->picture()->drawnRect().translated(chest->picture()->mapTo(chest, QPoint(0, 0)));
  EXPECT_NEAR(drawn.width(), 82.8, 0.25);
  EXPECT_NEAR(drawn.height(), 82.8 * 162 / 180, 0.25);  // the picture is 180 × 162
  home->wave()->setValue(0.5 + 0.55 * chest->node().row / (2 * std::numbers::pi));  // at rest
  const QRectF atRest = chest->picture()->drawnRect().translated(chest->picture()->mapTo(chest, QPoint(0, 0)));
  EXPECT_NEAR(atRest.center().x(), 50, 0.6);
  EXPECT_NEAR(atRest.center().y(), WaveNode::kLiftRoom + 36, 0.6);
}

// The key chip without master keys and with fewer than three keys is picture and number only:
// as wide as the XP chip showing the same number.
TEST_F(HomeFixture, AHiddenForgeLeavesNoGapInTheKeyChip) {
  KeyKeeper::addKeys(2);
  ExperienceKeeper::awardForChallenge(2);
  ASSERT_FALSE(home->forgeButton()->isVisibleTo(home->appBar()));
  EXPECT_EQ(home->keysChip()->sizeHint().width(), home->xpChip()->sizeHint().width());
}

// The streak chip reads whether the day is active at every redraw of the home: left open past
// midnight, it turns grey at the next one.
TEST(HomeScreen, TheStreakChipGreysAtTheFirstRedrawOfANewDay) {
  auto clock = std::make_shared<fakes::FakeClock>();
  clock->time = std::chrono::sys_days{std::chrono::year{2026} / 12 / 17} + std::chrono::hours(12);
  ShellRoot shell(std::make_shared<testing::SourceAssetBundle>(),
                  [&](platform::PluginRegistry& registry) { registry.registerPlugin(platform::kClockPlugin, clock); });
  OnboardingKeeper::markTourSeen();
  auto* home = new HomeScreen(*shell.root);
  shell.stack().push(home);
  shell.root->show();
  ASSERT_TRUE(home->pack().has_value());
  ScoreKeeper::award(home->pack()->worlds[0].challenges[0].id, 10);
  ASSERT_EQ(ScoreKeeper::streak().value(), 1);
  EXPECT_TRUE(home->streakChip()->isVisibleTo(home->appBar()));
  EXPECT_EQ(streakNumberColour(*home, "1"), QColor(0xFF1E4A6E));

  clock->time += std::chrono::hours(24);  // the next day, nothing won yet
  home->_redraw();
  ShellRoot::flush();
  EXPECT_EQ(streakNumberColour(*home, "1"), QColor(0xFF757575));
  EXPECT_TRUE(home->streakChip()->isVisibleTo(home->appBar()));  // yesterday's streak still counts
}

TEST(HomeScreen, LockedDialogTextsFollowTheGems) {
  const LockedDialogTexts poor = lockedDialogTexts(0);
  EXPECT_EQ(poor.text, "Completa el reto anterior primero, o desbloquéalo con 50 💎 (tienes 0).");
  EXPECT_FALSE(poor.unlockEnabled);
  EXPECT_TRUE(lockedDialogTexts(50).unlockEnabled);
  EXPECT_EQ(completedLine(3, 10), "3 / 10 retos completados");
}

}  // namespace
}  // namespace trevalin
