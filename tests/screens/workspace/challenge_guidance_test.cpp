// The workspace screen's guidance and program files with real taps: the saved-programs sheet
// and its dialogs reached through the palette's buttons, the countdown banner, the tutorial's
// banner, ghost and book step, the intro card, Duz's hint dialogs and the bulb's pulse.
// With TREVALIN_SHOT_DIR set, each scene is also written there as a PNG at two pixels per unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/services/saved_program_keeper.h"
#include "app/theme.h"

#include <cstdlib>
#include <filesystem>

#include "app/screens/workspace/challenge_guidance.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/services/gem_keeper.h"
#include "app/services/service_ports.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/program/function_reference_sheet.h"
#include "app/widgets/guidance/guidance_widgets.h"
#include "app/widgets/guidance/saved_programs_sheet.h"
#include "app/widgets/overlays.h"
#include "app/widgets/pulse_button.h"
#include "app/widgets/fonts.h"
#include "tests/fakes/fake_host_ports.h"
#include "tests/fakes/fake_preference_store.h"
#include "tests/screens/shell_fixture.h"
#include "tests/workspace/workspace_fixture.h"

namespace trevalin::testing {
namespace {

void shot(QWidget* widget, const char* name) {
  const char* dir = std::getenv("TREVALIN_SHOT_DIR");
  if (!dir) return;
  QApplication::processEvents();
  const qreal ratio = 2;
  QPixmap pixmap(widget->size() * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::white);
  widget->render(&pixmap);
  pixmap.save(QString::fromUtf8(dir) + "/" + name + ".png");
}

template <typename T>
T* shownChild(QWidget* host, const char* name) {
  for (T* child : host->findChildren<T*>(name)) {
    if (child->isVisible()) return child;
  }
  return nullptr;
}

struct GuidanceScreen {
  explicit GuidanceScreen(ChallengeScreenArgs args) {
    ServicePorts ports;
    ports.preferences = prefs;
    ports.clock = clock;
    ports.fileDialogs = files;
    ports.assets = std::make_shared<SourceAssetBundle>();
    Services::install(ports);
    GemKeeper::_resetState();
    screen = std::make_unique<ChallengeScreen>(std::move(args), audio, ChallengeScreenClocks{driver, scheduler},
                                               [this] { ++leaves; });
    screen->resize(900, 700);
    screen->show();
    screen->redrawNow();
  }
  ~GuidanceScreen() {
    screen.reset();
    ShellRoot::flush();
    GemKeeper::_resetState();
    Services::install({});
  }
  ModalDialog* dialog(const char* name) { return shownChild<ModalDialog>(screen.get(), name); }
  QString notice() {
    Notice* n = shownChild<Notice>(screen.get(), nullptr);
    return n ? n->text() : QString();
  }

  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
  std::shared_ptr<fakes::FakeClock> clock = std::make_shared<fakes::FakeClock>();
  std::shared_ptr<fakes::FakeFileDialogs> files = std::make_shared<fakes::FakeFileDialogs>();
  std::shared_ptr<fakes::FakeAudioPlayerFactory> players = std::make_shared<fakes::FakeAudioPlayerFactory>();
  AudioManager audio{AudioPorts{players, nullptr, nullptr}};
  std::shared_ptr<mini_python::VirtualClockDriver> driver = std::make_shared<mini_python::VirtualClockDriver>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  std::unique_ptr<ChallengeScreen> screen;
  int leaves = 0;
};

BlockDefPtr printDef() { return def("print({0})", 1, false, "salida"); }

// A real press and release in the middle of `widget`.
void tap(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Overlays ignore presses during the double-click interval after they open.
void waitOutDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 20); }

ChallengeScreenArgs freeModeArgs() {
  ChallengeScreenArgs args;
  args.palette = {printDef()};
  args.title = "Modo libre";
  return args;
}

TEST(ProgramFilesOnScreen, SaveThroughTheNameDialogThenDeleteAndABadImportFromTheSheet) {
  ChallengeScreenArgs args;
  args.palette = {printDef()};
  args.title = "Modo libre";
  GuidanceScreen f(args);
  click(f.screen->blockPalette()->chips().front());
  ASSERT_EQ(f.screen->state().placed()->size(), 1u);

  f.screen->saveProgram();
  ModalDialog* name = f.dialog("programNameDialog");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->title(), "Guardar programa");
  auto* field = name->findChild<QLineEdit*>("programName");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->placeholderText(), "ej: mi espiral");
  field->setText(" mi espiral ");
  Q_EMIT field->returnPressed();  // Enter saves, as "Guardar" does
  EXPECT_EQ(f.notice(), "Guardado: mi espiral");
  ShellRoot::flush();

  f.screen->openProgram();
  SavedProgramsSheet* sheet = f.screen->guidance().openSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->programRow(0), nullptr);
  EXPECT_EQ(sheet->programName(0)->text(), "mi espiral");
  shot(f.screen.get(), "saved_programs_sheet");
  click(sheet->removeButton(0));
  ShellRoot::flush();
  EXPECT_EQ(f.screen->guidance().openSheet(), nullptr);  // deleting closes the sheet
  EXPECT_TRUE(SavedProgramKeeper::list().programs.empty());

  f.screen->openProgram();
  sheet = f.screen->guidance().openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->programRow(0), nullptr);
  f.files->pickedFile = platform::PickedFile{"roto.json", "{\"blocks\": 3}"};
  click(sheet->importRow());
  EXPECT_EQ(f.notice(), "Ese archivo no es un programa válido de Trevalin.");
  EXPECT_EQ(f.screen->state().placed()->size(), 1u);
}

