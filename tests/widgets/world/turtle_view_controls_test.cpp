/*
 * Tests the turtle view's keyboard, pointer and focus handling, the speed slider row, the
 * edge-mode sheet, and saving the canvas as an image. The view writes keys and pointer positions
 * into the InputState of the RunWorld it draws. The speed row and the sheet report changes through
 * signals or callbacks. The workspace-bound tests check that a change made during a run only takes
 * effect on the next run. The export tests swap in fake file dialogs and a fake clock through
 * Services::install and restore empty ports afterwards.
 */
#include "workspace/workspace_fixture.h"
// (the rest after it)
#include "app/widgets/world/turtle_view_controls.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/workspace/challenge_screen_state.h"
#include "app/services/service_ports.h"
#include "app/widgets/overlays.h"
#include "fakes/fake_host_ports.h"
#include "fakes/fake_scheduler.h"

namespace trevalin {
namespace {

// ---- key names ----------------------------------------------------------------------------

TEST(TurtleKeyNames, NameTheTableKeysAndOtherwiseTheLowerCaseCharacter) {
  // Each case pairs a Qt key code and its event text with the expected name; nullopt means the key
  // gets no name at all.
  const struct {
    int key;
    QString text;
    std::optional<std::u16string> name;
  } cases[] = {
      {Qt::Key_Up, "", u"arriba"},
      {Qt::Key_Down, "", u"abajo"},
      {Qt::Key_Left, "", u"izquierda"},
      {Qt::Key_Right, "", u"derecha"},
      {Qt::Key_Space, " ", u"espacio"},
      {Qt::Key_Return, "\r", u"enter"},
      {Qt::Key_Enter, "\r", u"enter"},  // the numeric keypad's
      {Qt::Key_Escape, "\x1b", u"escape"},
      {Qt::Key_A, "a", u"a"},
      {Qt::Key_A, "A", u"a"},  // Shift+A
      {Qt::Key_Ntilde, QString::fromUtf8("Ñ"), u"ñ"},
      {Qt::Key_1, "1", u"1"},
      {Qt::Key_F1, "", std::nullopt},       // no character
      {Qt::Key_Shift, "", std::nullopt},
      {Qt::Key_Backspace, "\b", std::nullopt},  // a control character is no name
      {Qt::Key_C, "\x03", std::nullopt},        // Ctrl+C
  };
  // The failure message prints the key code and text, because several rows share a key code (Key_A
  // appears twice).
  for (const auto& c : cases)
    EXPECT_EQ(_turtleKeyNameFor(c.key, c.text), c.name) << c.key << " " << c.text.toStdString();
}

// Builds an off-screen 400x200 TurtleView over a fresh RunWorld, so each test starts with an empty
// InputState.
class TurtleViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Off-screen showing lets the view get a real size and layout without opening a window.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(400, 200);
    // The view must be shown before the pointer test can rely on the canvas being 400x200.
    view.show();
  }
  // Sends a key event; answers whether the view handled it.
  bool key(QEvent::Type type, int k, const QString& text, bool repeat = false, quint32 scanCode = 0) {
    // Passes an explicit scan code so a press and a release can be matched even when their key
    // codes differ.
    QKeyEvent event(type, k, Qt::NoModifier, scanCode, 0, 0, text, repeat);
    // The event starts as not accepted, so isAccepted() afterwards reports only what the view
    // decided.
    event.setAccepted(false);
    QCoreApplication::sendEvent(&view, &event);
    return event.isAccepted();
  }
  void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // The button that caused the event is always the left one; `buttons` gives the set still held
    // afterwards, which is NoButton on release.
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
  }
  // Returns the same InputState the view writes into, held by the shared world.
  InputState& input() { return world->input; }

  // The members are declared in this order so that the world and the focus node exist before the
  // view that takes them is built.
  mini_python::RunWorldPtr world = std::make_shared<mini_python::RunWorld>();
  FocusNode focus{"lienzo de tortuga"};
  // The canvas gets no second argument and no fixed height, so it fills the 400x200 view.
  TurtleView view{world, nullptr, std::nullopt, &focus};
};

TEST_F(TurtleViewFixture, TheCanvasIsNamedForAssistiveTools) { EXPECT_EQ(view.accessibleName(), "lienzo de tortuga"); }

