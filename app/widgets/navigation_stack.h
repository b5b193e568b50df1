// One stack of screens: push a screen on top (with a callback for the result it returns when
// it is closed), pop the top one with a result, or replace the top one.
//
// The stack owns its screens. A popped screen is deleted later (deleteLater), so a screen may
// pop itself from inside one of its own handlers.
//
// The keyboard focus never falls on a control by itself: Qt hands the focus of a widget that
// is hidden or disabled on to the next control in the tab chain (the app bar's back arrow, say,
// where the next Space would act); here it goes to the screen instead. A screen uncovered by a
// pop gets back the focus it had when it was covered.
#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <functional>
#include <vector>

namespace trevalin {

class NavigationStack : public QStackedWidget {
  Q_OBJECT
 public:
  using ResultHandler = std::function<void(const QVariant& result)>;

  explicit NavigationStack(QWidget* parent = nullptr);

  void push(QWidget* screen, ResultHandler onResult = {});
  // Closes the top screen and hands `result` to whoever pushed it (an invalid QVariant means
  // the screen was dismissed without an answer). The bottom screen is never popped.
  bool pop(const QVariant& result = {});
  void replace(QWidget* screen);

  QWidget* top() const { return currentWidget(); }
  int depth() const { return count(); }

 Q_SIGNALS:
  void topChanged(QWidget* screen);

 protected:
  bool focusNextPrevChild(bool next) override;

 private:
  std::vector<ResultHandler> handlers_;  // one per screen, parallel to the stacked widgets
  // What had the focus in each screen when the next one covered it, parallel too.
  std::vector<QPointer<QWidget>> coveredFocus_;
};

}  // namespace trevalin
