// The result dialog over a host: what each verdict shows, the banners popping in, and that only
// its button closes it. The rewards are granted by the rules before it shows (the rules have
// their own tests); here the stores confirm it granted once.
#include <gtest/gtest.h>


#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "app/services/audio_manager.h"
#include "app/services/experience_keeper.h"
#include "app/services/key_keeper.h"
#include "app/theme.h"
#include "app/widgets/fonts.h"
#include "app/widgets/guidance/result_dialog.h"
#include "app/workspace/verdict.h"
#include "screens/shell_fixture.h"
#include "services/services_fixture.h"
#include "widgets/shots.h"
#include "tests/widgets/drag_lists.h"

namespace trevalin::testing {
namespace {

// A one-block challenge worth 10 points whose solution fills print's single slot with the quoted
// literal "hola"; each fixture gets a fresh copy, so a test may change its recap before opening
// the dialog.
Challenge printChallenge() {
  auto print = std::make_shared<BlockDef>();
  print->templateText = "print({0})";
  print->category = "salida";
  print->slots = {SlotDef{}};
  Challenge c;
  c.id = "w1_c1";
  c.points = 10;
  c.palette = {print};
  c.solution = {SolutionLine{"print({0})", {"\"hola\""}, 0}};
  c.recap = "print muestra un texto en la terminal.";
  return c;
}

// Places one block from the palette's only definition and puts `text` in its first slot verbatim,
// so the quotes must be part of the string, as in "\"hola\"".
BlockList printing(const Challenge& c, const std::string& text) {
  auto block = PlacedBlock::create(c.palette.front());
  block->values[0] = text;
  return {block};
}


// Sends the press and release straight to the widget, bypassing the window system. A null point
// means the centre, so QPoint(0, 0) can never be clicked exactly.
void click(QWidget* widget, QPoint at = {}) {
  if (at.isNull()) at = widget->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

class ResultDialogTest : public ServicesTest {
 protected:
  // ServicesTest::SetUp must run first, because its ports are read, changed and reinstalled here;
  // the host is shown so the dialog opened over it is visible.
  void SetUp() override {
    ServicesTest::SetUp();
    // The banners' pictures come from the real asset folder.
    ServicePorts ports = Services::ports();
    ports.assets = std::make_shared<SourceAssetBundle>();
    Services::install(std::move(ports));
    host.resize(800, 700);
    host.show();
  }
  // Judges `program` against the fixture's challenge and opens the dialog over the host. Each
  // answer is appended to `answers` in order, so a test can check both how many answers came and
  // what they were.
  ResultDialog* open(const BlockList& program, bool grantsWorldKey, bool secret = false) {
    return ResultDialog::judgeAndOpen(&host, challenge, 4, program, grantsWorldKey, secret, audio,
                                      [this](bool solved) { answers.push_back(solved); });
  }
  Challenge challenge = printChallenge();
  AudioManager audio;
  QWidget host;
  std::vector<bool> answers;
};

TEST_F(ResultDialogTest, AFirstSuccessShowsTheXpTheRecapAndBothBannersPoppingInKeyFirst) {
  draws = {0.01};  // the master key drops
  ResultDialog* dialog = open(printing(challenge, "\"hola\""), true);
  EXPECT_EQ(dialog->emoji(), "🎉");
  EXPECT_EQ(dialog->title(), "¡Correcto!");
  EXPECT_EQ(dialog->body(), "Ganaste 10 XP (experiencia).");
  EXPECT_EQ(dialog->recapText(), "print muestra un texto en la terminal.");
  const QList<RewardBanner*> banners = dialog->banners();
  // Two banners appear because the world key is granted and the master key draws below 0.01's
  // threshold.
  ASSERT_EQ(banners.size(), 2);
  EXPECT_EQ(banners[0]->title(), "¡Llave obtenida!");
  EXPECT_EQ(banners[1]->title(), "¡Duz te regaló una llave maestra!");
  EXPECT_EQ(banners[1]->color(), QColor(0xFF7B3FC4));
  // Compares the banners' top edges in dialog coordinates: the key banner must sit above the
  // master-key banner.
  EXPECT_LT(banners[0]->mapTo(dialog, QPoint()).y(), banners[1]->mapTo(dialog, QPoint()).y());
  // They start from nothing and settle at full size (a loaded machine may run the animation's
  // timer late, so the wait is generous).
  EXPECT_EQ(banners[0]->scale(), 0.0);
  // Polls instead of sleeping once. Each processEvents call runs for at most 20 ms, so the pop
  // animation's timer can fire, and the loop gives up after ten times kPopMs.
  QElapsedTimer clock;
  clock.start();
  const auto settled = [&] { return banners[0]->scale() == 1.0 && banners[1]->scale() == 1.0; };
  while (!settled() && clock.elapsed() < 10 * RewardBanner::kPopMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_DOUBLE_EQ(banners[0]->scale(), 1.0);
  EXPECT_DOUBLE_EQ(banners[1]->scale(), 1.0);
  saveShotIfAsked(&host, "result_first_success_with_keys");
  // One key and one master key show the rewards were granted exactly once before the dialog
  // opened.
  EXPECT_EQ(KeyKeeper::keys().value(), 1);
  EXPECT_EQ(KeyKeeper::masterKeys().value(), 1);

  // Neither Escape nor a tap outside closes it; its button answers true.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog, &escape);
  click(dialog, QPoint(3, 3));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(answers.empty());
  dialog->resize(dialog->size() + QSize(10, 10));  // a redraw grants nothing more
  // Still 10 XP after the resize: the first success's 10 points, not counted again.
  EXPECT_EQ(ExperienceKeeper::xp().value(), 10);
  ASSERT_EQ(dialog->button()->text(), "Aceptar");
  click(dialog->button());
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(ResultDialogTest, ARepeatShowsItsTenthAndNoKeyBanner) {
  // Solves and closes the first dialog with QPushButton::click, so the second run counts as a
  // repeat.
  open(printing(challenge, "\"hola\""), true)->button()->click();
  ResultDialog* again = open(printing(challenge, "\"hola\""), true);
  EXPECT_EQ(again->body(), "Ya habías completado este reto — ganaste 1 XP (experiencia) por repetirlo.");
  EXPECT_TRUE(again->banners().isEmpty());
  saveShotIfAsked(&host, "result_repeat");
  // 10 XP from the first solve plus 1 for the repeat.
  EXPECT_EQ(ExperienceKeeper::xp().value(), 11);
  // Return takes the dialog's one action, as its button would.
  answers.clear();
  QTest::keyClick(again, Qt::Key_Return);
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(ResultDialogTest, AWrongProgramShowsTheHintAndAnswersFalseAlsoOnASecretLevel) {
  // Each pass closes its dialog before the next opens, so answers collects exactly one false per
  // pass.
  for (const bool secret : {false, true}) {
    SCOPED_TRACE(secret);
    ResultDialog* dialog = open(printing(challenge, "\"adios\""), true, secret);
    EXPECT_EQ(dialog->emoji(), "🤔");
    EXPECT_EQ(listsWithoutDragScrolling(dialog), QStringList());
    EXPECT_EQ(dialog->title(), "Aún no");
    // The hint is compared with CodeEngine's own diagnosis of the same program, so its wording is
    // not fixed here.
    EXPECT_EQ(dialog->body().toStdString(), CodeEngine::diagnose(printing(challenge, "\"adios\""), challenge));
    EXPECT_TRUE(dialog->recapText().isEmpty());
    EXPECT_TRUE(dialog->banners().isEmpty());
    // A secret level uses a fixed dark card colour; otherwise the dialog uses the theme's card
    // colour.
    EXPECT_EQ(dialog->background(), secret ? QColor(0xFF141B2E) : buildTheme().cardColor);
    ASSERT_EQ(dialog->button()->text(), "Seguir intentando");
    saveShotIfAsked(&host, secret ? "result_wrong_secret" : "result_wrong");
    click(dialog->button());
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  // A wrong program, secret or not, grants no XP.
  EXPECT_EQ(ExperienceKeeper::xp().value(), 0);
}

TEST_F(ResultDialogTest, ASolvedSecretLevelHasItsOwnTitleOnTheDarkCard) {
  ResultDialog* dialog = open(printing(challenge, "\"hola\""), false, true);
  EXPECT_EQ(dialog->emoji(), "⚡");
  EXPECT_EQ(dialog->title(), "¡Nivel secreto superado!");
  EXPECT_EQ(dialog->background(), QColor(0xFF141B2E));
  saveShotIfAsked(&host, "result_secret_success");
  // The title label is found by its object name and must be white on the dark card.
  EXPECT_EQ(dialog->findChild<QLabel*>("resultTitle")->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The contrast ratio of two opaque colours, as reading guidelines measure it (4.5 for text).
double contrast(QColor a, QColor b) {
  // Relative luminance: each sRGB channel is linearised (v/12.92 up to 0.03928, a power curve
  // above), then weighted 0.2126, 0.7152 and 0.0722.
  const auto luminance = [](QColor c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the ratio is at least 1. White on black gives (1 + 0.05) /
  // (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `over` with `tint` laid on it at `alpha`, as a banner's 18 % fill shows on its card.
QColor blend(QColor over, QColor tint, double alpha) {
  // A straight per-channel mix that returns an opaque colour. White with black laid on at 0.18
  // gives 0.82 in each channel.
  return QColor::fromRgbF(static_cast<float>(over.redF() * (1 - alpha) + tint.redF() * alpha),
                          static_cast<float>(over.greenF() * (1 - alpha) + tint.greenF() * alpha),
                          static_cast<float>(over.blueF() * (1 - alpha) + tint.blueF() * alpha));
}

// The dialog is opened from a ready-made Verdict instead of judgeAndOpen, with the verdict giving
// both banners on either card.
TEST_F(ResultDialogTest, BothBannersAreReadableOnTheDayCardAndOnTheSecretLevelsNightCard) {
  for (const bool secret : {false, true}) {
    SCOPED_TRACE(secret);
    ResultDialog::Done ignore;
    Verdict verdict{true, false, 10, true, true, std::nullopt};
    ResultDialog* dialog = ResultDialog::open(&host, verdict, std::nullopt, secret, ignore);
    ASSERT_EQ(dialog->banners().size(), 2);
    for (RewardBanner* banner : dialog->banners()) {
      // The banner's panel is approximated as its colour laid at 18 % over the dialog background,
      // and its title and text are checked against that.
      const QColor panel = blend(dialog->background(), banner->color(), 0.18);
      EXPECT_GE(contrast(banner->titleColor(), panel), 4.5) << banner->title().toStdString();
      EXPECT_GE(contrast(banner->textColor(), panel), 4.5) << banner->title().toStdString();
    }
    saveShotIfAsked(&host, secret ? "result_banners_night" : "result_banners_day");
    click(dialog->button());
  }
}

// The dialog's list and what it shows of it: its scroll bar, and whether every box of the list
// stands inside the width the viewport shows.
struct ListView {
  bool scrolls = false;
  bool everyBoxInSight = true;
  int listHeight = 0;
  int viewportHeight = 0;
};
// Waits the pop time plus 100 ms so the banners reach full size before anything is measured. Only
// direct children of the scrolled widget count. A box is out of sight when its right() (x + width
// − 1) is at or past the viewport width.
ListView listOf(ResultDialog& dialog) {
  QTest::qWait(RewardBanner::kPopMs + 100);
  auto* scroll = dialog.findChild<QScrollArea*>("resultScroll");
  ListView view;
  view.scrolls = scroll->verticalScrollBar()->isVisible();
  view.listHeight = scroll->widget()->height();
  view.viewportHeight = scroll->viewport()->height();
  for (QWidget* box : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (box->isVisible() && box->geometry().right() >= scroll->viewport()->width()) view.everyBoxInSight = false;
  return view;
}

TEST_F(ResultDialogTest, ALongRecapAndBothBannersFitTheCardAndScrollOnlyWhenTheWindowIsTooLowCuttingNoLine) {
  const SourceAssetBundle assets;
  registerFonts(&assets);  // the game's own faces, whose lines are taller than the fallback's
  challenge.recap = "Con float(...) conviertes el texto en un número con decimales. En Python los decimales se "
                    "escriben con punto: 1.45. A veces la cuenta sale con muchos decimales, como "
                    "114.99999999999999: así guarda Python algunos decimales.";
  draws = {0.01, 0.01};  // a master key drops on both runs
  // A roomy window where the long recap and both banners must fit without a scroll bar.
  host.resize(1280, 800);
  ResultDialog* roomy = open(printing(challenge, "\"hola\""), true);
  ASSERT_EQ(roomy->banners().size(), 2);
  const ListView tall = listOf(*roomy);
  saveShotIfAsked(&host, "result_long_recap_roomy");
  EXPECT_FALSE(tall.scrolls);
  EXPECT_TRUE(tall.everyBoxInSight);
  EXPECT_LE(tall.listHeight, tall.viewportHeight);
  click(roomy->button());

  // A low window, with no world key granted, so only the master-key banner shows; the list must
  // scroll here while still fitting the width.
  host.resize(640, 420);
  ResultDialog* low = open(printing(challenge, "\"hola\""), false);
  ASSERT_EQ(low->banners().size(), 1);
  const ListView cramped = listOf(*low);
  saveShotIfAsked(&host, "result_long_recap_low");
  EXPECT_TRUE(cramped.scrolls);
  EXPECT_TRUE(cramped.everyBoxInSight);
  // The scroll area's parent must stay at most 372 px tall, 48 px less than the host.
  EXPECT_LE(low->findChild<QWidget*>("resultScroll")->parentWidget()->height(), 420 - 48);
}

}  // namespace
}  // namespace trevalin::testing