TEST(ProgramFilesOnScreen, TheNoticeOfProgramsSetAsideShowsOverTheSheet) {
  GuidanceScreen f(freeModeArgs());
  f.prefs->values[SavedProgramKeeper::kKey] = std::string("[{\"name\": \"bueno\", \"savedAt\": \"2026-02-03T07:05:00.000\"}, 7]");
  f.screen->openProgram();
  SavedProgramsSheet* sheet = f.screen->guidance().openSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->programRow(0), nullptr);
  EXPECT_EQ(sheet->programName(0)->text(), "bueno");

  Notice* notice = shownChild<Notice>(f.screen.get(), nullptr);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), kSavedProgramsSetAsideNotice);
  // The sheet covers the place of the notice, and the notice's dark ground is what is drawn
  // there (inside its padding, left of the text).
  const QPoint inPadding(notice->geometry().left() + 9, notice->geometry().center().y());
  QWidget* overlay = shownChild<BottomSheet>(f.screen.get(), "savedProgramsBottomSheet");
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->geometry().contains(inPadding));
  const QImage drawn = f.screen->grab().toImage();
  const qreal ratio = drawn.devicePixelRatio();
  EXPECT_EQ(drawn.pixelColor((QPointF(inPadding) * ratio).toPoint()).name(), "#323232");
  shot(f.screen.get(), "saved_programs_set_aside_notice");
}

TEST(ProgramFilesOnScreen, TheSheetsRowsAreListRowsWithIconsAndItsShareButtonKeepsItOpen) {
  GuidanceScreen f(freeModeArgs());
  SavedProgramKeeper::save("espiral", Json::array());
  f.screen->openProgram();
  SavedProgramsSheet* sheet = f.screen->guidance().openSheet();
  ASSERT_NE(sheet, nullptr);
  const Theme theme = buildTheme();
  const TextStyle subtitle = theme.text.bodyMedium.withColor(theme.colors.onSurfaceVariant);

  // The import row: its upload picture, its title and the subtitle in the subtitle style.
  auto* upload = sheet->importRow()->findChild<QLabel*>("importIcon");
  ASSERT_NE(upload, nullptr);
  EXPECT_FALSE(upload->pixmap().isNull());
  QLabel* importSubtitle = nullptr;
  for (QLabel* label : sheet->importRow()->findChildren<QLabel*>())
    if (label->text() == "Un archivo .json que alguien más te compartió") importSubtitle = label;
  ASSERT_NE(importSubtitle, nullptr);
  EXPECT_EQ(importSubtitle->font().pointSizeF(), subtitle.font().pointSizeF());
  EXPECT_EQ(importSubtitle->palette().color(QPalette::WindowText), subtitle.color);

  // A program's row: the name in the code face, when it was saved as its subtitle, and two
  // icon buttons named by their tooltips.
  EXPECT_EQ(sheet->programName(0)->font().family(), monoStyle().font().family());
  EXPECT_EQ(sheet->programSubtitle(0)->text().toStdString(),
            _formatSavedAt(SavedProgramKeeper::list().programs.front().savedAt));
  EXPECT_EQ(sheet->programSubtitle(0)->palette().color(QPalette::WindowText), subtitle.color);
  for (QToolButton* button : {sheet->shareButton(0), sheet->removeButton(0)}) {
    EXPECT_TRUE(button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly);
    EXPECT_FALSE(button->icon().isNull());
  }
  EXPECT_EQ(sheet->shareButton(0)->toolTip(), "Compartir");
  EXPECT_EQ(sheet->removeButton(0)->toolTip(), "Borrar");
  shot(f.screen.get(), "saved_programs_sheet_rows");

  // "Compartir" asks where to save the file and leaves the sheet open.
  const std::string path = (std::filesystem::temp_directory_path() / "trevalin_sheet_share.trevalin.json").string();
  f.files->savePath = path;
  waitOutDoubleClick();
  tap(sheet->shareButton(0));
  EXPECT_EQ(f.screen->guidance().openSheet(), sheet);
  EXPECT_EQ(f.notice().toStdString(), "Guardado: " + path);
  std::filesystem::remove(path);
}

