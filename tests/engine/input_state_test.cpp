/*
 * Exercises InputState, which tracks held keys, latched key presses, and the pointer's position,
 * button and click. pressedKeys follows keyDown, keyUp and releaseAllKeys. A new press is latched
 * separately until takeJustPressed reads it once. A click is latched in mouseClicked until
 * takeClicked reads it, whatever happens to the button in between.
 */
#include "app/engine/input_state.h"

#include <gtest/gtest.h>

namespace trevalin {
namespace {

TEST(InputState, StartsWithNoKeysAndThePointerAtTheOriginUntouched) {
  const InputState input;
  EXPECT_TRUE(input.pressedKeys.empty());
  EXPECT_TRUE(input.justPressedKeys.empty());
  EXPECT_EQ(input.mouseX, 0.0);
  EXPECT_EQ(input.mouseY, 0.0);
  EXPECT_FALSE(input.mouseDown);
  EXPECT_FALSE(input.mouseClicked);
}

// A press is reported once, and another keyDown without a keyUp in between does not latch it
// again. Only keyDown after keyUp counts as a new press.
TEST(InputState, ReportsEachKeyPressOnceWhileTheKeyStaysHeld) {
  InputState input;
  input.keyDown(u"espacio");
  EXPECT_TRUE(input.isKeyPressed(u"espacio"));
  EXPECT_TRUE(input.takeJustPressed(u"espacio"));
  EXPECT_FALSE(input.takeJustPressed(u"espacio"));
  input.keyDown(u"espacio");  // repeating while held is no new press
  EXPECT_FALSE(input.takeJustPressed(u"espacio"));
  EXPECT_TRUE(input.isKeyPressed(u"espacio"));

  input.keyUp(u"espacio");
  EXPECT_FALSE(input.isKeyPressed(u"espacio"));
  input.keyDown(u"espacio");
  EXPECT_TRUE(input.takeJustPressed(u"espacio"));
  // A key that was never pressed reads as false.
  EXPECT_FALSE(input.takeJustPressed(u"arriba"));
}

// The latch outlives the release, so a tap that starts and ends between two reads by the program
// is still seen.
TEST(InputState, KeepsAPressThatWasReleasedBeforeTheProgramAsked) {
  InputState input;
  input.keyDown(u"arriba");
  input.keyUp(u"arriba");
  EXPECT_FALSE(input.isKeyPressed(u"arriba"));
  EXPECT_TRUE(input.takeJustPressed(u"arriba"));
}

TEST(InputState, ForgetsHeldKeysWhenTheFocusIsLostButNotTheirPresses) {
  InputState input;
  input.keyDown(u"izquierda");
  input.keyDown(u"derecha");
  // Clears only the held set; latched presses survive, as the next check shows.
  input.releaseAllKeys();
  EXPECT_TRUE(input.pressedKeys.empty());
  EXPECT_TRUE(input.takeJustPressed(u"derecha"));
}

TEST(InputState, LatchesAClickUntilItIsReadOnce) {
  InputState input;
  // The fourth argument latches a click, while the third sets mouseDown.
  input.pointerAt(-320, 160, true, true);
  EXPECT_EQ(input.mouseX, -320.0);
  EXPECT_EQ(input.mouseY, 160.0);
  EXPECT_TRUE(input.mouseDown);
  input.pointerAt(10, 20, false, false);  // released: the click stays
  EXPECT_FALSE(input.mouseDown);
  EXPECT_TRUE(input.takeClicked());
  // takeClicked both returns and clears the latch, as the false mouseClicked afterwards shows.
  EXPECT_FALSE(input.takeClicked());
  EXPECT_FALSE(input.mouseClicked);
}

}  // namespace
}  // namespace trevalin
