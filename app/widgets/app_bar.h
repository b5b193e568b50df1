// The title bar of a screen: an optional back button, an optional title and actions on the
// right, in the theme's title-bar colours.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace trevalin {

class AppBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 56;

  // `onBack` empty: no back button. `title` empty: no title.
  AppBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

  // Adds a widget at the right end, after the ones added before.
  void addAction(QWidget* action, int gapAfter = 4);
  QString title() const;
  QToolButton* backButton() const { return back_; }

 private:
  QHBoxLayout* layout_;
  QLabel* title_ = nullptr;
  QToolButton* back_ = nullptr;
};

}  // namespace trevalin
