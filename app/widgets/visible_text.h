// A run's texts cut to what a box can show before Qt measures or draws them. A text of a run
// may be millions of characters long, and laying one out costs its whole length however
// little of it shows; a name, a monitor chip or a turtle's writing is cut first, so a frame
// costs what it shows.
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace trevalin::visible_text {

// The least advance, in logical pixels, of a character that shows: what is narrower (a
// combining mark, a joiner) is drawn with its neighbour. So `width` pixels show at most
// `unitsFor(width)` code units.
inline constexpr double kLeastAdvance = 1.0;
std::size_t unitsFor(double width);

// The start of `text` that `width` pixels can show (never half a surrogate pair).
std::u16string_view start(std::u16string_view text, double width);
// `start`, with an ellipsis when a part was left out: elided by Qt afterwards, the mark of the
// cut stays.
QString shown(std::u16string_view text, double width);

}  // namespace trevalin::visible_text
