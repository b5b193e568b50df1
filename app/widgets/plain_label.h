// A label that shows its text as plain text, never as markup, in one text style: the label of
// the workspace's panels, sheets and dialogs for every content and learner text.
#pragma once

#include <QLabel>

class QString;
class QWidget;

namespace trevalin {

struct TextStyle;

// One line of text cut with an ellipsis at whatever width the layout gives it (down to none).
// text() keeps the whole text.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;
  // The text as drawn at the current width.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// `text` with a no-break space in place of each space that stands before "💎" or a dash, so
// wrapping never leaves the sign alone at the start of a line: "15 💎" breaks before the
// number, "Zentoria — úsalas" after the dash. `withoutJoiners` puts the plain spaces back.
QString keepSignsWithTheirWords(const QString& text);
QString withoutJoiners(QString text);

enum class LabelWrap { none, words, elide };

// A new label of `text` in `style`'s font and colour; with `LabelWrap::words` it wraps at
// word boundaries to its width, with `LabelWrap::elide` it is an ElidedLabel.
QLabel* plainLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr,
                   LabelWrap wrap = LabelWrap::none);

}  // namespace trevalin
