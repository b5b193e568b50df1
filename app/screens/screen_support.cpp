/*
 * Small helpers shared by the screens: plain-text styled labels, a check that a screen is still on
 * the navigation stack, a width-capped scrolling column, and colours written for style sheets.
 */
#include "app/screens/screen_support.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/widgets/drag_scroller.h"
#include "app/widgets/navigation_stack.h"
#include "app/theme.h"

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

// QPointer turns null once the widget is deleted, so this is false both for a destroyed screen and
// for one popped off the stack.
bool isShown(const QPointer<QWidget>& screen, const NavigationStack& stack) {
  return !screen.isNull() && stack.indexOf(screen.data()) >= 0;
}

QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, QWidget* screen, const QMargins& margins, int spacing) {
  auto* scroll = new QScrollArea(screen);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(margins);
  auto* column = new QWidget(page);
  // The column is capped at 720 pixels wide, inside a page the scroll area resizes to fit; callers
  // fill the returned layout.
  column->setMaximumWidth(720);
  centre->addWidget(column);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  scroll->setWidget(page);
  new DragScroller(scroll);
  outer->addWidget(scroll);
  return layout;
}

QString cssColor(const QColor& color) {
  if (color.alpha() == 255) return color.name(QColor::HexRgb);
  // Opaque colours give #rrggbb; others give rgba with the alpha as a fraction from 0 to 1.
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

}  // namespace trevalin
