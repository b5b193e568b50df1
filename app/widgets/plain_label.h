// A label that shows its text as plain text, never as markup, in one text style: the label of
// the workspace's panels, sheets and dialogs for every content and learner text.
#pragma once

class QLabel;
class QString;
class QWidget;

namespace trevalin {

struct TextStyle;

enum class LabelWrap { none, words };

// A new label of `text` in `style`'s font and colour; with `LabelWrap::words` it wraps at
// word boundaries to its width.
QLabel* plainLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr,
                   LabelWrap wrap = LabelWrap::none);

}  // namespace trevalin
