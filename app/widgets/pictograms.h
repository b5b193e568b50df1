// Small pictograms drawn in code, black on transparent, for views that tint them (the level
// tile tints its icon) or show them on buttons: a lock, a check mark, a play arrow, a compass
// for "explore", a back arrow, three dots, a magic wand, and the run row's group, copy,
// pause, step, skip, hourglass and forward arrow (its flask is the experiment panel's).
//
// Each is drawn on a 24-unit grid into a 96 px pixmap, so it stays crisp at two device pixels
// per unit up to 48 px.
#pragma once

#include <QColor>
#include <QIcon>
#include <functional>

class QPainter;

namespace trevalin::pictograms {

// A pictogram `paint` draws on the 24-unit grid into a 96 px transparent pixmap.
QIcon drawn(const std::function<void(QPainter&)>& paint);
// The same, with the painter starting on a 2-unit round pen of `stroke` and no brush: the
// line pictograms of the sheets and account screens.
QIcon outlined(const QColor& stroke, const std::function<void(QPainter&)>& paint);

QIcon lock();
QIcon check();
QIcon play();
QIcon explore();
QIcon back();
QIcon moreDots();
QIcon wand();
QIcon group();
QIcon copy();
QIcon pause();
QIcon step();
QIcon skip();
QIcon hourglass();
QIcon forward();

// `icon` recoloured: every pixel keeps its coverage and takes `color`.
QIcon tinted(const QIcon& icon, const QColor& color);

}  // namespace trevalin::pictograms
