/*
 * Builds a fixed-height title bar whose row runs back button, title, stretch, then actions. Each
 * action added with a positive gap gets a spacer right after it, and an event filter on the action
 * resizes that spacer whenever the action is shown or hidden.
 */
#include "app/widgets/app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QLabel>
#include <QToolButton>

#include "app/theme.h"
#include "app/widgets/pictograms.h"

namespace trevalin {

AppBar::AppBar(const QString& title, std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
  // The role picks the title bar's colours from the theme's style sheet, and WA_StyledBackground
  // is what makes a plain QWidget subclass paint that background at all.
  setProperty(kThemeRole, kRoleTitleBar);
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(kHeight);
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(8, 0, 8, 0);
  layout_->setSpacing(0);
  // The title starts 60 px in with a back button (8 margin + 44 button + 8 spacing) and 16 px in
  // without one.
  if (onBack) {
    back_ = new QToolButton(this);
    back_->setIcon(pictograms::back());
    back_->setIconSize(QSize(24, 24));
    back_->setAutoRaise(true);
    back_->setToolTip("Atrás");
    back_->setFixedSize(44, 44);
    connect(back_, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    layout_->addWidget(back_);
    layout_->addSpacing(8);
  } else {
    layout_->addSpacing(8);
  }
  if (!title.isEmpty()) {
    title_ = new QLabel(title, this);
    title_->setTextFormat(Qt::PlainText);
    // Its face and colour come from the theme's sheet (the title role).
    title_->setProperty(kThemeRole, kRoleTitle);
    layout_->addWidget(title_);
  }
  // Actions added later land after this stretch, so they pack against the right end.
  layout_->addStretch();
}

void AppBar::addAction(QWidget* action, int gapAfter) {
  action->setParent(this);
  layout_->addWidget(action, 0, Qt::AlignVCenter);
  // A gap of zero or less adds no spacer and no filter, so this action is never tracked in
  // `gaps_`.
  if (gapAfter <= 0) return;
  auto* item = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  layout_->addItem(item);
  gaps_.push_back({action, item, gapAfter});
  fitGap(gaps_.back());
  // The filter keeps the gap in step with later show and hide calls on the action.
  action->installEventFilter(this);
}

void AppBar::fitGap(const Gap& gap) {
  // A hidden action gets a spacer 0 wide. With gapAfter 4, hiding it takes back 4 px plus the
  // widget itself. The invalidate makes the layout pick up the new spacer size.
  gap.item->changeSize(gap.action->isHidden() ? 0 : gap.width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  layout_->invalidate();
}

bool AppBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
    for (const Gap& gap : gaps_)
      if (gap.action == watched) fitGap(gap);
  return QWidget::eventFilter(watched, event);
}

// `title_` is null when the bar was built with an empty title.
QString AppBar::title() const { return title_ ? title_->text() : QString(); }

}  // namespace trevalin
