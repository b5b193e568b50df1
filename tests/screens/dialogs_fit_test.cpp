// Every dialog, sheet and banner of the game, opened with the longest real text it can get, in
// the game's first window (1280 by 800) and in a small one (800 by 600): no line of text and no
// picture may be drawn outside its box, and whatever scrolls must scroll to its end.
//
// Every dialog, sheet and menu holds the keyboard while it is open, over the real screen it
// covers: it has the focus from the start, Tab and Shift+Tab pressed many times stay inside
// it, Enter (Return or the keypad's) presses the button that has the focus, and no control
// behind it is pressed.
//
// One check serves the whole family (tests/widgets/fit_probe.h), so a dialog added later is
// covered by adding one line to the lists below.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/data/image_catalog.h"
#include "app/engine/code_engine.h"
#include "app/progression/chest_rules.h"
#include "app/progression/home_menu.h"
#include "app/progression/shop_rules.h"
#include "app/screens/account/profile_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/home/secret_levels_dialog.h"
#include "app/screens/home/shop_screen.h"
#include "app/screens/workspace/challenge_screen.h"
#include "app/services/audio_manager.h"
#include "app/services/content_loader.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/seen_flags.h"
#include "app/services/service_ports.h"
#include "app/workspace/challenge_screen_state.h"
#include "app/theme.h"
#include "app/widgets/fonts.h"
#include "app/widgets/guidance/guidance_widgets.h"
#include "app/widgets/guidance/result_dialog.h"
#include "app/widgets/guidance/saved_programs_sheet.h"
#include "app/widgets/guidance/share_details_dialog.h"
#include "app/widgets/overlays.h"
#include "app/widgets/program/function_reference_sheet.h"
#include "app/widgets/program/value_picker.h"
#include "app/widgets/world/experiment_panel.h"
#include "app/widgets/world/turtle_view_controls.h"
#include "app/workspace/hints.h"
#include "app/engine/mini_python/virtual_clock_driver.h"
#include "fakes/fake_scheduler.h"
#include "screens/shell_fixture.h"
#include "widgets/fit_probe.h"
#include "widgets/shots.h"

