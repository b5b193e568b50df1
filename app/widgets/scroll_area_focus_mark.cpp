#include "app/widgets/scroll_area_focus_mark.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>

#include "app/theme.h"
#include "app/widgets/keyboard_focus.h"

namespace trevalin {
namespace {

constexpr int kMargin = 4;  // the ring's width

// The ring itself: a sibling of the area, over it and as large as it plus the margin, that
// takes no pointer event and paints only its stroke. Where the area reaches its parent's edge
// there is no room outside, and the stroke runs just inside the area's edge there.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QAbstractScrollArea* area) : QWidget(area->parentWidget()), area_(area) {
    setObjectName("scrollAreaFocusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    area->installEventFilter(this);
    follow();
    show();
  }
  QAbstractScrollArea* area() const { return area_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) follow();
    if (event->type() == QEvent::Hide) hide();
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFocusRing(p, QRectF(rect()), 10);
  }

 private:
  void follow() {
    if (!area_) return;
    setGeometry(area_->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin).intersected(parentWidget()->rect()));
    raise();
  }
  QPointer<QAbstractScrollArea> area_;
};

class ScrollAreaFocusMark : public QObject {
 public:
  explicit ScrollAreaFocusMark(QApplication& app) : QObject(&app) {
    setObjectName("scrollAreaFocusMark");
    connect(KeyboardFocus::install(app), &KeyboardFocus::markMoved, this, [this](QWidget* marked) { moveTo(marked); });
  }

 private:
  // Only a focus that the keyboard moved is marked.
  void moveTo(QWidget* marked) {
    auto* area = qobject_cast<QAbstractScrollArea*>(marked);
    if (ring_ && ring_->area() != area) delete ring_;
    if (area && area->parentWidget() && !ring_) ring_ = new FocusRing(area);
  }
  QPointer<FocusRing> ring_;
};

}  // namespace

void installScrollAreaFocusMark(QApplication& app) {
  if (!app.findChild<ScrollAreaFocusMark*>("scrollAreaFocusMark", Qt::FindDirectChildrenOnly))
    new ScrollAreaFocusMark(app);
}

}  // namespace trevalin
