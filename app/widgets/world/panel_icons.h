// The small icons of the data and experiment panels, drawn in code in one colour: an image,
// a table, a flask, a stop square, a replay arrow and a close cross.
//
// Each is drawn on a 24-unit grid into a 96 px pixmap, crisp at two device pixels per unit.
#pragma once

#include <QColor>
#include <QIcon>

namespace trevalin::panel_icons {

QIcon image(const QColor& color);
QIcon table(const QColor& color);
QIcon flask(const QColor& color);
QIcon stop(const QColor& color);
QIcon replay(const QColor& color);
QIcon close(const QColor& color);

}  // namespace trevalin::panel_icons