TEST(ProgramFilesOnScreen, ThePalettesSaveAndOpenButtonsKeepAProgramAndBringItBack) {
  GuidanceScreen f(freeModeArgs());
  BlockPalette& palette = *f.screen->blockPalette();
  // Nothing to save yet.
  tap(palette.headerButton(HeaderButtonId::save));
  EXPECT_EQ(f.notice(), "Todavía no hay nada armado para guardar.");
  EXPECT_EQ(f.dialog("programNameDialog"), nullptr);

  tap(palette.chips().front());
  f.screen->state()._fillHole(f.screen->state().placed()->at(0), 0, "'hola'");
  f.screen->redrawNow();
  tap(palette.headerButton(HeaderButtonId::save));
  ModalDialog* name = f.dialog("programNameDialog");
  ASSERT_NE(name, nullptr);
  auto* field = name->findChild<QLineEdit*>("programName");
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, "saludo");
  waitOutDoubleClick();
  tap(name->button("Guardar"));
  EXPECT_EQ(f.notice(), "Guardado: saludo");
  ASSERT_EQ(SavedProgramKeeper::list().programs.size(), 1u);
  ShellRoot::flush();

  // Emptied, then opened again from the sheet: no question while the workspace is empty.
  tap(f.screen->rowButton(RowControlId::clearOrTrash));
  ASSERT_TRUE(f.screen->state().placed()->empty());
  tap(palette.headerButton(HeaderButtonId::open));
  SavedProgramsSheet* sheet = f.screen->guidance().openSheet();
  ASSERT_NE(sheet, nullptr);
  waitOutDoubleClick();
  tap(sheet->programRow(0));
  EXPECT_EQ(f.notice(), "Cargado: saludo");
  ASSERT_EQ(f.screen->state().placed()->size(), 1u);
  EXPECT_EQ(f.screen->state().placed()->at(0)->renderedValue(0), "'hola'");
  ShellRoot::flush();

  // Over a program, opening asks first; "Cancelar" keeps what is there.
  tap(palette.chips().front());
  ASSERT_EQ(f.screen->state().placed()->size(), 2u);
  tap(palette.headerButton(HeaderButtonId::open));
  sheet = f.screen->guidance().openSheet();
  ASSERT_NE(sheet, nullptr);
  waitOutDoubleClick();
  tap(sheet->programRow(0));
  ModalDialog* replace = nullptr;
  for (ModalDialog* d : f.screen->findChildren<ModalDialog*>())
    if (d->isVisible() && d->title() == "¿Reemplazar el lienzo?") replace = d;
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->text(), "Vas a cargar \"saludo\" — el lienzo actual se perderá si no lo guardaste.");
  waitOutDoubleClick();
  tap(replace->button("Cancelar"));
  EXPECT_EQ(f.screen->state().placed()->size(), 2u);
}

Challenge bossChallenge(std::int64_t seconds) {
  Challenge c;
  c.id = "jefe";
  c.prompt = "Imprime hola.";
  c.palette = {printDef()};
  c.solution = {SolutionLine{"print({0})", {"'hola'"}, 0}, SolutionLine{"print({0})", {"'chau'"}, 0}};
  c.boss = BossInfo{"Gólem de Piedra", "🗿", "Sus puños no perdonan errores.", seconds};
  return c;
}

