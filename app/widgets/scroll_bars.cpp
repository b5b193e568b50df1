#include "app/widgets/scroll_bars.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>

namespace trevalin {
namespace {

QString rgba(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// A handle that reads on `panel` without shouting: white over dark panels, black over light ones.
QColor handleOver(const QColor& panel) {
  const bool dark = panel.lightness() < 128;
  return dark ? QColor(255, 255, 255, 72) : QColor(0, 0, 0, 64);
}

void setSheet(QScrollBar* bar, const QString& sheet) {
  if (bar && bar->styleSheet() != sheet) bar->setStyleSheet(sheet);
}

// Marks an area whose bars were given a look, by hand or by default, so the default never
// overrides a look chosen by hand.
constexpr const char* kStyledProperty = "scrollBarsStyled";

// Styles each scroll area that nobody styled by hand as it is first shown.
class ThemedScrollBars : public QObject {
 public:
  explicit ThemedScrollBars(QApplication& app) : QObject(&app) {
    setObjectName("themedScrollBars");
    app.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* area = qobject_cast<QAbstractScrollArea*>(watched);
    if (!area || area->property(kStyledProperty).toBool() || area->property(kOwnScrollBarsProperty).toBool())
      return false;
    styleScrollBars(area, defaultScrollBarPanel(*area));
    return false;
  }
};

}  // namespace

QString scrollBarStyleSheet(const QColor& panel) {
  const QString track = rgba(panel);
  const QString handle = rgba(handleOver(panel));
  const int t = kScrollBarThickness;
  return QStringLiteral(
             "QScrollBar:vertical { background: %1; width: %3px; margin: 0; border: none; }"
             "QScrollBar:horizontal { background: %1; height: %3px; margin: 0; border: none; }"
             "QScrollBar::handle:vertical { background: %2; border-radius: %4px; min-height: 28px; margin: 2px; }"
             "QScrollBar::handle:horizontal { background: %2; border-radius: %4px; min-width: 28px; margin: 2px; }"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
             "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
      .arg(track, handle)
      .arg(t)
      .arg((t - 4) / 2);
}

void styleScrollBars(QAbstractScrollArea* area, const QColor& panel) {
  area->setProperty(kStyledProperty, true);
  const QString sheet = scrollBarStyleSheet(panel);
  setSheet(area->verticalScrollBar(), sheet);
  setSheet(area->horizontalScrollBar(), sheet);
}

QColor defaultScrollBarPanel(const QAbstractScrollArea& area) {
  // A scroll area's viewport has no background role of its own (the area's shows through it).
  for (const QWidget* w = area.viewport(); w; w = w->parentWidget())
    if (w->backgroundRole() != QPalette::NoRole) return w->palette().color(w->backgroundRole());
  return area.palette().color(QPalette::Window);
}

void installThemedScrollBars(QApplication& app) {
  if (!app.findChild<ThemedScrollBars*>("themedScrollBars", Qt::FindDirectChildrenOnly)) new ThemedScrollBars(app);
}

}  // namespace trevalin