// A first press both holds the key and latches one "just pressed" report, which takeJustPressed
// consumes.
TEST_F(TurtleViewFixture, AHeldArrowIsReportedUntilItsRelease) {
  EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Right, ""));
  EXPECT_TRUE(input().isKeyPressed(u"derecha"));
  EXPECT_TRUE(input().takeJustPressed(u"derecha"));
  // Repeats while held change nothing: no new press to report.
  EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Right, "", true));
  EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Right, "", true));
  // An auto-repeat release and press, both flagged as repeats, keep the key held and raise no new
  // just-pressed report.
  EXPECT_TRUE(input().isKeyPressed(u"derecha"));
  EXPECT_FALSE(input().takeJustPressed(u"derecha"));
  EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Right, ""));
  EXPECT_FALSE(input().isKeyPressed(u"derecha"));
}

TEST_F(TurtleViewFixture, AReleaseRemovesTheNameItsPressAdded) {
  // Shift+1 goes down as "!"; Shift is let go first, so the key comes up as "1".
  key(QEvent::KeyPress, Qt::Key_Exclam, "!", false, 10);
  // Both events carry scan code 10, which is how the release finds the "!" name its press added,
  // even though its own text reads "1".
  EXPECT_TRUE(input().isKeyPressed(u"!"));
  // If the release were matched by its text alone, "!" would stay held forever.
  key(QEvent::KeyRelease, Qt::Key_1, "1", false, 10);
  EXPECT_TRUE(input().pressedKeys.empty());
}

// The view copies its focus state into the FocusNode and clears held keys on focus out.
TEST_F(TurtleViewFixture, LosingTheFocusForgetsEveryHeldKey) {
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&view, &in);
  EXPECT_TRUE(focus.hasFocus);
  key(QEvent::KeyPress, Qt::Key_Right, "");
  key(QEvent::KeyPress, Qt::Key_A, "a");
  EXPECT_EQ(input().pressedKeys.size(), 2u);
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&view, &out);
  // Focus out empties pressedKeys but leaves justPressedKeys alone.
  EXPECT_TRUE(input().pressedKeys.empty());
  EXPECT_FALSE(focus.hasFocus);
  // What was pressed stays to be reported once.
  EXPECT_TRUE(input().takeJustPressed(u"a"));
}

// Returning false leaves the event for the enclosing screen to handle, and no state is recorded
// for the key.
TEST_F(TurtleViewFixture, AKeyWithoutANameIsLeftToTheScreen) {
  EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_F1, ""));
  EXPECT_FALSE(key(QEvent::KeyRelease, Qt::Key_F1, ""));
  EXPECT_TRUE(input().pressedKeys.empty());
  EXPECT_TRUE(input().justPressedKeys.empty());
}

// At 400x200 the scale is 200/320 = 0.625 and the origin sits at (200, 100).
TEST_F(TurtleViewFixture, PointerEventsLandInWorldUnitsWithTheCanvasMapping) {
  ASSERT_EQ(view.canvas()->size(), QSize(400, 200));
  // The canvas centre (200, 100) maps to world (0, 0).
  mouse(QEvent::MouseButtonPress, {200, 100}, Qt::LeftButton);
  EXPECT_EQ(input().mouseX, 0);
  EXPECT_EQ(input().mouseY, 0);
  EXPECT_TRUE(input().mouseDown);
  EXPECT_TRUE(input().mouseClicked);

  ASSERT_TRUE(input().takeClicked());
  // Corner (0, 0) gives ((0-200)/0.625, (100-0)/0.625) = (-320, 160); a point outside the 320-unit
  // square is still reported.
  mouse(QEvent::MouseMove, {0, 0}, Qt::LeftButton);  // a drag to the corner, off the square
  EXPECT_EQ(input().mouseX, -320);
  EXPECT_EQ(input().mouseY, 160);
  EXPECT_TRUE(input().mouseDown);
  EXPECT_FALSE(input().mouseClicked);  // a move is no click

  // (300, 50) gives (100/0.625, 50/0.625) = (160, 80).
  mouse(QEvent::MouseButtonPress, {300, 50}, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {300, 50}, Qt::NoButton);
  EXPECT_FALSE(input().mouseDown);
  // The click stays set after the release; only takeClicked clears it.
  EXPECT_TRUE(input().mouseClicked);  // latched until the program reads it
  EXPECT_EQ(input().mouseX, 160);
  EXPECT_EQ(input().mouseY, 80);
}

