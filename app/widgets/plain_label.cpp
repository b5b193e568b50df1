/*
 * Helpers for plain-text labels: an elided one-line label, a pair of functions that swap the space
 * before a diamond or dash for a no-break space and back, and a factory that builds a QLabel or
 * ElidedLabel in a text style.
 */
#include "app/widgets/plain_label.h"

#include <QPainter>
#include <QPalette>

#include "app/theme.h"

namespace trevalin {

// A minimum width of 0 lets layouts squeeze the label to nothing, and shownText then elides to
// whatever fits.
QSize ElidedLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

// Elides against the whole widget width.
QString ElidedLabel::shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, width()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

namespace {

constexpr QChar kNoBreakSpace(0x00A0);

// Whether `text` holds "💎" or a dash right after position `i`.
bool signFollows(const QString& text, qsizetype i) {
  const QStringView next = QStringView(text).mid(i + 1);
  // Both the em dash and the en dash count.
  return next.startsWith(QStringLiteral("💎")) || next.startsWith(u'—') || next.startsWith(u'–');
}

}  // namespace

QString keepSignsWithTheirWords(const QString& plain) {
  QString text = plain;
  // The loop stops one short of the end, so a trailing space is never changed because nothing
  // follows it.
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u' ' && signFollows(text, i)) text[i] = kNoBreakSpace;
  return text;
}

QString withoutJoiners(QString text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i] == kNoBreakSpace && signFollows(text, i)) text[i] = u' ';
  return text;
}

QLabel* plainLabel(const QString& text, const TextStyle& style, QWidget* parent, LabelWrap wrap) {
  // Both kinds are QLabels, so either can be returned as a QLabel.
  auto* label = wrap == LabelWrap::elide ? new ElidedLabel(text, parent) : new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap == LabelWrap::words);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  return label;
}

}  // namespace trevalin