TEST(CountdownOnScreen, TheBannerFollowsEachSecondTurnsYellowAndStartsAgainAtTimeOut) {
  ChallengeScreenArgs args;
  args.challenge = bossChallenge(40);
  args.palette = args.challenge->palette;
  GuidanceScreen f(args);
  CountdownBanner* banner = f.screen->guidance().countdownBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->timeText(), "00:40");
  EXPECT_FALSE(banner->look().low);
  shot(f.screen.get(), "boss_banner_normal");
  click(f.screen->blockPalette()->chips().front());
  for (int expected = 39; expected >= 38; --expected) {
    f.scheduler->advance(std::chrono::seconds(1));
    f.screen->redrawNow();
    EXPECT_EQ(banner->timeText(), QString("00:%1").arg(expected)) << expected;
  }
  f.scheduler->advance(std::chrono::seconds(29));
  f.screen->redrawNow();
  EXPECT_EQ(banner->timeText(), "00:09");
  EXPECT_TRUE(banner->look().low);
  shot(f.screen.get(), "boss_banner_low");
  f.scheduler->advance(std::chrono::seconds(9));
  f.screen->redrawNow();
  EXPECT_EQ(banner->timeText(), "00:40");
  EXPECT_TRUE(f.screen->state().placed()->empty());
  EXPECT_EQ(f.notice(), "¡Se acabó el tiempo! Gólem de Piedra se recupera — inténtalo de nuevo.");

  ChallengeScreenArgs secret;
  secret.isSecretLevel = true;
  GuidanceScreen zone(secret);
  ASSERT_NE(zone.screen->guidance().countdownBanner(), nullptr);
  EXPECT_EQ(zone.screen->guidance().countdownBanner()->timeText(), "01:30");
  shot(zone.screen.get(), "boss_banner_secret");
}

// The guide opens by itself over a secret level; the countdown waits behind it and goes on
// from where it stood once "Entendido" is tapped. The learner's own dialogs do not stop it.
TEST(CountdownOnScreen, StandsStillBehindTheGuideTheGameOpenedAndGoesOnWhenItCloses) {
  ChallengeScreenArgs secret;
  secret.isSecretLevel = true;
  Challenge c = bossChallenge(120);
  c.boss.reset();
  secret.challenge = c;
  secret.palette = c.palette;
  GuidanceScreen f(secret);
  GemKeeper::addGems(15);  // before the guide is checked, at the next turn of the loop
  CountdownBanner* banner = f.screen->guidance().countdownBanner();
  ASSERT_NE(banner, nullptr);
  QApplication::processEvents();
  ModalDialog* guide = f.dialog("duzGuide");
  ASSERT_NE(guide, nullptr);
  f.scheduler->advance(std::chrono::seconds(20));
  f.screen->redrawNow();
  EXPECT_EQ(banner->timeText(), "01:30") << "the countdown ran behind the guide";

  waitOutDoubleClick();
  tap(guide->button("Entendido"));
  ShellRoot::flush();
  EXPECT_EQ(f.dialog("duzGuide"), nullptr);
  f.scheduler->advance(std::chrono::seconds(2));
  f.screen->redrawNow();
  EXPECT_EQ(banner->timeText(), "01:28");

  // A dialog the learner opens: the hint question. The countdown goes on behind it.
  tap(f.screen->guidance().hintButton());
  ASSERT_NE(f.dialog("hintQuestion"), nullptr);
  f.scheduler->advance(std::chrono::seconds(3));
  f.screen->redrawNow();
  EXPECT_EQ(banner->timeText(), "01:25");
}