namespace trevalin::testing {
namespace {

// The two window sizes that every fit check in this file runs at. Each test builds a fresh host,
// shell or screen per size, so nothing carries over from the wide pass to the small one.
const QSize kWindows[] = {{1280, 800}, {800, 600}};

// Formats a size as width "x" height, so {800, 600} gives "800x600". The result labels failure
// messages and goes into the shot file names.
std::string sizeName(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// Lets layouts settle (nested heights for widths settle one turn at a time) and the reward
// banners finish popping in.
void settle() {
  // A fixed number of event-loop turns rather than a wait on a condition. Anything that needs
  // longer is caught by the timed wait in expectFits.
  for (int turn = 0; turn < 8; ++turn) QApplication::processEvents();
}

// The longest of `texts` by characters.
std::string longest(const std::vector<std::string>& texts) {
  // Lengths are compared as QString sizes (UTF-16 units), not as UTF-8 bytes, so "código" counts 6
  // rather than 7. The comparison is strict, so when two texts tie the earlier one is kept.
  std::string best;
  for (const std::string& t : texts)
    if (QString::fromStdString(t).size() > QString::fromStdString(best).size()) best = t;
  return best;
}

// Checks `shown` (an overlay, or a banner in its window), then closes what opened.
void expectFits(QWidget* shown, const std::string& name, QSize window) {
  // ASSERT_NE returns from this void function when nothing opened. The fit check, the shot and the
  // closing are then all skipped for that name.
  ASSERT_NE(shown, nullptr) << name;
  settle();
  // What comes in after the first turns (an opening's quiet interval, a banner popping in)
  // takes real time: the check waits for the fit it looks for, and a dialog that cuts its
  // text still fails once the deadline is past.
  static_cast<void>(QTest::qWaitFor([shown] { return drawnOutsideTheirBox(shown).isEmpty(); }, 5'000));
  // Holds one entry for each part drawn outside its box. The entries are joined one per line in
  // the message below.
  const QStringList cut = drawnOutsideTheirBox(shown);
  EXPECT_TRUE(cut.isEmpty()) << name << " at " << sizeName(window) << ":\n  " << cut.join("\n  ").toStdString();
  // The shot covers the whole window around the widget, under a name such as
  // "fit_duz_guide_800x600".
  saveShotIfAsked(shown->window(), ("fit_" + name + "_" + sizeName(window)).c_str());
  // Only overlays are answered here. Banners, notices and the console panel stay open, and the
  // callers delete or keep them.
  if (auto* overlay = qobject_cast<Overlay*>(shown)) overlay->answer(std::nullopt);
  ShellRoot::flush();
}

// A workspace of `args`, shown at `window`, whose runs go on `driver`.
std::unique_ptr<ChallengeScreen> shownWorkspace(ChallengeScreenArgs args, AudioManager& audio,
                                                const std::shared_ptr<mini_python::VirtualClockDriver>& driver,
                                                QSize window) {
  // The runs use the caller's clock driver, so the test steps them with runUntilIdle. The
  // scheduler is a fresh fake for each screen, and the leaving callback does nothing.
  auto screen = std::make_unique<ChallengeScreen>(
      std::move(args), audio, ChallengeScreenClocks{driver, std::make_shared<fakes::FakeScheduler>()}, [] {});
  // The screen is resized before it is shown, so its first layout already happens at the window
  // size under test.
  screen->resize(window);
  screen->show();
  return screen;
}

// A free-mode workspace over `palette`, shown at `window`.
std::unique_ptr<ChallengeScreen> freeModeWorkspace(std::vector<BlockDefPtr> palette, AudioManager& audio,
                                                   const std::shared_ptr<mini_python::VirtualClockDriver>& driver,
                                                   QSize window) {
  // No challenge is set, only a palette and a title. That is what makes this workspace free mode.
  ChallengeScreenArgs args;
  args.palette = std::move(palette);
  args.title = "Modo libre";
  return shownWorkspace(std::move(args), audio, driver, window);
}

// A palette block of the output family with `holes` holes.
BlockDefPtr outputBlock(const char* templateText, std::size_t holes) {
  // Each hole is a default SlotDef, so none of them carries options or a dropdown.
  auto def = std::make_shared<BlockDef>();
  def->templateText = templateText;
  def->category = "salida";
  def->slots.resize(holes);
  return def;
}

// The overlay `host` holds and has not answered yet.
Overlay* openOverlay(QWidget* host) {
  // If several unanswered overlays exist, the last one findChildren returns is kept. Answered
  // overlays that are still children are skipped.
  Overlay* found = nullptr;
  for (Overlay* o : host->findChildren<Overlay*>())
    if (!o->answered()) found = o;
  return found;
}

// Every hint a wrong program of `challenge` can get, each sentence with its longest numbers:
// blocks missing (none placed, one line placed, one short), blocks too many (one, a hundred),
// and the last line with a wrong block, a wrong depth or a wrong value.
std::vector<std::string> verdictHints(const Challenge& challenge) {
  // With an empty solution there is nothing to shorten or change, so no hints are returned.
  const Solution& solution = challenge.solution;
  if (solution.empty()) return {};
  // These are three short programs. For a 3-line solution they have 0, 1 and 2 lines, which gives
  // the "blocks missing" hints.
  std::vector<Solution> programs = {{}, {solution.front()}, Solution(solution.begin(), solution.end() - 1)};
  // The extra line is the first solution line moved to depth 0 and appended 100 times. After the
  // first append (i == 0) a snapshot is taken, and after the loop another, so a 3-line solution
  // yields programs of 4 and 103 lines.
  Solution tooMany = solution;
  SolutionLine extra = solution.front();
  extra.indent = 0;
  for (int i = 0; i < 100; ++i) {
    tooMany.push_back(extra);
    if (i == 0) programs.push_back(tooMany);
  }
  programs.push_back(tooMany);
  // Each call copies the full solution, lets `change` edit only the last line, and queues the
  // result.
  const auto withLast = [&](const std::function<void(SolutionLine&)>& change) {
    Solution changed = solution;
    change(changed.back());
    programs.push_back(changed);
  };
  // When the last line has no answers, the lambda changes nothing, so the correct solution itself
  // is queued and diagnosed.
  withLast([](SolutionLine& l) {
    if (!l.answers.empty()) l.answers.front() = "otro_valor";
  });
  // This flips the depth. A line at indent 2 goes to 0, and a line at 0 goes to 1, which can place
  // it under a block that is not a container.
  withLast([](SolutionLine& l) { l.indent = l.indent > 0 ? 0 : l.indent + 1; });
  // Takes the first palette block whose template differs from the last line's. Its answers are
  // cleared so that stale values do not match the new template's holes. The break makes this
  // happen at most once, and if every palette block has the same template nothing is added.
  for (const BlockDefPtr& def : challenge.palette) {
    if (def->templateText == solution.back().templateText) continue;
    withLast([&](SolutionLine& l) {
      l.templateText = def->templateText;
      l.answers.clear();
    });
    break;
  }
  std::vector<std::string> hints;
  // Programs whose tree cannot be built are dropped. The result can therefore hold fewer hints
  // than there are programs, and it can hold the same sentence twice.
  for (const Solution& program : programs) {
    try {
      hints.push_back(CodeEngine::diagnose(CodeEngine::buildTree(program, challenge.palette), challenge));
    } catch (const BuildTreeError&) {
      // A depth the tree cannot take (a line below a block that is not a container).
    }
  }
  return hints;
}

// Fixture shared by every test here: fonts, the game theme, the asset bundle installed in the
// services, and the loaded content pack.
struct Family : ::testing::Test {
  void SetUp() override {
    // Fonts are registered from the fixture's own bundle, so the fonts that dialogs measure with
    // are those of the game.
    registerFonts(&assets);
    // The game's look: button faces and paddings change what a dialog measures.
    applyTheme(*qApp, buildTheme());
    // Copies the current service ports and swaps only the asset bundle before installing them
    // again. The other ports stay as they were.
    ServicePorts ports = Services::ports();
    ports.assets = std::make_shared<SourceAssetBundle>();
    Services::install(std::move(ports));
    // The pack loads after the install, so it reads through the new asset bundle.
    pack = ContentLoader::loadPack();
  }

  // Returns pointers into `pack`, the fixture's own member, so they stay valid for the whole test.
  // World order and challenge order are kept.
  std::vector<const Challenge*> challenges() const {
    std::vector<const Challenge*> out;
    for (const World& w : pack.worlds)
      for (const Challenge& c : w.challenges) out.push_back(&c);
    return out;
  }

  // Owned by the fixture and passed to registerFonts by address in SetUp.
  SourceAssetBundle assets;
  // The content pack from ContentLoader::loadPack(), kept for the whole test. challenges() hands
  // out pointers into it, and the mission-card test copies it into each workspace's args.
  ContentPack pack;
};

// ---- the workspace's dialogs, sheets and banners ----------------------------------------------

TEST_F(Family, TheWorkspacesDialogsAndSheetsShowAllTheyHold) {
  // Collects the longest real texts across all challenges: recaps, goals, boss taglines, the
  // widest block template and the longest option list.
  std::vector<std::string> recaps, prompts, taglines;
  std::vector<std::string> mostOptions;
  BlockDefPtr widest;
  int widestLength = 0;
  for (const Challenge* c : challenges()) {
    if (c->recap) recaps.push_back(*c->recap);
    prompts.push_back(c->prompt);
    if (c->boss) taglines.push_back(c->boss->tagline);
    for (const BlockDefPtr& def : c->palette) {
      // The widest block is chosen by byte length of its template. longest() uses QString length
      // instead. Ties keep the first block found.
      if (static_cast<int>(def->templateText.size()) > widestLength) {
        widestLength = static_cast<int>(def->templateText.size());
        widest = def;
      }
      // Only slots that are not dropdowns are considered. The largest option list found becomes
      // the value picker's choices.
      for (const SlotDef& slot : def->slots)
        if (!slot.dropdown && slot.options.size() > mostOptions.size()) mostOptions = slot.options;
    }
  }
  // The hint-answer dialog needs a block to show. An empty palette everywhere would leave nothing
  // to test it with.
  ASSERT_NE(widest, nullptr);

  for (const QSize window : kWindows) {
    // A plain widget stands in for the screen. It must be exposed before anything opens over it,
    // so that layouts get real geometry.
    QWidget host;
    host.resize(window);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Runs the opener and then checks whatever overlay `host` now holds. expectFits fails by name
    // if the opener showed nothing.
    const auto open = [&](const std::string& name, const std::function<void()>& opener) {
      opener();
      expectFits(openOverlay(&host), name, window);
    };

    open("duz_guide", [&] { openDuzGuide(&host); });
    // Two fuel counts, a short one and a six-digit one, so the sentence is checked at both
    // lengths.
    for (const char* gems : {"40", "999999"}) {
      open(std::string("hint_question_") + gems, [&] {
        openHintQuestion(&host, std::string("Le cuesta 15 💎 de combustible (tienes ") + gems +
                                    "). A cambio te dirá qué tipo de bloque va después de lo que ya colocaste.",
                         [](bool) {});
      });
    }
    open("hint_answer", [&] { openHintAnswer(&host, "El siguiente bloque que necesitas es este:", widest); });
    open("program_name", [&] {
      openProgramNameDialog(&host, "Importar programa", "Programa importado", [](std::optional<std::string>) {});
    });
    open("replace_workspace", [&] {
      ModalDialog::open(&host, "¿Reemplazar el lienzo?",
                        "Vas a cargar \"mi espiral de colores del mundo seis\" — el lienzo actual se perderá si no lo "
                        "guardaste.",
                        {{"Cancelar"}, {"Cargar"}}, {});
    });
    open("share_details", [&] { openShareDetailsDialog(&host, [](std::optional<TypedShareDetails>) {}); });
    open("typing", [&] { typeValue(&host, std::string("\"Hola mundo\""), [](std::optional<std::string>) {}); });
    open("value_picker", [&] {
      pickValue(&host, mostOptions, {"contador", "nombre_del_jugador", "total"}, std::nullopt,
                [](std::optional<ValuePick>) {});
    });
    open("saved_programs", [&] {
      std::vector<SavedProgramRow> rows;
      for (const char* name : {"espiral de colores del mundo seis", "mi primer programa", "tortugas"})
        rows.push_back({name, "31/12 23:59"});
      BottomSheet::open(&host, new SavedProgramsSheet(rows), {});
    });
    open("edge_modes", [&] {
      _showTurtleWorldSheet(&host, TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::bounce, {}, {});
    });
    // Each pass opens a new reference sheet and selects one category. When the index passes the
    // sheet's category count, that sheet is closed and the loop stops. Only the first 15
    // categories can be reached this way.
    for (int category = 0; category < 15; ++category) {
      FunctionReferenceSheet* sheet = showFunctionReferenceSheet(&host, true, {});
      if (category >= static_cast<int>(sheet->categories().size())) {
        sheet->answer(std::nullopt);
        break;
      }
      sheet->selectCategory(category);
      expectFits(sheet, "reference_" + std::to_string(category), window);
    }
    for (const bool secret : {false, true}) {
      open(secret ? "result_secret" : "result", [&] {
        // The wait happens inside the opener. That way the reward banner has had its pop-in time
        // before the fit check starts.
        ResultDialog::open(&host, Verdict{true, false, 10, true, true, std::nullopt}, longest(recaps), secret, {});
        QTest::qWait(RewardBanner::kPopMs + 100);
      });
    }
    open("result_wrong", [&] {
      ResultDialog::open(&host, Verdict{false, false, 0, false, false, longest(prompts)}, std::nullopt, false, {});
    });
    // Each text the result dialog can give: every challenge's recap under its XP line, and every
    // hint sentence (none, too, which reads "Revisa tu programa.").
    std::set<std::string> hints = {"Aún no. Revisa el orden y dentro de qué bloque colocaste cada cosa."};
    for (const Challenge* c : challenges()) {
      for (const std::string& hint : verdictHints(*c)) hints.insert(hint);
      if (!c->recap) continue;
      for (const bool repeat : {false, true}) {
        // Each challenge with a recap is checked twice, with the repeat flag off and on. Each time
        // its own points value is used.
        open("result_recap_" + c->id + (repeat ? "_repeat" : ""), [&] {
          ResultDialog::open(&host, Verdict{true, repeat, c->points, false, false, std::nullopt}, c->recap, false, {});
        });
      }
    }
    // Guards the hint list itself. If most programs failed to build or gave the same sentence, the
    // hint checks below would cover little.
    ASSERT_GT(hints.size(), 20u);
    int hintNumber = 0;
    for (const std::string& hint : hints) {
      open("result_hint_" + std::to_string(hintNumber++), [&] {
        ResultDialog::open(&host, Verdict{false, false, 0, false, false, hint}, std::nullopt, false, {});
      });
    }
    open("result_no_hint", [&] {
      ResultDialog::open(&host, Verdict{false, false, 0, false, false, std::nullopt}, std::nullopt, false, {});
    });
    open("experiment", [&] {
      // Static, so the driver outlives the call that opens the dialog. One instance serves both
      // window sizes.
      static mini_python::VirtualClockDriver driver;
      ExperimentDialog::open(&host, std::make_shared<BlockList>(), driver);
    });

    // The notice with the longest text of the workspace.
    Notice* notice = Notice::post(&host, QString::fromStdString(notEnoughGemsNotice(999999)));
    expectFits(notice, "notice", window);
    delete notice;

    // The banners over the work area, in a column as wide as the window.
    QWidget column;
    // A column filling the window. The trailing stretch keeps each banner at its own height at the
    // top, as it would sit over the work area.
    column.resize(window);
    auto* layout = new QVBoxLayout(&column);
    auto* boss = new CountdownBanner(BossInfo{"Guardián del bucle infinito", "🐉", longest(taglines), 120}, true);
    auto* zone = new CountdownBanner(BossInfo{"Zona secreta", "🌀", "El código es inestable — termina antes de que colapse.", 90}, false);
    auto* tutorial = new TutorialBanner;
    auto* intro = new IntroCard(QString::fromStdString(longest(prompts)), "Ver objetivo del reto", false, false);
    for (QWidget* banner : std::initializer_list<QWidget*>{boss, zone, tutorial, intro}) layout->addWidget(banner);
    layout->addStretch();
    column.show();
    // The times are set after the column is shown, so the banners lay out their countdown text at
    // the size they will be checked at.
    boss->setSecondsLeft(119);
    zone->setSecondsLeft(9);
    // Steps 0 through 4, which is five tutorial states. Each one is settled and checked in the
    // same banner.
    for (int step = 0; step <= 4; ++step) {
      tutorial->setStep(step);
      settle();
      expectFits(tutorial, "tutorial_" + std::to_string(step), window);
    }
    expectFits(boss, "countdown_boss", window);
    expectFits(zone, "countdown_secret", window);
    expectFits(intro, "intro_card", window);
  }
}

// The console's header ("ver código" / "ver salida") over a finished run, in the wide layout
// and the narrow one.
TEST_F(Family, TheConsolesHeaderLinkIsWholeInBothLayouts) {
  // The narrow pass is 700 wide rather than 800, which reaches the console's narrow layout.
  const BlockDefPtr print = outputBlock("print({0})", 1);
  for (const QSize window : {QSize(1280, 800), QSize(700, 600)}) {
    AudioManager audio;
    auto driver = std::make_shared<mini_python::VirtualClockDriver>();
    auto screen = freeModeWorkspace({print}, audio, driver, window);
    // A one-line program printing a string, run in free mode. The driver then runs until nothing
    // is left to do, so the run has finished before the header is read.
    screen->state()._appendAtEnd(print);
    screen->state()._fillHole(screen->state().placed()->at(0), 0, "'¡Hola, Zentoria!'");
    screen->state()._runFree();
    driver->runUntilIdle(50'000'000);
    // The first pass expects "ver código". Toggling the terminal then switches the link to "ver
    // salida" for the second pass.
    for (const bool code : {false, true}) {
      screen->redrawNow();
      settle();
      // Looks the link up by its object name, "consoleLink". Its text becomes part of the check's
      // name.
      const QString link = screen->findChild<QPushButton*>("consoleLink")->text();
      EXPECT_EQ(link, code ? "ver salida" : "ver código");
      expectFits(screen->consolePanel(), "console_" + link.toStdString(), window);
      screen->state()._toggleTerminal();
    }
    // The screen is destroyed before flush runs and before the audio manager and driver of this
    // iteration go out of scope.
    screen.reset();
    ShellRoot::flush();
  }
}

// The data view over a run that drew a chart and made a slider, in the console panel of each
// window: the export buttons and the slider's value box are whole inside the panel.
TEST_F(Family, TheDataViewShowsItsButtonsAndSliderValuesWhole) {
  // Two-hole blocks for an assignment and a plot call. They are placed in that order at indices 0
  // and 1.
  const BlockDefPtr assign = outputBlock("{0} = {1}", 2), plot = outputBlock("plot({0}, {1})", 2);
  for (const QSize window : kWindows) {
    AudioManager audio;
    auto driver = std::make_shared<mini_python::VirtualClockDriver>();
    auto screen = freeModeWorkspace({assign, plot}, audio, driver, window);
    ChallengeScreenState& state = screen->state();
    state._appendAtEnd(assign);
    // The program sets tasa_de_crecimiento from a slider and then plots it. That run gives the
    // data view both a chart and a slider value box.
    state._fillHole(state.placed()->at(0), 0, "tasa_de_crecimiento");
    state._fillHole(state.placed()->at(0), 1, "slider('tasa_de_crecimiento', 0, 10, 7.25)");
    state._appendAtEnd(plot);
    state._fillHole(state.placed()->at(1), 0, "'poblacion'");
    state._fillHole(state.placed()->at(1), 1, "tasa_de_crecimiento");
    // The data view is switched on before the run, so the run's output lands in it.
    state._showDataView(true);
    state._runFree();
    driver->runUntilIdle(50'000'000);
    screen->redrawNow();
    settle();
    expectFits(screen->consolePanel(), "data_view", window);
    screen.reset();
    ShellRoot::flush();
  }
}

// The mission card of the challenges with the longest goals (and of those under a boss banner),
// with the console shown and hidden: the whole goal is on the card, nothing scrolls or is cut.
TEST_F(Family, TheMissionCardShowsTheWholeGoal) {
  // Sorts challenges by goal length, longest first, and keeps four. Challenges with a boss are
  // then appended until there are six. A boss challenge already among the four can appear twice.
  std::vector<const Challenge*> longestGoals = challenges();
  std::sort(longestGoals.begin(), longestGoals.end(), [](const Challenge* a, const Challenge* b) {
    return QString::fromStdString(a->prompt).size() > QString::fromStdString(b->prompt).size();
  });
  longestGoals.resize(std::min<std::size_t>(longestGoals.size(), 4));
  for (const Challenge* c : challenges())
    if (c->boss && longestGoals.size() < 6) longestGoals.push_back(c);
  for (const QSize window : kWindows) {
    for (const Challenge* c : longestGoals) {
      ChallengeScreenArgs args;
      // The args copy the challenge and the whole pack, so each screen owns its data.
      args.challenge = *c;
      args.pack = pack;
      args.palette = c->palette;
      args.title = c->title;
      AudioManager audio;
      auto driver = std::make_shared<mini_python::VirtualClockDriver>();
      auto screen = shownWorkspace(args, audio, driver, window);
      for (const bool console : {false, true}) {
        // Toggles only when the state differs. The first pass therefore runs with the console
        // hidden and the second with it shown, whatever the screen started with.
        if (console != screen->state().consoleVisible()) screen->state()._toggleConsole();
        screen->redrawNow();
        settle();
        IntroCard* card = screen->findChild<IntroCard*>();
        ASSERT_NE(card, nullptr);
        const std::string name = "intro_" + c->id + (console ? "_console" : "");
        expectFits(card, name, window);
        // A vertical scroll maximum of 0 means the whole goal fits without scrolling.
        const auto* scroll = card->findChild<QAbstractScrollArea*>("introScroll");
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << name << " at " << sizeName(window);
      }
      screen.reset();
      ShellRoot::flush();
    }
  }
}

// ---- the keyboard in every layer ---------------------------------------------------------------

bool inside(const QWidget* layer, const QWidget* widget) {
  // Null never counts as inside. The layer itself and any of its descendants do.
  return widget && (widget == layer || layer->isAncestorOf(widget));
}

// Gives class name, button text when the widget is a button, and object name. A Cancel button with
// no object name reads "QPushButton 'Cancelar' ''".
std::string describe(const QWidget* widget) {
  if (!widget) return "nothing";
  QString text = widget->metaObject()->className();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text += " '" + button->text() + "'";
  return (text + " '" + widget->objectName() + "'").toStdString();
}

// The newest layer open over `screen`: an overlay that has not answered, or a choice menu.
QWidget* openLayer(QWidget* screen) {
  // Looks only at direct children of `screen`. Overlays count until answered, and choice menus
  // count while visible. If several qualify, the last one in findChildren order wins.
  QWidget* found = nullptr;
  for (QWidget* child : screen->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    auto* overlay = qobject_cast<Overlay*>(child);
    if ((overlay && !overlay->answered()) || (qobject_cast<ChoiceMenu*>(child) && child->isVisible())) found = child;
  }
  return found;
}

// Keys go to whichever widget has the focus, just as a real key press would. ASSERT_NE returns
// early from this void function when nothing has it.
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "nothing has the focus";
  QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

// Opens a layer with `opener` over `screen` and drives it with the keyboard alone; `enter`
// is the key that presses (Return, or the keypad's Enter).
void expectHoldsTheKeyboard(QWidget* screen, const std::string& name, const std::function<void()>& opener,
                            bool keypadEnter) {
  SCOPED_TRACE(name);
  // Buttons that existed before the layer opened. The layer's own buttons are created later, so
  // they are not among the ones watched for stray presses.
  const QList<QAbstractButton*> before = screen->findChildren<QAbstractButton*>();
  opener();
  QApplication::processEvents();
  QWidget* layer = openLayer(screen);
  ASSERT_NE(layer, nullptr);
  int pressedBehind = 0;
  std::vector<QMetaObject::Connection> watching;
  for (QAbstractButton* button : before)
    watching.push_back(QObject::connect(button, &QAbstractButton::pressed, [&pressedBehind] { ++pressedBehind; }));

  // The focus must already be inside the layer the moment it opens, before any key is pressed.
  EXPECT_TRUE(inside(layer, QApplication::focusWidget())) << "opened, the focus is on "
                                                          << describe(QApplication::focusWidget());
  // Presses Tab 25 times and then Shift+Tab 25 times. After every single press the focus must
  // still be inside the layer. The first button the focus lands on is remembered for the Enter
  // check.
  QAbstractButton* reached = nullptr;
  for (const bool forward : {true, false}) {
    for (int i = 0; i < 25; ++i) {
      key(forward ? Qt::Key_Tab : Qt::Key_Backtab);
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(inside(layer, focus)) << (forward ? "Tab " : "Shift+Tab ") << i + 1 << " went to "
                                        << describe(focus);
      if (auto* button = qobject_cast<QAbstractButton*>(focus); button && !reached) reached = button;
    }
  }

  // The remembered button gets the focus again, then Return or the keypad's Enter is sent. The
  // keypad key carries KeypadModifier, as a real keypad press would.
  if (reached) {
    reached->setFocus(Qt::TabFocusReason);
    bool pressed = false;
    const auto connection = QObject::connect(reached, &QAbstractButton::clicked, [&pressed] { pressed = true; });
    key(keypadEnter ? Qt::Key_Enter : Qt::Key_Return, keypadEnter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_TRUE(pressed) << "Enter does not press " << describe(reached);
    QObject::disconnect(connection);
  } else if (auto* menu = qobject_cast<ChoiceMenu*>(layer)) {
    key(Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible()) << "Enter does not answer the menu's row";
  }
  QApplication::processEvents();
  // Counts pressed signals on the buttons from before the layer opened, including any that arrive
  // in the event turn just above.
  EXPECT_EQ(pressedBehind, 0) << "a control behind the layer was pressed";
  for (const auto& connection : watching) QObject::disconnect(connection);
  // Closed from outside, whatever Enter did.
  while (QWidget* left = openLayer(screen)) {
    if (auto* overlay = qobject_cast<Overlay*>(left)) overlay->dismiss();
    else if (auto* menu = qobject_cast<ChoiceMenu*>(left)) menu->dismiss();
  }
  ShellRoot::flush();
}

TEST_F(Family, TheWorkspacesLayersHoldTheKeyboard) {
  const BlockDefPtr print = outputBlock("print({0})", 1);
  AudioManager audio;
  auto driver = std::make_shared<mini_python::VirtualClockDriver>();
  // Only the small window is used. The window must be exposed and active, because focusWidget is
  // only set inside the active window.
  auto screen = freeModeWorkspace({print}, audio, driver, QSize(800, 600));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  // A program that "Limpiar" behind the layers would throw away.
  screen->state()._appendAtEnd(print);
  screen->state()._fillHole(screen->state().placed()->at(0), 0, "'hola'");
  QWidget* host = screen.get();

  const std::vector<std::pair<std::string, std::function<void()>>> layers = {
      {"experiment", [&] { ExperimentDialog::open(host, screen->state().placed(), *driver); }},
      {"value_picker", [&] { pickValue(host, {"1", "2"}, {"contador"}, std::nullopt, [](std::optional<ValuePick>) {}); }},
      {"typing", [&] { typeValue(host, std::string("\"hola\""), [](std::optional<std::string>) {}); }},
      {"choice_menu", [&] { ChoiceMenu::open(host, QRect(40, 40, 60, 20), {"+", "-", "*"}, "-", [](auto) {}); }},
      {"result", [&] { ResultDialog::open(host, Verdict{false, false, 0, false, false, std::nullopt}, std::nullopt, false, {}); }},
      {"duz_guide", [&] { openDuzGuide(host); }},
      {"hint_question", [&] { openHintQuestion(host, "Le cuesta 15 💎.", [](bool) {}); }},
      {"program_name", [&] { openProgramNameDialog(host, "Guardar programa", "mio", [](std::optional<std::string>) {}); }},
      {"share_details", [&] { openShareDetailsDialog(host, [](std::optional<TypedShareDetails>) {}); }},
      {"saved_programs", [&] { BottomSheet::open(host, new SavedProgramsSheet(std::vector<SavedProgramRow>{{"mio", "31/12 23:59"}}), {}); }},
      {"edge_modes", [&] { _showTurtleWorldSheet(host, TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::bounce, {}, {}); }},
      {"reference", [&] { showFunctionReferenceSheet(host, true, {}); }},
  };
  // The assignment inside the call flips the flag before use. The first layer gets the keypad
  // Enter, the second Return, and so on.
  bool keypad = false;
  for (const auto& [name, opener] : layers) {
    expectHoldsTheKeyboard(host, name, opener, keypad = !keypad);
    ASSERT_EQ(screen->state().placed()->size(), 1u) << name << ": the program behind changed";
  }
}

TEST_F(Family, TheHomeShopAndProfileLayersHoldTheKeyboard) {
  // Tour marked seen, 100000 XP awarded, and nine keys earned under distinct ids, which gives the
  // home enough state to open these dialogs.
  ShellRoot shell;
  shell.root->resize(800, 600);
  shell.root->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.root.get()));
  shell.root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(shell.root.get()));
  OnboardingKeeper::markTourSeen();
  ExperienceKeeper::awardForChallenge(100000);
  for (int i = 0; i < 9; ++i) KeyKeeper::earnKey("hold_key_" + std::to_string(i));

  auto* home = new HomeScreen(*shell.root);
  shell.stack().push(home);
  QApplication::processEvents();
  // The home must have loaded its pack, since the locked-level opener reads the last challenge of
  // its last world.
  ASSERT_TRUE(home->pack().has_value());
  // Builds one dialog action from each label and opens a modal dialog over the home with the given
  // title and text.
  const auto rulesDialog = [&](const std::string& title, const std::string& text,
                               const std::vector<std::string>& labels) {
    std::vector<DialogAction> actions;
    for (const std::string& label : labels) actions.push_back({QString::fromStdString(label)});
    ModalDialog::open(home, QString::fromStdString(title), QString::fromStdString(text), actions, {});
  };
  const home::ChestDialog locked = home::lockedChestDialog(12);
  const home::MasterChestDialog master = home::masterChestDialog(5, 12);
  const std::vector<std::pair<std::string, std::function<void()>>> onHome = {
      {"locked_level", [&] { home->_showLockedDialog(home->pack()->worlds.back().challenges.back(), false); }},
      {"forge", [&] { home->_confirmForgeMasterKey(); }},
      {"more_menu", [&] { home->_showMoreSheet(); }},
      {"locked_chest", [&] { rulesDialog(locked.title, locked.text, locked.actions); }},
      {"master_chest", [&] { rulesDialog(master.title, master.text, master.actions); }},
      {"secret_levels", [&] { SecretLevelsDialog::open(home, {"Uno", "Dos"}, {}); }},
  };
  // The flag is not reset between the home, shop and profile lists, so the Return and keypad
  // alternation continues across all three.
  bool keypad = false;
  for (const auto& [name, opener] : onHome) {
    expectHoldsTheKeyboard(home, name, opener, keypad = !keypad);
    // If a layer or a stray key press opened another screen, the home would no longer be on top of
    // the stack.
    ASSERT_EQ(shell.stack().top(), home) << name << ": the home was left";
  }

  auto* shop = new ShopScreen(*shell.root);
  shell.stack().push(shop);
  QApplication::processEvents();
  const std::vector<std::pair<std::string, std::function<void()>>> onShop = {
      {"buy_gems", [&] { shop->_confirmGemPurchase(shop::gemPacks().front()); }},
      {"buy_keys", [&] { shop->_confirmKeyPurchase(shop::keyPacks().front()); }},
      {"unlock_list", [&] { shop->_pickLevelToUnlock(); }},
  };
  for (const auto& [name, opener] : onShop) {
    expectHoldsTheKeyboard(shop, name, opener, keypad = !keypad);
    ASSERT_EQ(shell.stack().top(), shop) << name << ": the shop was left";
  }
  // The shop is popped before the profile is pushed, so openLayer only ever looks at the screen on
  // top.
  shell.stack().pop();
  QApplication::processEvents();

  auto* profile = new ProfileScreen(*shell.root);
  shell.stack().push(profile);
  QApplication::processEvents();
  const std::vector<std::pair<std::string, std::function<void()>>> onProfile = {
      {"name", [&] { profile->_editName("Ana"); }},
      {"avatars", [&] { profile->_pickAvatar(); }},
      {"sign_out", [&] { profile->_confirmSignOut(); }},
  };
  for (const auto& [name, opener] : onProfile) {
    expectHoldsTheKeyboard(profile, name, opener, keypad = !keypad);
    ASSERT_EQ(shell.stack().top(), profile) << name << ": the profile was left";
  }
}

// ---- the home, the shop and the profile -------------------------------------------------------

using ScreensFamily = Family;

TEST_F(ScreensFamily, TheHomeShopAndProfileDialogsAndSheetsShowAllTheyHold) {
  // The world with the most secret challenge ids. Ties keep the earlier world, starting from the
  // first.
  const World* mostSecrets = &pack.worlds.front();
  for (const World& w : pack.worlds)
    if (w.secretChallengeIds.size() > mostSecrets->secretChallengeIds.size()) mostSecrets = &w;

  for (const QSize window : kWindows) {
    ShellRoot shell;
    shell.root->resize(window);
    shell.root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.root.get()));
    OnboardingKeeper::markTourSeen();  // the home would open the tour over everything
    ExperienceKeeper::awardForChallenge(100000);
    // The key ids use their own prefix and are earned again in each window pass.
    for (int i = 0; i < 9; ++i) KeyKeeper::earnKey("fit_key_" + std::to_string(i));

    auto* home = new HomeScreen(*shell.root);
    shell.stack().push(home);
    settle();
    ASSERT_TRUE(home->pack().has_value());
    const auto onHome = [&](const std::string& name, const std::function<void()>& opener) {
      opener();
      expectFits(openOverlay(home), name, window);
    };
    const auto rulesDialog = [&](const std::string& title, const std::string& text,
                                 const std::vector<std::string>& labels) {
      std::vector<DialogAction> actions;
      for (const std::string& label : labels) actions.push_back({QString::fromStdString(label)});
      ModalDialog::open(home, QString::fromStdString(title), QString::fromStdString(text), actions, {});
    };
    // The last challenge of the last world is the one shown as locked.
    onHome("locked_level", [&] { home->_showLockedDialog(home->pack()->worlds.back().challenges.back(), false); });
    onHome("forge", [&] { home->_confirmForgeMasterKey(); });
    onHome("update", [&] {
      home->showUpdatePrompt(UpdateInfo{"10.20.30", "https://example.org/descargas",
                                        "Nuevos retos en el mundo siete, tortugas más rápidas y arreglos en el "
                                        "panel de datos para que los gráficos se vean mejor."});
    });
    onHome("more_menu", [&] { home->_showMoreSheet(); });
    const home::ChestDialog locked = home::lockedChestDialog(12);
    onHome("locked_chest", [&] { rulesDialog(locked.title, locked.text, locked.actions); });
    const home::ChestDialog open = home::unlockedChestDialog(3, 12, 12);
    onHome("open_chest", [&] { rulesDialog(open.title, open.text, open.actions); });
    const home::ChestDialog empty = home::unlockedChestDialog(3, 0, 0);
    onHome("empty_chest", [&] { rulesDialog(empty.title, empty.text, empty.actions); });
    onHome("chest_opened", [&] { rulesDialog(home::kChestOpenedTitle, home::chestOpenedText(9999), {home::kChestOpenedAction}); });
    const home::MasterChestDialog master = home::masterChestDialog(5, 12);
    onHome("master_chest", [&] { rulesDialog(master.title, master.text, master.actions); });
    // Titles follow the world's challenge order, and only challenges whose id is among the world's
    // secret ids are included.
    onHome("secret_levels", [&] {
      std::vector<QString> titles;
      for (const Challenge& c : mostSecrets->challenges)
        if (std::find(mostSecrets->secretChallengeIds.begin(), mostSecrets->secretChallengeIds.end(), c.id) !=
            mostSecrets->secretChallengeIds.end())
          titles.push_back(QString::fromStdString(c.title));
      SecretLevelsDialog::open(home, titles, {});
    });

    auto* shop = new ShopScreen(*shell.root);
    shell.stack().push(shop);
    settle();
    const auto onShop = [&](const std::string& name, const std::function<void()>& opener) {
      opener();
      expectFits(openOverlay(shop), name, window);
    };
    // Here the last gem and key packs are used. The keyboard test uses the first ones.
    onShop("buy_gems", [&] { shop->_confirmGemPurchase(shop::gemPacks().back()); });
    onShop("buy_keys", [&] { shop->_confirmKeyPurchase(shop::keyPacks().back()); });
    onShop("big_chest", [&] { shop->_buyBigGemChest(); });
    onShop("unlock_list", [&] { shop->_pickLevelToUnlock(); });
    // The shop is popped before the profile is pushed, so openOverlay(profile) only finds the
    // profile's own dialogs.
    shell.stack().pop();
    settle();

    auto* profile = new ProfileScreen(*shell.root);
    shell.stack().push(profile);
    settle();
    const auto onProfile = [&](const std::string& name, const std::function<void()>& opener) {
      opener();
      expectFits(openOverlay(profile), name, window);
    };
    // A long player name, so the edit dialog is checked with it already filled in.
    onProfile("name", [&] { profile->_editName("Jugadora del Zentoria 24"); });
    onProfile("avatars", [&] { profile->_pickAvatar(); });
    onProfile("sign_out", [&] { profile->_confirmSignOut(); });
    onProfile("delete_account", [&] { profile->_confirmDeleteAccount(); });
    // The account is deleted directly, and the notice it posts is looked up among the profile's
    // children. If none is found, expectFits fails for "delete_notice".
    profile->_deleteAccount();
    expectFits(profile->findChild<Notice*>(), "delete_notice", window);
  }
}

}  // namespace
}  // namespace trevalin::testing