// A zero-size transform is not valid, so the pointer is ignored and the earlier position (5, 6)
// stays.
TEST(TurtlePointer, IsIgnoredOnACanvasThatHasNoAreaYet) {
  InputState input;
  input.pointerAt(5, 6, false, false);
  // The call returns false and changes nothing, even though both flags are true.
  EXPECT_FALSE(_handleTurtlePointer(input, WorldTransform(0, 0), {10, 10}, true, true));
  EXPECT_EQ(input.mouseX, 5);
  EXPECT_FALSE(input.mouseDown);
  EXPECT_FALSE(input.mouseClicked);
  // On a 320x320 transform the scale is 1 and the origin is (160, 160), so canvas (320, 0) becomes
  // world (160, 160); with these flags mouseDown is set and no click is latched.
  EXPECT_TRUE(_handleTurtlePointer(input, WorldTransform(320, 320), {320, 0}, false, true));
  EXPECT_EQ(input.mouseX, 160);
  EXPECT_EQ(input.mouseY, 160);
  EXPECT_TRUE(input.mouseDown);
  EXPECT_FALSE(input.mouseClicked);
}

// ---- speed row ----------------------------------------------------------------------------

TEST(TurtleSpeed, TheSliderIsSixHundredLessTheDelay) {
  // The slider value is 600 minus the delay in milliseconds, clamped to 0..600, so a delay of 60
  // gives 540.
  EXPECT_EQ(TurtleSpeedRow::sliderValueForDelay(60), 540);
  EXPECT_EQ(TurtleSpeedRow::sliderValueForDelay(0), 600);
  EXPECT_EQ(TurtleSpeedRow::sliderValueForDelay(600), 0);
  EXPECT_EQ(TurtleSpeedRow::sliderValueForDelay(5000), 0);  // clamped to the slider
  EXPECT_EQ(TurtleSpeedRow::delayForSliderValue(600), 0);
  // The reverse mapping is not rounded: 600 - 412.5 = 187.5.
  EXPECT_EQ(TurtleSpeedRow::delayForSliderValue(412.5), 187.5);  // no steps
}

// A press jumps the slider to the pressed point and emits delayChanged only when the value
// actually changes.
TEST(TurtleSpeed, DraggingTheSliderReportsTheNewDelay) {
  TurtleSpeedRow row(60);
  row.setAttribute(Qt::WA_DontShowOnScreen);
  row.resize(326, TurtleSpeedRow::kHeight);
  row.show();
  EXPECT_EQ(row.height(), 22);
  EXPECT_EQ(row.sliderValue(), 540);
  std::vector<double> spy;
  QObject::connect(&row, &TurtleSpeedRow::delayChanged, [&](double delay) { spy.push_back(delay); });
  // The y coordinate 11 is half of the row's 22-pixel height.
  const QRectF track = row.trackRect();
  auto press = [&](double x) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 11), row.mapToGlobal(QPointF(x, 11)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &e);
  };
  press(track.right() + 20);  // past the right end: the fastest
  press(track.left());        // the slowest
  // A quarter of the way along the track gives slider 150, so the delay is 600 - 150 = 450.
  press(track.left() + track.width() / 4);
  press(track.left() + track.width() / 4);  // no move, no report
  ASSERT_EQ(spy.size(), 3u);
  EXPECT_EQ(spy[0], 0);
  EXPECT_EQ(spy[1], 600);
  EXPECT_NEAR(spy[2], 450, 1e-9);
  EXPECT_NEAR(row.delayMs(), 450, 1e-9);
}

// Each arrow key moves the slider by 30, a twentieth of 600; Right and Up make the turtle faster.
TEST(TurtleSpeed, TheArrowKeysMoveTheSliderByATwentiethOnceTabReachesIt) {
  TurtleSpeedRow row(60);
  row.setAttribute(Qt::WA_DontShowOnScreen);
  row.resize(326, TurtleSpeedRow::kHeight);
  row.show();
  // Tab reaches it; a press leaves the keys where they were (the canvas's, in the turtle view).
  EXPECT_EQ(row.focusPolicy(), Qt::TabFocus);
  std::vector<double> spy;
  QObject::connect(&row, &TurtleSpeedRow::delayChanged, [&](double delay) { spy.push_back(delay); });
  // Right: 540→570 (delay 30). Up: 600 (delay 0). Up again: clamped, no signal. Left: 570 (30).
  // Down: 540 (60).
  QTest::keyClick(&row, Qt::Key_Right);  // 540 → 570: faster
  QTest::keyClick(&row, Qt::Key_Up);     // 600
  QTest::keyClick(&row, Qt::Key_Up);     // at the right end: no report
  QTest::keyClick(&row, Qt::Key_Left);
  QTest::keyClick(&row, Qt::Key_Down);
  EXPECT_EQ(spy, (std::vector<double>{30, 0, 30, 60}));
}

