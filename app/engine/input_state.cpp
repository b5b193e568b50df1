/*
 * Latches input. A key enters both sets only on its first keyDown, and keyUp clears only the held
 * set. Each take operation clears what it reports, so a press or a click is seen once.
 */
#include "app/engine/input_state.h"

namespace trevalin {

void InputState::keyDown(const std::u16string& name) {
  if (pressedKeys.contains(name)) return;  // auto-repeat while held
  pressedKeys.insert(name);
  justPressedKeys.insert(name);
}

void InputState::keyUp(const std::u16string& name) { pressedKeys.erase(name); }

void InputState::pointerAt(double x, double y, bool down, bool clicked) {
  mouseX = x;
  mouseY = y;
  mouseDown = down;
  if (clicked) mouseClicked = true;
}

bool InputState::takeJustPressed(const std::u16string& name) {
  return justPressedKeys.erase(name) > 0;
}

bool InputState::takeClicked() {
  const bool clicked = mouseClicked;
  mouseClicked = false;
  return clicked;
}

}  // namespace trevalin