TEST(TutorialOnScreen, TheGhostShowsTheFirstDragUntilABlockIsPlacedAndTheLastBannerLeaves) {
  // The palette's first block is a "salida" one: its group comes after the comments', so its
  // chip is not the first one shown.
  const BlockDefPtr say = printDef();
  const BlockDefPtr note = def("# {0}", 1, false, "comentario");
  for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    ChallengeScreenArgs args;
    args.isTutorial = true;
    args.palette = {say, note};
    args.title = "Nivel 0 · Aprende a jugar";
    GuidanceScreen f(args);
    f.screen->resize(size);
    f.screen->redrawNow();
    ChallengeGuidance& g = f.screen->guidance();
    ASSERT_NE(g.tutorialBanner(), nullptr);
    EXPECT_EQ(g.tutorialBanner()->text(), "👉 Arrastra el bloque que señala la mano (abajo) hacia el lienzo de arriba.");
    ASSERT_NE(g.dragGhost(), nullptr);
    EXPECT_TRUE(g.dragGhost()->isVisible());
    EXPECT_TRUE(g.dragGhost()->animating());
    EXPECT_TRUE(g.dragGhost()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QApplication::processEvents();
    QWidget* chip = nullptr;
    for (PaletteChip* c : f.screen->blockPalette()->chips())
      if (c->def() == say) chip = c;
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(chip, f.screen->blockPalette()->chips().front());
    // The ghost starts at that chip and glides up to the program.
    g.dragGhost()->showFrame(0.3);
    shot(f.screen.get(), size.width() == 1280 ? "tutorial_first_step_1280x800" : "tutorial_first_step_800x600");
    g.dragGhost()->showFrame(0.1);
    const QRect chipRect(chip->mapTo(f.screen.get(), QPoint(0, 0)), chip->size());
    EXPECT_EQ(g.dragGhost()->position(), QPointF(chipRect.topLeft() - g.dragGhost()->pos()));
    g.dragGhost()->showFrame(0.5);
    ASSERT_NE(g.pointingHand(), nullptr);
    EXPECT_TRUE(g.pointingHand()->isVisible());
    EXPECT_TRUE(g.pointingHand()->animating());
    // One hand points at the chip: the palette pins none of its own to it.
    EXPECT_EQ(f.screen->findChildren<QWidget*>("pointingHand").size(), 1);
    // The hand points at the chip: its right edge 26 px beyond the chip's.
    EXPECT_EQ(g.pointingHand()->x() + 56, chipRect.right() + 26);

    click(chip);  // a tap places, as a drag does
    f.screen->redrawNow();
    EXPECT_EQ(f.screen->state().guidance().tutorialStep(), 1);
    // Hidden, the ghost and the hand no longer play.
    EXPECT_FALSE(g.dragGhost()->isVisible());
    EXPECT_FALSE(g.pointingHand()->isVisible());
    EXPECT_FALSE(g.dragGhost()->animating());
    EXPECT_FALSE(g.pointingHand()->animating());
    EXPECT_EQ(g.tutorialBanner()->text(), "✏️ Toca los \"···\" del bloque para elegir o escribir qué va a decir.");

    f.screen->state()._tutorialEvent(TutorialEvent::filled);
    f.screen->state()._tutorialEvent(TutorialEvent::ran);
    f.screen->state()._tutorialEvent(TutorialEvent::openedBook);
    f.screen->redrawNow();
    QApplication::processEvents();
    QPushButton* finish = g.tutorialBanner()->finishButton();
    ASSERT_TRUE(finish->isVisible());
    EXPECT_EQ(finish->text(), "Volver al inicio");
    // The title, 6 px, the text, 10 px and the button.
    const QWidget* text = g.tutorialBanner()->findChild<QWidget*>("tutorialText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(finish->geometry().top() - text->geometry().bottom() - 1, 10);
    shot(f.screen.get(), "tutorial_done");
    click(finish);
    EXPECT_EQ(f.leaves, 1);
  }
}

// Lines 1.3 times the font's size apart, as the intro card's: 18 px for the instructions'
// 13.5 and 17 px for the closing text's 13. A narrower banner wraps into more lines, each
// that far apart (the first line, with its emoji, and the label's margins count once).
TEST(TutorialOnScreen, BannerTextsKeepALineHeightOfOnePointThree) {
  // The game's own faces, whose lines are much taller than 1.3 times their size.
  registerFonts(nullptr);
  TutorialBanner banner;
  banner.resize(400, 200);
  banner.show();
  for (const auto& [step, pitch] : {std::pair{1, 18}, std::pair{4, 17}}) {
    banner.setStep(step);
    const QWidget* text = banner.findChild<QWidget*>("tutorialText");
    ASSERT_NE(text, nullptr);
    const int wide = text->heightForWidth(420);
    for (const int width : {110, 160, 220}) {
      const int grown = text->heightForWidth(width) - wide;
      const int lines = (grown + pitch / 2) / pitch;
      EXPECT_GT(lines, 0) << step << " at " << width;
      EXPECT_NEAR(grown, lines * pitch, 1) << step << " at " << width;
    }
  }
}

TEST(TutorialOnScreen, OnlyStepThreeEndsWhenTheBookClosesAndTheBookPulsesThere) {
  ChallengeScreenArgs args;
  args.isTutorial = true;
  args.palette = {printDef()};
  args.title = "Nivel 0 · Aprende a jugar";
  GuidanceScreen f(args);
  ChallengeGuidance& g = f.screen->guidance();
  EXPECT_EQ(g.introCard(), nullptr);  // the tutorial banner stands in its place
  BlockPalette& palette = *f.screen->blockPalette();
  const auto closeBook = [&] {
    palette.headerButton(HeaderButtonId::book)->click();
    auto* sheet = f.screen->findChild<FunctionReferenceSheet*>();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClick(sheet, Qt::Key_Escape);
    ShellRoot::flush();
    f.screen->redrawNow();
  };

  tap(palette.chips().front());
  f.screen->state()._fillHole(f.screen->state().placed()->at(0), 0, "'hola'");
  f.screen->redrawNow();
  ASSERT_EQ(f.screen->state().guidance().tutorialStep(), 2);
  closeBook();  // too early: the book does not count before the run
  EXPECT_EQ(f.screen->state().guidance().tutorialStep(), 2);
  EXPECT_EQ(palette.headerButton(HeaderButtonId::book)->iconSize(), QSize(18, 18));

  tap(f.screen->rowButton(RowControlId::run));
  f.driver->runUntilIdle(50'000'000);
  f.screen->redrawNow();
  ASSERT_EQ(f.screen->state().guidance().tutorialStep(), 3);
  EXPECT_TRUE(g.tutorialBanner()->text().contains("toca el ícono 📖 que está latiendo en verde"));
  // The book's icon grows to 24 px and the whole button beats with the bulb's heartbeat: the
  // same scale at every moment of the cycle, drawn about the button's centre.
  auto* book = qobject_cast<PulseButton*>(palette.headerButton(HeaderButtonId::book));
  ASSERT_NE(book, nullptr);
  EXPECT_TRUE(book->pulsing());
  EXPECT_EQ(book->iconSize(), QSize(24, 24));
  EXPECT_EQ(book->property("iconColor").value<QColor>(), QColor(0xFF6FA96F));
  HintButton bulb;
  for (const double t : {0.0, 0.03, 0.06, 0.12, 0.18, 0.29, 0.34, 0.40, 0.7}) {
    book->showBeatAt(t);
    bulb.showBeatAt(t);
    EXPECT_DOUBLE_EQ(book->scale(), bulb.scale()) << t;
  }
  book->showBeatAt(0.12);
  EXPECT_NEAR(book->scale(), 1.352, 1e-9);
  // The drawn icon is that much wider at the peak than at rest, and centred as before.
  const auto inkColumns = [&](double t) {
    book->showBeatAt(t);
    const QImage image = book->grab().toImage();
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).green() > 150 && image.pixelColor(x, y).red() < 140) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return std::pair(left, right);
  };
  const auto [restLeft, restRight] = inkColumns(0.0);
  const auto [peakLeft, peakRight] = inkColumns(0.12);
  ASSERT_GT(restRight, restLeft);
  EXPECT_NEAR(static_cast<double>(peakRight - peakLeft) / (restRight - restLeft), 1.352, 0.15);
  EXPECT_NEAR((peakLeft + peakRight) / 2.0, (restLeft + restRight) / 2.0, 1.5);
  EXPECT_EQ(book->iconSize(), QSize(24, 24));
  shot(f.screen.get(), "tutorial_book_step");

  closeBook();  // closed without a choice still counts
  EXPECT_EQ(f.screen->state().guidance().tutorialStep(), 4);
  ASSERT_TRUE(g.tutorialBanner()->finishButton()->isVisible());
  EXPECT_EQ(palette.headerButton(HeaderButtonId::book)->iconSize(), QSize(18, 18));
  EXPECT_FALSE(qobject_cast<PulseButton*>(palette.headerButton(HeaderButtonId::book))->pulsing());
}