// ---- edge-mode sheet ----------------------------------------------------------------------

TEST(TurtleWorldSheetTest, ShowsEachAxissChoiceWithItsDescriptionAndReportsIt) {
  // Both axes start on the free mode, so each axis has its free chip checked.
  TurtleWorldSheet sheet(TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::free);
  // The sheet shows one chip per choice for each axis, and choice 1 is the one labelled
  // "Infinito".
  ASSERT_EQ(edgeModeChoices().size(), 4u);
  EXPECT_STREQ(edgeModeChoices()[1].label, "Infinito");
  EXPECT_TRUE(sheet.chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::free)->isChecked());
  EXPECT_EQ(sheet.description(EdgeAxis::vertical).toStdString(),
            "la tortuga puede salirse del lienzo (comportamiento de siempre)");

  std::vector<std::pair<EdgeAxis, TurtleWorldEdgeMode>> chosen;
  QObject::connect(&sheet, &TurtleWorldSheet::modeChosen,
                   [&](EdgeAxis axis, TurtleWorldEdgeMode mode) { chosen.emplace_back(axis, mode); });
  // Clicking a chip emits modeChosen for that axis, checks that chip, unchecks the axis's other
  // chips and updates the description.
  sheet.chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::bounce)->click();
  sheet.chip(EdgeAxis::vertical, TurtleWorldEdgeMode::wall)->click();
  const std::vector<std::pair<EdgeAxis, TurtleWorldEdgeMode>> expected = {
      {EdgeAxis::horizontal, TurtleWorldEdgeMode::bounce}, {EdgeAxis::vertical, TurtleWorldEdgeMode::wall}};
  EXPECT_EQ(chosen, expected);

  EXPECT_EQ(sheet.mode(EdgeAxis::horizontal), TurtleWorldEdgeMode::bounce);
  EXPECT_EQ(sheet.mode(EdgeAxis::vertical), TurtleWorldEdgeMode::wall);
  for (const EdgeModeChoice& c : edgeModeChoices()) {
    // Only the chosen chip in each row may be checked, on each axis separately.
    EXPECT_EQ(sheet.chip(EdgeAxis::horizontal, c.mode)->isChecked(), c.mode == TurtleWorldEdgeMode::bounce) << c.label;
    EXPECT_EQ(sheet.chip(EdgeAxis::vertical, c.mode)->isChecked(), c.mode == TurtleWorldEdgeMode::wall) << c.label;
  }
  EXPECT_EQ(sheet.description(EdgeAxis::horizontal).toStdString(), "rebota como una pelota, sin cruzar el borde");
  EXPECT_EQ(sheet.description(EdgeAxis::vertical).toStdString(), "se queda pegada al borde, sin cruzarlo");
}

// The chips of one axis flow left to right and wrap onto a new line when the width runs out.
TEST(TurtleWorldSheetTest, ChipsWrapOntoANewLineWhenTheSheetIsNarrow) {
  TurtleWorldSheet sheet(TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::free);
  sheet.setAttribute(Qt::WA_DontShowOnScreen);
  sheet.show();
  auto* first = sheet.chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::free);
  auto* last = sheet.chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::wall);
  // Uses the sheet's own height for the 700-pixel width when it reports one, and 400 otherwise.
  sheet.resize(700, sheet.heightForWidth(700) > 0 ? sheet.heightForWidth(700) : 400);
  // Processing events lets the layout place the chips before their positions are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(first->y(), last->y());
  EXPECT_GT(last->x(), first->x());
  sheet.resize(200, 600);
  QCoreApplication::processEvents();
  EXPECT_GT(last->y(), first->y());
  EXPECT_LE(last->geometry().right(), 200);
  // At a width of 200 the wrapped chip stays inside the sheet and sits at least 8 pixels below the
  // first line.
  EXPECT_GE(last->geometry().top(), first->geometry().bottom() + 8);
}

// ---- bound to the workspace state --------------------------------------------------------

using testing::block;
using testing::WorkspaceFixture;

// Sends one left-button press at a point given in the widget's own coordinates.
void pressAt(QWidget& widget, QPointF at) {
  QMouseEvent e(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &e);
}

