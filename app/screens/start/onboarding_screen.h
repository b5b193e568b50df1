// The how-to-play tour: five pages on the home screen's economy and a sixth that introduces
// Duz, whose button starts the level-0 tutorial — the workspace with one print block.
//
// The pages sit side by side in a strip that the buttons animate and the pointer drags. Both
// ways out mark the tour seen: "Saltar" also marks the level-0 tutorial seen, "Empezar Nivel 0"
// leaves that flag to the tutorial and closes the tour once the workspace returns.
//
// Pushed by the home screen with its loaded pack: `new OnboardingScreen(root, pack)`.
#pragma once

#include <QColor>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/models.h"

class QAbstractScrollArea;
class QPushButton;
class QVariantAnimation;

namespace trevalin {

class AppRoot;

// One page: its colour, an emoji the record carries but the page does not show, its picture,
// title and body.
struct _OnboardingPageData {
  QRgb color;
  std::string emoji;
  std::string_view picture;
  std::string title;
  std::string body;
};

// The six pages in order; the last is Duz's.
const std::vector<_OnboardingPageData>& onboardingPages();

// The strip of pages: shows the page at `position()` (in pages, fractional while moving) and
// follows a sideways drag of the pointer, settling on the nearest page when it ends. A drag up
// or down scrolls the page in sight instead (a page taller than the strip scrolls); which of
// the two a drag does is fixed by its first movement beyond the threshold.
class TourPageView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAnimationMs = 280;
  static constexpr int kDragThreshold = 8;

  TourPageView(std::vector<QWidget*> pages, QWidget* parent = nullptr);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  double position() const { return position_; }
  // Whether the strip is still moving towards a page.
  bool settling() const;
  // Animates to `page` with an ease-out curve.
  void animateTo(int page);
  // Stands on `page` at once, without moving there.
  void showPage(int page);

 Q_SIGNALS:
  // The page nearest to the strip's position changed, during a drag or when a move starts.
  void pageChanged(int page);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setPosition(double position);
  void placePages();
  void report(int page);
  QAbstractScrollArea* currentScroll() const;

  std::vector<QWidget*> pages_;
  QVariantAnimation* animation_;
  double position_ = 0;
  int reported_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
  bool scrolling_ = false;
  QPointF pressAt_;
  double pressPosition_ = 0;
  int pressScroll_ = 0;
};

class OnboardingScreen : public QWidget {
  Q_OBJECT
 public:
  OnboardingScreen(AppRoot& root, ContentPack pack, QWidget* parent = nullptr);

  int currentPage() const { return _currentPage; }
  TourPageView* pageView() const { return pageView_; }
  QPushButton* skipButton() const { return skip_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* startButton() const { return start_; }
  // The dots' colours, one per page.
  std::vector<QColor> dotColors() const;

  // Turns to `page`, moving the strip there unless `animated` is false.
  void _goTo(int page, bool animated = true);
  void _skip();
  void _startLevelZero();

 private:
  QWidget* _buildPage(const _OnboardingPageData& page);
  QWidget* _buildFinalPage();
  // Shows the dots and the bottom row for the current page.
  void showCurrentPage();
  bool shown() const;

  AppRoot& root_;
  ContentPack pack_;
  int _currentPage = 0;
  TourPageView* pageView_ = nullptr;
  QPushButton* skip_ = nullptr;
  QPushButton* back_ = nullptr;
  QWidget* backSpace_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* start_ = nullptr;
  std::vector<QWidget*> dots_;
};

}  // namespace trevalin