TEST(IntroCardOnScreen, ATapFoldsThePromptIntoItsLabelAndBack) {
  ChallengeScreenArgs args;
  Challenge c = bossChallenge(120);
  c.boss.reset();
  c.prompt = "Py quiere saludar: usa el bloque print para mostrar \"hola\" en la terminal.";
  args.challenge = c;
  args.palette = c.palette;
  GuidanceScreen f(args);
  IntroCard* card = f.screen->guidance().introCard();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->collapsed());
  EXPECT_EQ(card->shownText().toStdString(), c.prompt);
  EXPECT_EQ(card->accent(), QColor(0xFF4B8BBE));
  // It stands above the work area.
  EXPECT_LT(card->mapTo(f.screen.get(), QPoint(0, card->height())).y(),
            f.screen->workspaceBox()->mapTo(f.screen.get(), QPoint(0, 0)).y() + 1);
  const int open = card->height();
  shot(f.screen.get(), "intro_card_open");
  // The program and the palette share the main area whatever height the card leaves it, at
  // once, not at the screen's next redraw.
  const auto workAreaFills = [&] {
    QWidget* box = f.screen->workspaceBox();
    return box->height() + f.screen->blockPalette()->height() == box->parentWidget()->height();
  };
  EXPECT_TRUE(workAreaFills());

  // A tap on the text itself reaches the card too.
  tap(card->findChild<QWidget*>("introText"));
  EXPECT_TRUE(card->collapsed());
  EXPECT_EQ(card->shownText(), "Ver objetivo del reto");
  EXPECT_TRUE(card->resizing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card->resizing(); }, 5000));
  QApplication::processEvents();
  EXPECT_LT(card->height(), open);
  EXPECT_TRUE(workAreaFills());
  EXPECT_TRUE(card->findChild<QLabel*>("introLabel")->isVisible());
  EXPECT_FALSE(card->findChild<QWidget*>("introScroll")->isVisible());
  shot(f.screen.get(), "intro_card_collapsed");

  tap(card->panel());
  EXPECT_FALSE(card->collapsed());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card->resizing(); }, 5000));
  QApplication::processEvents();
  EXPECT_EQ(card->height(), open);
  EXPECT_TRUE(workAreaFills());

  // Free mode has its own text and label; a secret level its neon accent.
  GuidanceScreen free(freeModeArgs());
  IntroCard* freeCard = free.screen->guidance().introCard();
  ASSERT_NE(freeCard, nullptr);
  EXPECT_EQ(freeCard->shownText(), "Arma lo que quieras con los bloques que ya conoces. Aquí no hay puntos ni reto "
                                   "fijo: es tu espacio para experimentar.");
  shot(free.screen.get(), "intro_card_free_mode");
  tap(freeCard);
  EXPECT_EQ(freeCard->shownText(), "Ver descripción de Modo libre");

  // A long prompt scrolls inside 90 px, rounded up to whole lines, instead of pushing the work
  // area down.
  args.isSecretLevel = true;
  c.prompt.clear();
  for (int i = 0; i < 30; ++i) c.prompt += "Un reto con muchas instrucciones que ocupan varias líneas. ";
  args.challenge = c;
  GuidanceScreen secret(args);
  IntroCard* dark = secret.screen->guidance().introCard();
  EXPECT_EQ(dark->accent(), QColor(0xFF00E5FF));
  QApplication::processEvents();
  const auto* scroll = dark->findChild<QScrollArea*>("introScroll");
  ASSERT_NE(scroll, nullptr);
  const int line = static_cast<const QScrollArea*>(scroll)->widget()->heightForWidth(QWIDGETSIZE_MAX);
  EXPECT_EQ(scroll->height(), (IntroCard::kMaxTextHeight + line - 1) / line * line);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  shot(secret.screen.get(), "intro_card_secret_long");
}