// Four blocks: a Turtle is created, turns right 90, then moves forward 100 twice, so three steps
// each wait the step delay.
TEST(TurtleViewOnTheState, TheSpeedAndTheEdgesTakeEffectFromTheNextRun) {
  WorkspaceFixture w;
  auto& s = *w.state;
  // Three turtle moves or turns: three step delays.
  for (auto& b : {block("{0} = Turtle()", {"t"}), block("{0}.{1}({2})", {"t", "right", "90"}),
                  block("{0}.{1}({2})", {"t", "forward", "100"}), block("{0}.{1}({2})", {"t", "forward", "100"})})
    s.placed()->push_back(b);

  QWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  host.resize(600, 500);
  host.show();
  std::unique_ptr<TurtleSpeedRow> row(
      _turtleSpeedRow(s.session().stepDelayMs(), [&](double delayMs) { s._setStepDelayMs(delayMs); }));
  row->resize(326, TurtleSpeedRow::kHeight);
  EXPECT_EQ(row->sliderValue(), 540);  // the start value 60 ms
  int sheetsClosed = 0;
  // The sheet reports the horizontal axis as true for _setEdgeMode; the last callback counts how
  // often the sheet closes.
  _showTurtleWorldSheet(
      &host, s.session().edgeModeX(), s.session().edgeModeY(),
      [&](EdgeAxis axis, TurtleWorldEdgeMode mode) { s._setEdgeMode(axis == EdgeAxis::horizontal, mode); },
      [&] { ++sheetsClosed; });
  // The sheet is opened as a BottomSheet child of the host, and the TurtleWorldSheet is its
  // content.
  auto* sheet = host.findChild<BottomSheet*>();
  ASSERT_NE(sheet, nullptr);
  auto* modes = qobject_cast<TurtleWorldSheet*>(sheet->content());
  ASSERT_NE(modes, nullptr);
  EXPECT_TRUE(modes->chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::free)->isChecked());

  // The first run starts with 60 ms and free edges; the controls change while it runs.
  s._runFree();
  // Changing the speed and changing the edge mode should each cause one redraw.
  const int redrawsBefore = w.redraws;
  // A press at the right end of the track sets slider 600, which is a delay of 0.
  pressAt(*row, QPointF(row->trackRect().right(), 11));
  modes->chip(EdgeAxis::horizontal, TurtleWorldEdgeMode::wall)->click();
  EXPECT_EQ(s.session().stepDelayMs(), 0);
  EXPECT_EQ(s.session().edgeModeX(), TurtleWorldEdgeMode::wall);
  EXPECT_EQ(s.session().edgeModeY(), TurtleWorldEdgeMode::free);
  EXPECT_EQ(w.redraws, redrawsBefore + 2);
  // The session already holds the new values, but the run that has started keeps its own.
  const auto start = w.driver.now();
  w.settle();
  // Three steps at the 60 ms the run started with take at least 180 ms, even though the slider now
  // says 0.
  EXPECT_GE(w.driver.now() - start, std::chrono::milliseconds(180));
  ASSERT_EQ(s.world()->turtles.size(), 1u);
  // With free edges, turning right 90 and going forward 200 from the origin ends at x = 200,
  // outside the 320-unit square.
  EXPECT_EQ(s.world()->turtles[0]->position().x, 200);  // free: out of the square

  // The next run takes both.
  const auto secondStart = w.driver.now();
  // The second run starts with a 0 ms delay and wall edges on x.
  w.run();
  EXPECT_LT(w.driver.now() - secondStart, std::chrono::milliseconds(1));
  ASSERT_EQ(s.world()->turtles.size(), 1u);
  // The wall holds the turtle at x = 160, half of the 320-unit square.
  EXPECT_EQ(s.world()->turtles[0]->position().x, 160);  // stopped at the wall

  // Dismissing the sheet calls the close callback exactly once.
  sheet->dismiss();
  EXPECT_EQ(sheetsClosed, 1);
}

// The canvas is built on the state's own world, so keys sent to the view appear in
// s.world()->input.
TEST(TurtleViewOnTheState, TheCanvasReadsTheStatesWorldAndMirrorsItsFocus) {
  WorkspaceFixture w;
  auto& s = *w.state;
  FocusNode focus{"lienzo de tortuga"};
  // The 130 passed here becomes the canvas height.
  std::unique_ptr<TurtleView> view(_turtleCanvasWithInput(s.world(), nullptr, 130, &focus));
  EXPECT_EQ(view->canvas()->height(), 130);
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(view.get(), &in);
  EXPECT_TRUE(focus.hasFocus);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QCoreApplication::sendEvent(view.get(), &press);
  EXPECT_TRUE(s.world()->input.isKeyPressed(u"espacio"));
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(view.get(), &out);
  EXPECT_FALSE(focus.hasFocus);
  // Focus out releases the held space key in the state's world as well.
  EXPECT_FALSE(s.world()->input.isKeyPressed(u"espacio"));
}

