#include "app/widgets/scroll_area_focus_mark.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>

#include "app/theme.h"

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
    connect(&app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { moveTo(now); });
  }

 private:
  // Only a focus that came from the keyboard is marked: a click takes the focus while a
  // button is held, and the pointer shows where it went.
  void moveTo(QWidget* now) {
    auto* area = qobject_cast<QAbstractScrollArea*>(now);
    const bool fromKeyboard = QGuiApplication::mouseButtons() == Qt::NoButton;
    if (ring_ && (ring_->area() != area || !fromKeyboard)) delete ring_;
    if (area && fromKeyboard && area->parentWidget() && !ring_) ring_ = new FocusRing(area);
  }
  QPointer<FocusRing> ring_;
};

}  // namespace

void installScrollAreaFocusMark(QApplication& app) {
  if (!app.findChild<ScrollAreaFocusMark*>("scrollAreaFocusMark", Qt::FindDirectChildrenOnly))
    new ScrollAreaFocusMark(app);
}

}  // namespace trevalin