TEST(HintsOnScreen, TheBulbAsksThenShowsTheNextBlockAndTheGuideComesOnceWithGems) {
  ChallengeScreenArgs args;
  Challenge c = bossChallenge(120);
  c.boss.reset();
  args.challenge = c;
  args.palette = c.palette;
  GuidanceScreen f(args);
  // The guide is checked when the screen opens: this one opened with no gems.
  QApplication::processEvents();
  EXPECT_EQ(f.dialog("duzGuide"), nullptr);
  GemKeeper::addGems(40);

  QToolButton* bulb = f.screen->guidance().hintButton();
  ASSERT_NE(bulb, nullptr);
  EXPECT_EQ(bulb->toolTip(), "Pedir una pista (15 💎)");
  click(bulb);
  ModalDialog* question = f.dialog("hintQuestion");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->title(), "¿Pedirle una pista a Duz?");
  EXPECT_NE(question->findChild<QWidget*>("duzAvatar"), nullptr);
  shot(f.screen.get(), "hint_question");
  ASSERT_TRUE(question->press("Usar pista"));
  EXPECT_EQ(GemKeeper::gems().value(), 25);
  ModalDialog* answer = f.dialog("hintAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->text(), "El siguiente bloque que necesitas es este:");
  auto* picture = answer->findChild<QLabel*>("hintBlock");
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->pixmap().isNull());
  // The block stands 10 px below the text.
  QApplication::processEvents();
  const QLabel* body = nullptr;
  for (const QLabel* label : picture->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->text() == answer->text()) body = label;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(picture->geometry().top() - body->geometry().bottom() - 1, 10);
  shot(f.screen.get(), "hint_answer");
  answer->press("Entendido");
  ShellRoot::flush();

  // A second screen, opened with the gems, shows the guide once.
  GuidanceScreen again(args);
  GemKeeper::addGems(15);
  QApplication::processEvents();
  ModalDialog* guide = again.dialog("duzGuide");
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->title(), "¡Ya tienes gemas!");
  again.screen->redrawNow();
  HintButton* pulsing = again.screen->guidance().hintButton();
  EXPECT_TRUE(pulsing->pulsing());
  // It beats: drawn larger than 1.3 at the first beat's peak, its box unchanged.
  const QSize box = pulsing->size();
  double largest = 1;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    largest = std::max(largest, pulsing->scale());
    return largest > 1.3;
  }, 3000));
  EXPECT_LE(largest, 1.36);
  EXPECT_EQ(pulsing->size(), box);
  // Asking for a hint ends the guide's pulse.
  waitOutDoubleClick();
  guide->press("Entendido");
  tap(pulsing);
  again.screen->redrawNow();
  EXPECT_FALSE(pulsing->pulsing());
  EXPECT_EQ(pulsing->scale(), 1.0);
}

