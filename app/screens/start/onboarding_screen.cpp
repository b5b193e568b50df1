/*
 * Builds the how-to-play tour. onboardingPages supplies one record per page, and OnboardingScreen
 * turns each record into a scrollable coloured panel. TourPageView lays those panels side by side
 * and shifts them by a fractional position that an animation or a pointer drag moves. Each
 * pageChanged from the strip updates _currentPage, and showCurrentPage then recolours the dots and
 * swaps the bottom buttons. Both exits write OnboardingKeeper flags. "Saltar" pops the tour at
 * once, while "Empezar Nivel 0" pops it only from the challenge screen's completion callback.
 */
#include "app/screens/start/onboarding_screen.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/progression/home_menu.h"
#include "app/screens/navigator.h"
#include "app/screens/screen_support.h"
#include "app/services/seen_flags.h"
#include "app/theme.h"
#include "app/widgets/navigation_stack.h"
#include "app/widgets/outlined_label.h"
#include "app/widgets/pictograms.h"
#include "app/widgets/picture_view.h"
#include "app/widgets/pixel_panel.h"

namespace trevalin {
namespace {

constexpr QRgb kCurrentDot = 0xFF1E4A6E;
const QColor kOtherDot(158, 158, 158, 89);  // grey at 35 %
constexpr int kDotSize = 8;
// This is the widest a page panel grows. Wider windows leave the extra width empty on both sides.
constexpr int kMaxPageWidth = 640;

}  // namespace

// The function-local static is built once, on the first call, and the returned reference stays
// valid from then on.
const std::vector<_OnboardingPageData>& onboardingPages() {
  static const std::vector<_OnboardingPageData> pages = {
      {0xFF306998, "\U0001F5FA\uFE0F", images::kLibroInfoMundo, "Así se ve tu camino",
       "Cada mundo tiene un camino de retos para resolver en orden. Toca la TARJETA de un mundo (no un nivel) para "
       "leer su historia dentro del Zentoria antes de jugarlo."},
      {0xFF6FA96F, "🧪", images::kIconoModoLibre, "Modo libre",
       "En la primera tarjeta de tu camino puedes practicar sin un reto fijo: arma lo que quieras con los bloques que "
       "ya conoces y ejecuta tu código para ver qué hace."},
      {0xFFE8B900, "🔥", images::kPuntosXp, "Puntos y racha",
       "Cada reto que resuelves te da puntos (aparecen en el ranking) y XP para gastar en la tienda. Juega seguido "
       "para mantener tu racha encendida."},
      {0xFF7B3FC4, "💎", images::kGemaBasicaA, "Gemas",
       "Se consiguen abriendo cofres. Úsalas en la tienda, o como combustible para pedirle una pista a Duz cuando te "
       "atores en un reto."},
      {0xFFB5651D, "🔑", images::kLlaveAbrirCofre, "Llaves y cofres",
       "El último reto antes de un cofre te da una llave. Gástala para abrirlo y ganar gemas. Junta 3 llaves normales "
       "y se funden solas en 1 llave MAESTRA, que abre cualquier cofre — hasta uno todavía bloqueado."},
      {0xFF1E4A6E, "", images::kAyudanteDuz01, "Duz te ha estado esperando",
       "En el Zentoria vive Duz, un sobreviviente que aprendió a base de retos mucho antes de que tú llegaras. La "
       "leyenda contaba que un día llegaría un guerrero del código — y por eso él sigue aquí, esperando. Cuando pidas "
       "una pista, es su voz la que te responde... pero hablar le cuesta energía: necesita gemas como combustible "
       "para ayudarte.\n\nAhora vamos a practicar lo básico en un mini reto de un solo bloque: arrastrarlo, "
       "completarlo, ejecutarlo, ver la terminal y encontrar qué funciones existen."},
  };
  return pages;
}

// ---- the strip of pages --------------------------------------------------------------

TourPageView::TourPageView(std::vector<QWidget*> pages, QWidget* parent)
    : QWidget(parent), pages_(std::move(pages)), animation_(new QVariantAnimation(this)) {
  setObjectName("tourPages");
  // The strip has no layout. Each page becomes its child, and placePages alone sets its geometry.
  for (QWidget* page : pages_) page->setParent(this);
  animation_->setDuration(kAnimationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  // Every animation tick goes through setPosition, so an animated move is clamped and placed
  // exactly like a drag.
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setPosition(value.toDouble()); });
  // Stops presses, moves and releases from reaching the screen behind the strip.
  setAttribute(Qt::WA_NoMousePropagation);
}

