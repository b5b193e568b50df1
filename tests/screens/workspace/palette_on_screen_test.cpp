// The palette as the workspace screen shows it, pressed with the pointer: the header's buttons
// in each mode, what the terminal, turtle and data buttons do to the console panel, and the
// groups that follow the turtle view. With TREVALIN_SHOT_DIR set, the palette of a challenge and
// of free mode are also written there as PNGs (QT_SCALE_FACTOR=2 for two pixels per unit).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "app/screens/workspace/challenge_screen.h"
#include "app/services/service_ports.h"
#include "app/widgets/program/block_palette.h"
#include "tests/screens/shell_fixture.h"
#include "tests/workspace/workspace_fixture.h"
#include "widgets/shots.h"

namespace trevalin::testing {
namespace {

void shot(QWidget* widget, const char* name) { saveShotIfAsked(widget, name); }

struct PaletteScreen {
  explicit PaletteScreen(ChallengeScreenArgs args) {
    ServicePorts ports;
    ports.assets = std::make_shared<SourceAssetBundle>();  // the turtle button's picture
    Services::install(ports);
    screen = std::make_unique<ChallengeScreen>(std::move(args), audio, ChallengeScreenClocks{driver, nullptr}, [] {});
    screen->resize(900, 700);
    screen->show();
    redraw();
  }
  ~PaletteScreen() {
    screen.reset();
    ShellRoot::flush();
    Services::install({});
  }
  BlockPalette& palette() { return *screen->blockPalette(); }
  // The header's tooltips, left to right as drawn.
  QStringList tooltips() {
    std::vector<QToolButton*> shown;
    for (int id = 0; id <= static_cast<int>(HeaderButtonId::canvasImage); ++id)
      if (QToolButton* b = palette().headerButton(static_cast<HeaderButtonId>(id)); b && b->isVisible()) shown.push_back(b);
    std::sort(shown.begin(), shown.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    QStringList out;
    for (QToolButton* b : shown) out << b->toolTip();
    return out;
  }
  // Presses the header button `id` and lets the screen redraw.
  void press(HeaderButtonId id) {
    QToolButton* button = palette().headerButton(id);
    ASSERT_NE(button, nullptr) << static_cast<int>(id);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    redraw();
  }
  // New buttons and chips show on the next turn of the event loop.
  void redraw() {
    screen->redrawNow();
    QApplication::processEvents();
  }
  QColor iconColor(HeaderButtonId id) { return palette().headerButton(id)->property("iconColor").value<QColor>(); }

  std::shared_ptr<fakes::FakeAudioPlayerFactory> players = std::make_shared<fakes::FakeAudioPlayerFactory>();
  AudioManager audio{AudioPorts{players, nullptr, nullptr}};
  std::shared_ptr<mini_python::VirtualClockDriver> driver = std::make_shared<mini_python::VirtualClockDriver>();
  std::unique_ptr<ChallengeScreen> screen;
};

ChallengeScreenArgs challengeWith(std::vector<BlockDefPtr> palette, bool secret = false) {
  ChallengeScreenArgs args;
  Challenge c;
  c.id = "c";
  c.title = "Reto";
  c.palette = palette;
  args.challenge = c;
  args.palette = std::move(palette);
  args.title = c.title;
  args.isSecretLevel = secret;
  return args;
}

BlockDefPtr printDef() { return def("print({0})", 1, false, "salida"); }
BlockDefPtr forwardDef() { return def("{0}.forward({1})", 2, false, "tortuga"); }

TEST(PaletteOnScreen, AChallengeShowsTheTerminalAndTheBookOnlyAndTheTerminalButtonTogglesTheConsole) {
  PaletteScreen f(challengeWith({printDef(), def("if {0}:", 1, true, "control")}));
  EXPECT_EQ(f.tooltips(), (QStringList{"Mostrar terminal", "Funciones disponibles"}));
  EXPECT_EQ(f.palette().groupLabels(), (QStringList{"Salida", "Control"}));
  EXPECT_TRUE(f.palette().stripCaptions().isEmpty());
  shot(&f.palette(), "palette_challenge");

  f.press(HeaderButtonId::terminal);
  EXPECT_TRUE(f.screen->state().consoleVisible());
  EXPECT_TRUE(f.screen->consolePanel()->isVisible());
  EXPECT_EQ(f.tooltips().front(), "Ocultar terminal");
  EXPECT_EQ(f.iconColor(HeaderButtonId::terminal), QColor(0xFF306998));
  f.press(HeaderButtonId::terminal);
  EXPECT_FALSE(f.screen->consolePanel()->isVisible());
  EXPECT_EQ(f.tooltips().front(), "Mostrar terminal");
}

TEST(PaletteOnScreen, FreeModeTogglesTheTurtleAndTheDataViewsOneAtATime) {
  ChallengeScreenArgs args;
  args.palette = {printDef(), forwardDef()};
  args.title = "Modo libre";
  PaletteScreen f(std::move(args));
  EXPECT_EQ(f.tooltips(), (QStringList{"Mostrar terminal", "Guardar programa", "Abrir programa guardado",
                                       "Ver mundo de la tortuga", "Ver panel de datos", "Funciones disponibles"}));
  EXPECT_EQ(f.palette().groupLabels(), QStringList{"Salida"});  // no turtle blocks while the view is off
  EXPECT_EQ(f.palette().stripCaptions().size(), 5);
  shot(&f.palette(), "palette_free_mode_screen");

  // The turtle view shows the console on the canvas, the turtle group with its queries, and the
  // canvas buttons.
  f.press(HeaderButtonId::turtle);
  ChallengeScreenState& s = f.screen->state();
  EXPECT_TRUE(s.turtleView());
  EXPECT_TRUE(s.consoleVisible());
  EXPECT_EQ(s._consoleView(), ConsoleView::turtle);
  EXPECT_EQ(f.tooltips(), (QStringList{"Ocultar terminal", "Guardar programa", "Abrir programa guardado",
                                       "Ver código/terminal", "Ver panel de datos", "Funciones disponibles",
                                       "Configurar el lienzo", "Guardar imagen del lienzo"}));
  EXPECT_EQ(f.palette().groupLabels(), (QStringList{"Salida", "Tortuga"}));
  EXPECT_GT(f.palette().reporterChips().size(), 0);
  shot(&f.palette(), "palette_free_mode_turtle");

  // The data view takes the turtle's place.
  f.press(HeaderButtonId::data);
  EXPECT_FALSE(s.turtleView());
  EXPECT_TRUE(s.dataView());
  EXPECT_EQ(s._consoleView(), ConsoleView::data);
  EXPECT_EQ(f.iconColor(HeaderButtonId::data), QColor(0xFF7CB342));
  EXPECT_EQ(f.palette().headerButton(HeaderButtonId::canvasSettings), nullptr);
  EXPECT_EQ(f.palette().groupLabels(), QStringList{"Salida"});

  // Switching it off changes nothing else: the console stays.
  f.press(HeaderButtonId::data);
  EXPECT_FALSE(s.dataView());
  EXPECT_TRUE(s.consoleVisible());
  EXPECT_EQ(s._consoleView(), ConsoleView::code);
}

TEST(PaletteOnScreen, ATurtleChallengeOffersTheViewsAndASecretLevelDrawsItsIconsLight) {
  PaletteScreen turtle(challengeWith({printDef(), forwardDef()}));
  // It opens on the turtle view (the terminal button follows the console, whichever way it opens).
  EXPECT_EQ(turtle.tooltips().mid(1), (QStringList{"Ver código/terminal", "Ver panel de datos", "Funciones disponibles",
                                                   "Configurar el lienzo", "Guardar imagen del lienzo"}));
  EXPECT_EQ(turtle.palette().groupLabels(), (QStringList{"Salida", "Tortuga"}));
  EXPECT_TRUE(turtle.palette().reporterChips().isEmpty());  // the turtle queries are free mode's
  // Back on the code, the challenge's turtle blocks stay in reach.
  turtle.press(HeaderButtonId::turtle);
  EXPECT_FALSE(turtle.screen->state().turtleView());
  EXPECT_EQ(turtle.palette().groupLabels(), (QStringList{"Salida", "Tortuga"}));

  PaletteScreen secret(challengeWith({printDef()}, true));
  EXPECT_EQ(secret.iconColor(HeaderButtonId::book), QColor(255, 255, 255, 178));
  secret.press(HeaderButtonId::terminal);
  EXPECT_EQ(secret.iconColor(HeaderButtonId::terminal), QColor(0xFF00E5FF));
}

}  // namespace
}  // namespace trevalin::testing
