// One stack of screens: push a screen on top (with a callback for the result it returns when
// it is closed), pop the top one with a result, or replace the top one.
//
// The stack owns its screens. A popped screen is deleted later (deleteLater), so a screen may
// pop itself from inside one of its own handlers.
#pragma once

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

 private:
  std::vector<ResultHandler> handlers_;  // one per screen, parallel to the stacked widgets
};

}  // namespace trevalin