void TourPageView::animateTo(int page) {
  page = std::clamp(page, 0, pageCount() - 1);
  // Stopping first makes the new move start from wherever the strip stands, even partway through
  // an earlier animation.
  animation_->stop();
  animation_->setStartValue(position_);
  animation_->setEndValue(static_cast<double>(page));
  // Reporting before start lets the dots and buttons switch as the move begins, not when it ends.
  report(page);
  animation_->start();
}

void TourPageView::showPage(int page) {
  page = std::clamp(page, 0, pageCount() - 1);
  animation_->stop();
  setPosition(page);
  report(page);
}

void TourPageView::report(int page) {
  // This drops repeated reports. reported_ starts at 0 to match position 0, so page 0 is never
  // announced at the start; the screen's constructor draws page 0 itself.
  if (reported_ == page) return;
  reported_ = page;
  Q_EMIT pageChanged(page);
}

bool TourPageView::settling() const { return animation_->state() == QAbstractAnimation::Running; }

void TourPageView::setPosition(double position) {
  // Positions are held within the first and last page, so dragging before page 0 or past the last
  // page does not overshoot.
  position_ = std::clamp(position, 0.0, static_cast<double>(pageCount() - 1));
  placePages();
}

void TourPageView::placePages() {
  const int w = width();
  for (int i = 0; i < pageCount(); ++i) {
    // Page i sits at (i − position) widths. For example, with a width of 400 and a position of
    // 1.25, page 1 sits at −100, page 2 at 300 and page 0 at −500.
    const int x = static_cast<int>(std::lround((i - position_) * w));
    pages_[static_cast<std::size_t>(i)]->setGeometry(x, 0, w, height());
    // Pages entirely out of the strip need no painting.
    pages_[static_cast<std::size_t>(i)]->setVisible(x > -w && x < w);
  }
}

void TourPageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new width changes every page's offset, so the pages are placed again.
  placePages();
}

// The scroll area of the page the strip stands nearest to, when that page scrolls.
QAbstractScrollArea* TourPageView::currentScroll() const {
  if (pages_.empty()) return nullptr;
  // The position is rounded to the nearest page, so 1.4 picks page 1 and 1.6 picks page 2.
  const auto index = static_cast<std::size_t>(std::clamp<long>(std::lround(position_), 0, pageCount() - 1));
  // Returns null if that page is not a scroll area. _buildPage always returns one.
  return qobject_cast<QAbstractScrollArea*>(pages_[index]);
}

void TourPageView::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to QWidget's handler and never start a gesture.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Stopping the animation lets a press catch a moving strip, and pressPosition_ may then be
  // fractional.
  animation_->stop();
  pressed_ = true;
  dragging_ = false;
  scrolling_ = false;
  pressAt_ = event->position();
  pressPosition_ = position_;
  QAbstractScrollArea* scroll = currentScroll();
  // The page's scroll value at the press is kept so that a vertical drag can offset it.
  pressScroll_ = scroll ? scroll->verticalScrollBar()->value() : 0;
}

void TourPageView::mouseMoveEvent(QMouseEvent* event) {
  // The width guard prevents the division by zero on the sideways path below.
  if (!pressed_ || width() <= 0) return;
  const QPointF moved = event->position() - pressAt_;
  if (!dragging_ && !scrolling_) {
    // Up to 8 pixels of movement on both axes counts as no gesture yet.
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) < kDragThreshold) return;
    // The first clear movement picks the gesture for good: sideways turns pages, up or down
    // scrolls the page, so a swipe that drifts never scrolls and a scroll that drifts never turns.
    if (std::abs(moved.x()) >= std::abs(moved.y()))
      dragging_ = true;
    else
      scrolling_ = true;
  }
  if (scrolling_) {
    if (QAbstractScrollArea* scroll = currentScroll())
      scroll->verticalScrollBar()->setValue(pressScroll_ - static_cast<int>(std::lround(moved.y())));
    return;
  }
  // Dragging left raises the position. With a width of 400 and a press at 2, moving 100 to the
  // left gives 2.25.
  setPosition(pressPosition_ - moved.x() / width());
  // Reporting the nearest page during the drag updates the dots before the release.
  report(static_cast<int>(std::lround(position_)));
}

