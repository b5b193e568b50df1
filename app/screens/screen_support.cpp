#include "app/screens/screen_support.h"

#include "app/widgets/navigation_stack.h"

namespace trevalin {

QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent, bool wrap) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  return label;
}

bool isShown(const QPointer<QWidget>& screen, const NavigationStack& stack) {
  return !screen.isNull() && stack.indexOf(screen.data()) >= 0;
}

QString cssColor(const QColor& color) {
  if (color.alpha() == 255) return color.name(QColor::HexRgb);
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

}  // namespace trevalin
