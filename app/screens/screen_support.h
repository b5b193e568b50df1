// Small helpers the screens share: plain-text labels in a text style, and the "still shown"
// test that every continuation after a wait makes before it touches its screen.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "app/theme.h"

namespace trevalin {

class NavigationStack;

// A label that shows `text` as plain text (never rich text) in `style`.
QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr, bool wrap = false);

// Whether `screen` still exists and still stands on `stack` (a popped screen lingers until its
// deferred deletion; it is no longer shown from the moment it was popped).
bool isShown(const QPointer<QWidget>& screen, const NavigationStack& stack);

// "#RRGGBB" of a colour, for style sheets.
QString cssColor(const QColor& color);

}  // namespace trevalin