void TourPageView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  scrolling_ = false;
  // A vertical scroll or a plain click ends here and leaves the strip where it is.
  if (!dragging_) return;
  dragging_ = false;
  // A fifth of a page is enough to turn it; less springs back.
  const double moved = position_ - pressPosition_;
  // From a press at 2, a release at 2.25 moves 0.25, so the ceiling turns to page 3. A release at
  // 2.15 springs back to page 2, and a release at 1.7 takes the floor and turns to page 1.
  int target = static_cast<int>(std::lround(pressPosition_));
  if (moved > 0.2) target = static_cast<int>(std::ceil(position_));
  else if (moved < -0.2) target = static_cast<int>(std::floor(position_));
  // animateTo clamps the target, so a turn past either end settles on that end.
  animateTo(target);
}

// ---- the screen ----------------------------------------------------------------------

OnboardingScreen::OnboardingScreen(AppRoot& root, ContentPack pack, QWidget* parent)
    : QWidget(parent), root_(root), pack_(std::move(pack)) {
  setObjectName("OnboardingScreen");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 8, 16, 16);
  outer->setSpacing(12);

  auto* top = new QHBoxLayout;
  top->addStretch();
  skip_ = new QPushButton("Saltar", this);
  skip_->setObjectName("tourSkip");
  skip_->setFlat(true);
  connect(skip_, &QPushButton::clicked, this, &OnboardingScreen::_skip);
  top->addWidget(skip_);
  outer->addLayout(top);

  std::vector<QWidget*> pages;
  const auto& data = onboardingPages();
  // Every record but the last goes through _buildPage here. _buildFinalPage builds the last
  // record.
  for (std::size_t i = 0; i + 1 < data.size(); ++i) pages.push_back(_buildPage(data[i]));
  pages.push_back(_buildFinalPage());
  pageView_ = new TourPageView(std::move(pages), this);
  // _currentPage changes only through this signal, after its initial 0.
  connect(pageView_, &TourPageView::pageChanged, this, [this](int page) {
    _currentPage = page;
    showCurrentPage();
  });
  // Stretch 1 gives the strip all the height the top and bottom rows leave.
  outer->addWidget(pageView_, 1);

  auto* dots = new QHBoxLayout;
  dots->setSpacing(8);
  dots->addStretch();
  // The screen makes one dot per page the strip holds.
  for (int i = 0; i < pageView_->pageCount(); ++i) {
    auto* dot = new QWidget(this);
    dot->setObjectName("tourDot");
    dot->setFixedSize(kDotSize, kDotSize);
    dots->addWidget(dot);
    dots_.push_back(dot);
  }
  dots->addStretch();
  outer->addLayout(dots);

  auto* bottom = new QHBoxLayout;
  // A fixed 64-wide widget fills the left of the bottom row on page 0, where "Atrás" is hidden.
  backSpace_ = new QWidget(this);
  backSpace_->setFixedWidth(64);
  bottom->addWidget(backSpace_);
  back_ = new QPushButton("Atrás", this);
  back_->setObjectName("tourBack");
  back_->setFlat(true);
  // Page numbers out of range need no check here, because animateTo clamps them.
  connect(back_, &QPushButton::clicked, this, [this] { _goTo(_currentPage - 1); });
  bottom->addWidget(back_);
  bottom->addStretch();
  next_ = new QPushButton("Siguiente", this);
  next_->setObjectName("tourNext");
  next_->setFlat(true);
  connect(next_, &QPushButton::clicked, this, [this] { _goTo(_currentPage + 1); });
  bottom->addWidget(next_);
  start_ = new QPushButton(pictograms::tinted(pictograms::play(), Qt::white), "Empezar Nivel 0", this);
  start_->setObjectName("tourStart");
  start_->setIconSize(QSize(20, 20));
  connect(start_, &QPushButton::clicked, this, &OnboardingScreen::_startLevelZero);
  bottom->addWidget(start_);
  // "Empezar Nivel 0" stands taller than the text buttons: the row keeps its height on every
  // page, so the dots and "Atrás" stay put on the last one.
  start_->ensurePolished();
  bottom->addStrut(start_->sizeHint().height());
  outer->addLayout(bottom);

  // Draws page 0, which the strip never reports.
  showCurrentPage();
}

