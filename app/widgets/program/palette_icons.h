// The palette's pictograms, drawn in code in one colour: the header row's tools and the icon of
// each category header.
//
// Each is drawn on a 24-unit grid into a 96 px pixmap (crisp at two device pixels per unit up to
// 48 px), like the panel icons.
#pragma once

#include <QColor>
#include <QIcon>

#include "app/workspace/palette_rules.h"

namespace trevalin::palette_icons {

QIcon terminal(const QColor& color);
QIcon save(const QColor& color);
QIcon open(const QColor& color);
QIcon chart(const QColor& color);
QIcon book(const QColor& color);
QIcon gear(const QColor& color);
QIcon picture(const QColor& color);
QIcon category(CategoryIcon icon, const QColor& color);

}  // namespace trevalin::palette_icons