TEST(HintsOnScreen, TheBulbBeatsAfterTwentyFiveIdleSecondsWithGemsAndStopsAtTheNextEdit) {
  ChallengeScreenArgs args;
  Challenge c = bossChallenge(120);
  c.boss.reset();
  args.challenge = c;
  args.palette = c.palette;
  GuidanceScreen f(args);
  HintButton* bulb = f.screen->guidance().hintButton();
  ASSERT_NE(bulb, nullptr);
  f.scheduler->advance(std::chrono::seconds(26));
  QApplication::processEvents();
  EXPECT_FALSE(bulb->pulsing());  // idle, but 0 gems: no offer to make

  GemKeeper::addGems(15);
  tap(f.screen->blockPalette()->chips().front());  // activity: the idle time starts again
  f.scheduler->advance(std::chrono::seconds(24));
  QApplication::processEvents();
  EXPECT_FALSE(bulb->pulsing());
  f.scheduler->advance(std::chrono::seconds(2));
  QApplication::processEvents();
  EXPECT_TRUE(bulb->pulsing());

  tap(f.screen->blockPalette()->chips().front());
  QApplication::processEvents();
  EXPECT_FALSE(bulb->pulsing());
  EXPECT_EQ(bulb->scale(), 1.0);
}

TEST(HintsOnScreen, TheRepairHintNamesTheLine) {
  ChallengeScreenArgs args;
  Challenge c = bossChallenge(120);
  c.boss.reset();
  c.buggyStart = Solution{SolutionLine{"print({0})", {"'hola'"}, 0}, SolutionLine{"print({0})", {"'chao'"}, 0}};
  args.challenge = c;
  args.palette = c.palette;
  GuidanceScreen f(args);
  GemKeeper::addGems(15);
  click(f.screen->guidance().hintButton());
  ModalDialog* question = f.dialog("hintQuestion");
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(question->press("Usar pista"));
  ModalDialog* answer = f.dialog("hintAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->text(), "Revisa la línea 2 con cuidado.");
  shot(f.screen.get(), "repair_hint_answer");
}

}  // namespace
}  // namespace trevalin::testing