QWidget* OnboardingScreen::_buildPage(const _OnboardingPageData& page) {
  // fromRgba keeps the alpha that the record's QRgb carries.
  const QColor color = QColor::fromRgba(page.color);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  layout->addWidget(new PictureView(page.picture, QSizeF(72, 72)), 0, Qt::AlignHCenter);
  auto* title = new OutlinedLabel(QString::fromStdString(page.title), TextStyle{kInterfaceFamily, 800, 28, Qt::white});
  title->setObjectName("tourPageTitle");
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  auto* body = new OutlinedLabel(QString::fromStdString(page.body), TextStyle{kInterfaceFamily, 600, 17, Qt::white},
                                 pixelTextOutline(1));
  body->setObjectName("tourPageBody");
  body->setAlignment(Qt::AlignCenter);
  layout->addWidget(body);
  auto* panel = new PixelPanel(column, color, darkenColor(color), QMargins(24, 24, 24, 26), 20, 9);
  // The panel stays at most 640 wide and otherwise fills the width it is given.
  panel->setMaximumWidth(kMaxPageWidth);
  panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

  // Centred, as wide as the page allows up to its widest, and scrollable when the window is
  // too short for it. The panel sits in a row rather than under an alignment: an aligned item
  // is given the height its text needs at the column's whole width, which cuts the wrapped
  // body off once the panel is narrower than that.
  auto* holder = new QWidget;
  auto* centre = new QVBoxLayout(holder);
  centre->setContentsMargins(4, 4, 4, 4);
  // The stretches above and below centre a short panel vertically. A panel taller than the page
  // scrolls instead.
  centre->addStretch();
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(panel, 1);
  row->addStretch();
  centre->addLayout(row);
  centre->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The holder follows the viewport's width, so the body wraps to the page, and only the vertical
  // scroll bar remains.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Makes the scroll area and the holder in its viewport transparent, so the screen's background
  // shows around the panel.
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  scroll->setWidget(holder);
  // Returning the scroll area itself is what lets TourPageView::currentScroll find it and scroll
  // it by drag.
  return scroll;
}

QWidget* OnboardingScreen::_buildFinalPage() { return _buildPage(onboardingPages().back()); }

void OnboardingScreen::showCurrentPage() {
  const int last = pageView_->pageCount() - 1;
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    const QColor color = static_cast<int>(i) == _currentPage ? QColor(kCurrentDot) : kOtherDot;
    // The colour is stored as a property for dotColors to read back, because a style sheet cannot
    // be queried.
    dots_[i]->setProperty("dotColor", color);
    dots_[i]->setStyleSheet(QString("background: %1; border-radius: %2px;")
                                .arg(color.name(QColor::HexArgb))
                                .arg(kDotSize / 2));
  }
  backSpace_->setVisible(_currentPage == 0);
  back_->setVisible(_currentPage > 0);
  // On the last page "Empezar Nivel 0" takes the place of "Siguiente".
  next_->setVisible(_currentPage < last);
  start_->setVisible(_currentPage == last);
}

std::vector<QColor> OnboardingScreen::dotColors() const {
  std::vector<QColor> colors;
  for (QWidget* dot : dots_) colors.push_back(dot->property("dotColor").value<QColor>());
  return colors;
}

void OnboardingScreen::_goTo(int page, bool animated) {
  if (animated) pageView_->animateTo(page);
  else pageView_->showPage(page);
}

bool OnboardingScreen::shown() const {
  // const_cast is needed to build a QPointer<QWidget> from a const member function.
  return isShown(QPointer<QWidget>(const_cast<OnboardingScreen*>(this)), root_.navigation());
}

void OnboardingScreen::_skip() {
  // Both flags are stored before the shown check, so they are set even when the tour has already
  // left.
  OnboardingKeeper::markTourSeen();
  OnboardingKeeper::markLevelZeroSeen();
  // Pops only while this screen is on the stack and is also its top.
  if (shown() && root_.navigation().top() == this) root_.navigation().pop();
}

void OnboardingScreen::_startLevelZero() {
  // The level-zero flag is the tutorial's to set, when it ends.
  OnboardingKeeper::markTourSeen();
  // The tour flag is stored even if the screen is no longer shown.
  if (!shown()) return;
  ChallengeScreenArgs args;
  args.pack = pack_;
  args.palette = {home::tutorialBlock()};
  args.title = "Nivel 0 · Aprende a jugar";
  args.isTutorial = true;
  // The lambda uses the stack pointer captured here and never touches a member through self.
  NavigationStack* stack = &root_.navigation();
  // The guard becomes null if the tour is deleted before the challenge screen reports back.
  QPointer<OnboardingScreen> self(this);
  // Leaving the tutorial leaves the tour too: the player lands on the home screen.
  root_.navigator().open(ScreenName::challenge, std::move(args), [self, stack](const QVariant&) {
    // Pops only when the tour is back on top, once the challenge screen has left the stack.
    if (self && self->shown() && stack->top() == self) stack->pop();
  });
}

}  // namespace trevalin
