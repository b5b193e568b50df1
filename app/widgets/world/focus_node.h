// A keyboard focus node: its label and whether the widget it stands for holds the focus. A
// view that is given one mirrors its focus into it; the owner sets `released` when it closes,
// so the view no longer takes the focus. Plain C++: a screen's state may hold one.
#pragma once

#include <string>

namespace trevalin {

struct FocusNode {
  std::string label;
  bool hasFocus = false;
  bool released = false;
};

}  // namespace trevalin
