// Small helpers the screens share: plain-text labels in a text style, the "still shown"
// test that every continuation after a wait makes before it touches its screen, and the
// scrolling centred column of the story pages.
#pragma once

#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QString>

class QVBoxLayout;

#include "app/theme.h"

namespace trevalin {

class NavigationStack;

// A label that shows `text` as plain text (never rich text) in `style`.
QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr, bool wrap = false);

// Whether `screen` still exists and still stands on `stack` (a popped screen lingers until its
// deferred deletion; it is no longer shown from the moment it was popped).
bool isShown(const QPointer<QWidget>& screen, const NavigationStack& stack);

// Fills the rest of `outer` with a page that scrolls up and down (by wheel or by dragging) and
// holds a column at most 720 wide, centred, `margins` from the page's edges; returns the
// column's layout, its items `spacing` apart. The column widget is the layout's parent widget.
QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, QWidget* screen, const QMargins& margins, int spacing);

// "#RRGGBB" of a colour, for style sheets.
QString cssColor(const QColor& color);

}  // namespace trevalin
