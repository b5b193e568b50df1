// A chip dragged out of the palette, handed to whoever carries it across the screen.
//
// The palette's chips never start a platform drag: its nested event loop would run while a
// program runs. A chip that the pointer pulls past the drag distance hands its payload and
// picture to the sink (the program view), which grabs the pointer, floats the picture and
// finds what lies under it. The chip may be rebuilt by a palette refresh mid-drag: the sink
// keeps the payload, and `ended` is the chip's way of hearing that the drag is over.
#pragma once

#include <QPixmap>
#include <QPoint>

#include <functional>

#include "app/workspace/program_editor.h"

namespace trevalin {

struct ChipDrag {
  // A palette block (BlockDefPtr), a strip reporter (ReporterDrag) or a variable name.
  DropPayload payload;
  // The chip's picture, and where the pointer took it in that picture.
  QPixmap picture;
  QPoint grabOffset;
  // Called once when the drag is over, whatever came of it.
  std::function<void()> ended;
};

class ChipDragSink {
 public:
  // The drag starts with the pointer at `global`; the sink follows the pointer from here.
  virtual void beginChipDrag(ChipDrag drag, QPoint global) = 0;
  // The pointer moved or was let go, as the chip that holds the press sees it.
  virtual void moveChipDrag(QPoint global) = 0;
  virtual void endChipDrag(QPoint global) = 0;

 protected:
  ~ChipDragSink() = default;
};

}  // namespace trevalin
