// Pictograms drawn in code in one colour, for the account screens and the saved-programs sheet:
// a pencil (edit), a door with an arrow (sign out), a bin (delete) and a box with an arrow (open in a new window).
//
// Each is drawn on a 24-unit grid into a 96 px pixmap, crisp at two device pixels per unit up
// to 48 px.
#pragma once

#include <QColor>
#include <QIcon>

namespace trevalin::account_icons {

QIcon pencil(const QColor& color);
QIcon logout(const QColor& color);
QIcon bin(const QColor& color);
QIcon openInNew(const QColor& color);

}  // namespace trevalin::account_icons
