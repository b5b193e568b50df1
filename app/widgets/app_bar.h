// The title bar of a screen: an optional back button, an optional title and actions on the
// right, in the theme's title-bar colours.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;

namespace trevalin {

class AppBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 56;

  // `onBack` empty: no back button. `title` empty: no title.
  AppBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

  // Adds a widget at the right end, after the ones added before. The gap after it follows the
  // widget's visibility: a hidden action takes no room at all.
  void addAction(QWidget* action, int gapAfter = 4);
  QString title() const;
  QToolButton* backButton() const { return back_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Gap {
    QWidget* action;
    QSpacerItem* item;
    int width;
  };
  void fitGap(const Gap& gap);

  QHBoxLayout* layout_;
  std::vector<Gap> gaps_;
  QLabel* title_ = nullptr;
  QToolButton* back_ = nullptr;
};

}  // namespace trevalin
