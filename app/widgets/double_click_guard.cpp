#include "app/widgets/double_click_guard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace trevalin {
namespace {

// Watches the widgets' mouse buttons from when a click acted until the gesture is over. Only
// events sent to widgets count: the window also receives the raw second press, which widgets
// never see as a press.
class SecondPressFilter : public QObject {
 public:
  void arm() {
    if (armed_) return;
    armed_ = true;
    releasePending_ = false;
    qApp->installEventFilter(this);
  }
  bool armed() const { return armed_; }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!qobject_cast<QWidget*>(receiver)) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: disarm(); return false;
      case QEvent::MouseButtonDblClick: releasePending_ = true; return true;
      case QEvent::MouseButtonRelease:
        if (!releasePending_) return false;
        disarm();
        return true;
      default: return false;
    }
  }

 private:
  void disarm() {
    armed_ = false;
    releasePending_ = false;
    qApp->removeEventFilter(this);
  }

  bool armed_ = false;
  bool releasePending_ = false;
};

SecondPressFilter* filter() {
  // Owned by the application, so it goes with it (tests make more than one in a process run
  // only one at a time).
  static QPointer<SecondPressFilter> instance;
  if (!instance) {
    instance = new SecondPressFilter;
    instance->setParent(qApp);
  }
  return instance;
}

}  // namespace

void swallowTheSecondPressOfThisClick() {
  if (qApp) filter()->arm();
}

bool awaitingTheSecondPressOfAClick() { return qApp && filter()->armed(); }

}  // namespace trevalin
