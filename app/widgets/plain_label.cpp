#include "app/widgets/plain_label.h"

#include <QLabel>
#include <QPalette>

#include "app/theme.h"

namespace trevalin {

QLabel* plainLabel(const QString& text, const TextStyle& style, QWidget* parent, LabelWrap wrap) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap == LabelWrap::words);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  return label;
}

}  // namespace trevalin
