// The keyboard focus's mark on scrolling views. A button draws its own ring when it has the
// focus; a scroll area that Tab reaches (the program, the palette, the console's lines, the
// mission card) draws none, so one ring follows whichever of them has the focus from the
// keyboard, drawn just outside it where there is room, so that it covers nothing the area shows.
#pragma once

class QApplication;

namespace trevalin {

// Once per application: later calls find the mark already in place.
void installScrollAreaFocusMark(QApplication& app);

}  // namespace trevalin