// ---- canvas image -------------------------------------------------------------------------

class CanvasExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicePorts ports;
    ports.fileDialogs = dialogs;
    ports.clock = std::make_shared<fakes::FakeClock>();
    Services::install(ports);
    // The target file is removed before each test, so a file left by an earlier run cannot pass
    // the existence checks.
    dialogs->savePath = (std::filesystem::temp_directory_path() / "trevalin_canvas_export_test.png").string();
    std::filesystem::remove(*dialogs->savePath);
    auto t = std::make_shared<TurtleState>(0u);
    // The turtle is hidden, so the pixels checked later belong to the drawn line.
    t->setVisible(false);
    t->setColorHex(0xFFFF0000);
    t->setPenWidth(2);
    // On the 320x320 canvas at scale 1 the line runs from canvas (160, 160) to (160, 60); its
    // midpoint (160, 110), doubled, is the pixel (320, 220) checked later.
    t->moveEdged(TurtleWorldEdgeMode::free, TurtleWorldEdgeMode::free, 100);
    world->turtles.push_back(t);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // The view is sized but not shown here; each test decides whether to show it.
    view.resize(320, 320);
  }
  void TearDown() override {
    std::filesystem::remove(*dialogs->savePath);
    // Installing empty ports removes the fakes, so later tests do not see them.
    Services::install({});
  }
  // The first callback answers whether the screen is still shown; the second collects every notice
  // text.
  NoticeTarget target() {
    return {[this] { return shown; }, [this](const std::string& text) { notices.push_back(text); }};
  }

  std::shared_ptr<fakes::FakeFileDialogs> dialogs = std::make_shared<fakes::FakeFileDialogs>();
  mini_python::RunWorldPtr world = std::make_shared<mini_python::RunWorld>();
  TurtleView view{world, nullptr};
  bool shown = true;
  std::vector<std::string> notices;
};

TEST_F(CanvasExport, SavesTheCanvasAsAPngAtTwoPixelsPerUnit) {
  view.show();
  // The export asks the dialog once with "Guardar" and a name of the form trevalin_lienzo_, eight
  // digits, underscore, six digits, .png, then writes to the path the fake returns.
  ASSERT_TRUE(_exportTurtleAsImage(&view, target()));
  ASSERT_EQ(dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(dialogs->saveRequests[0].first, "Guardar");
  EXPECT_TRUE(std::regex_match(dialogs->saveRequests[0].second, std::regex(R"(trevalin_lienzo_\d{8}_\d{6}\.png)")))
      << dialogs->saveRequests[0].second;
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Guardado: " + *dialogs->savePath);

  QImage saved(QString::fromStdString(*dialogs->savePath), "PNG");
  ASSERT_FALSE(saved.isNull());
  // The 320x320 view is saved at two pixels per unit, which gives 640x640.
  EXPECT_EQ(saved.size(), QSize(640, 640));
  // The pixel matches the 0xFFFF0000 pen colour set in SetUp.
  EXPECT_EQ(saved.pixel(320, 220), 0xFFFF0000u);  // the segment's midpoint, doubled
  // Forty pixels to the right of the line, the pixel has another colour.
  EXPECT_EQ(saved.pixel(360, 220), 0xFFFFFFFFu);
}

TEST_F(CanvasExport, DoesNothingWhileTheViewIsHiddenOrTheScreenIsGone) {
  // A view that was never shown, a null view and a screen that reports itself gone each make the
  // export return false before any dialog opens.
  EXPECT_FALSE(_exportTurtleAsImage(&view, target()));  // never shown
  EXPECT_FALSE(_exportTurtleAsImage(nullptr, target()));
  view.show();
  // The view is now shown, but the target reports the screen as gone.
  shown = false;
  EXPECT_FALSE(_exportTurtleAsImage(&view, target()));
  EXPECT_TRUE(dialogs->saveRequests.empty());
  EXPECT_TRUE(notices.empty());
  // No file was written by any of the three attempts.
  EXPECT_FALSE(std::filesystem::exists(*dialogs->savePath));
}

}  // namespace
}  // namespace trevalin
