// The keyboard and pointer as the turtle view of the workspace saw them last: written by the
// workspace between two steps of a run, read by the input reporters of the interpreter.
//
// A press and a click are latched until a program asks for them, and reported once: the
// `take…` operations consume what they report. Key names are lower-case texts chosen by the
// workspace ("arriba", "espacio", …); the reader lower-cases the name a program asks for.
#pragma once

#include <set>
#include <string>

namespace trevalin {

struct InputState {
  // Names of the keys held down now.
  std::set<std::u16string> pressedKeys;
  // Names of the keys pressed since a program last asked for them.
  std::set<std::u16string> justPressedKeys;
  // Pointer position in world units, y upwards.
  double mouseX = 0.0;
  double mouseY = 0.0;
  // The pointer is pressed on the turtle view.
  bool mouseDown = false;
  // The pointer went down since a program last asked.
  bool mouseClicked = false;

  // A key went down (a key repeating while held is not a new press).
  void keyDown(const std::u16string& name);
  void keyUp(const std::u16string& name);
  // The view lost the keyboard focus: no key counts as held any more.
  void releaseAllKeys() { pressedKeys.clear(); }
  // The pointer moved to (x, y) in world units, pressed or not; `clicked` latches a click.
  void pointerAt(double x, double y, bool down, bool clicked);

  bool isKeyPressed(const std::u16string& name) const { return pressedKeys.contains(name); }
  // Whether the key was pressed since the last time it was asked for; forgets the press.
  bool takeJustPressed(const std::u16string& name);
  // Whether the pointer went down since the last time it was asked for; forgets the click.
  bool takeClicked();
};

}  // namespace trevalin
