// The game's scroll bars: every list, panel and dialog that scrolls draws its bars in the
// colours of the panel it scrolls, a rounded handle on a track of the panel's own colour and
// no arrow buttons, so the platform's light bar (with its two arrow boxes) never shows on a
// dark panel or in the night look.
//
// The sheet goes on the bars themselves, not on the area: an area's own sheet (a transparent
// background, say) stays as it is, and restyling the bars repolishes nothing else.
//
// It is the theme's default: every scroll area, as it is first shown, takes the look of the
// colour its palette gives its viewport, unless it was styled by hand (`styleScrollBars`, for
// an area whose panel is painted in another colour than its palette says) or opts out with
// `kOwnScrollBarsProperty` (bars that keep the platform's look or draw their own).
#pragma once

#include <QColor>
#include <QString>

class QAbstractScrollArea;
class QApplication;
class QScrollBar;

namespace trevalin {

// Thickness of a bar, in logical pixels.
inline constexpr int kScrollBarThickness = 10;

// The style sheet of a bar over a panel of colour `panel`: the track in that colour, the
// handle a shade that stands out from it (lighter on a dark panel, darker on a light one).
QString scrollBarStyleSheet(const QColor& panel);

// Gives both bars of `area` the look of `panel` (again when the panel's colour changes).
void styleScrollBars(QAbstractScrollArea* area, const QColor& panel);

// An area with this property set to true keeps the bars it has.
inline constexpr const char* kOwnScrollBarsProperty = "ownScrollBars";

// The colour an area's bars take when nobody styles them: its viewport's background.
QColor defaultScrollBarPanel(const QAbstractScrollArea& area);

// Once per application: styles every area shown from now on that nobody styled by hand.
void installThemedScrollBars(QApplication& app);

}  // namespace trevalin
