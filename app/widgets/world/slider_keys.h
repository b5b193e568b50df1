// The arrow keys on the world's continuous sliders (a data slider, the turtle's speed): right
// and up raise the value, left and down lower it, by a twentieth of the slider's span a press.
#pragma once

#include <Qt>

namespace trevalin::slider_keys {

inline constexpr double kStepFraction = 0.05;

// +1 or -1 for an arrow key, 0 for a key the slider leaves to others.
inline int direction(int key) {
  switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Up: return 1;
    case Qt::Key_Left:
    case Qt::Key_Down: return -1;
    default: return 0;
  }
}

}  // namespace trevalin::slider_keys
