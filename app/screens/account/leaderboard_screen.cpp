/*
 * Builds the ranking page: a title bar whose back action pops the navigation stack, then one
 * centred status label with a stretch below it. rankingQuery runs once, in the initializer, and
 * here it always fails with kNoCloudAppError, so the label shows the fixed prefix plus the
 * readable cloud error. The empty-ranking text is used only for a result whose ok flag is set.
 */
#include "app/screens/account/leaderboard_screen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/app_root.h"
#include "app/data/image_catalog.h"
#include "app/progression/account_rules.h"
#include "app/screens/picture_title_bar.h"
#include "app/screens/screen_support.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/navigation_stack.h"

namespace trevalin {

CloudResult rankingQuery() {
  // No cloud connection is ever opened in this build; with one, this would read the best
  // players of `users` by points.
  return CloudResult::failure(kNoCloudAppError);
}

LeaderboardScreen::LeaderboardScreen(AppRoot& root, QWidget* parent) : QWidget(parent), future_(rankingQuery()) {
  setObjectName("LeaderboardScreen");
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QPointer<LeaderboardScreen> self(this);
  // The QPointer makes a tap on the back action after the screen is gone do nothing.
  appBar_ = pictureTitleBar(images::kRankingMenu, "Ranking", [self, &root] {
    if (self) root.navigation().pop();
  }, this);
  outer->addWidget(appBar_);

  // The text is chosen once from future_ and never updated afterwards.
  const QString text = future_.ok ? QString("Todavía no hay jugadores en el ranking.")
                                  : QString("No se pudo cargar el ranking: ") + QString::fromStdString(account::readableCloudError(future_.error));
  status_ = styledLabel(text, TextStyle{kInterfaceFamily, 600, 15, QColor(0xFF1E4A6E)}, nullptr, true);
  status_->setObjectName("rankingStatus");
  status_->setAlignment(Qt::AlignCenter);
  status_->setContentsMargins(24, 24, 24, 24);
  outer->addWidget(status_);
  outer->addStretch();
}

}  // namespace trevalin
