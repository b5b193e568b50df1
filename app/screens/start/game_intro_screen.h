// The welcome to the first chapter: a read-only page that the splash pushes once, on the very
// first run, before the home screen. It changes no state and closes with its one button (or
// the back arrow), popping itself off the navigation stack.
#pragma once

#include <QWidget>

class QPushButton;

namespace trevalin {

class AppRoot;

class GameIntroScreen : public QWidget {
  Q_OBJECT
 public:
  explicit GameIntroScreen(AppRoot& root, QWidget* parent = nullptr);

  QPushButton* closeButton() const { return close_; }

 private:
  QWidget* _missionCard(const QString& emoji, const QString& title, const QString& text);

  AppRoot& root_;
  QPushButton* close_ = nullptr;
};

}  // namespace trevalin
