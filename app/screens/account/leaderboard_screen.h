// The ranking of players, read from the cloud collection `users`.
//
// Only offered while a user is signed in, which never happens while the account layer is
// inactive: then the query fails at once (no cloud connection) and the body shows why. The
// query runs once, when the screen is built, and its answer is kept for the screen's life.
#pragma once

#include <QWidget>

#include "app/progression/account_rules.h"

class QLabel;

namespace trevalin {

class AppBar;
class AppRoot;

// The ranking query on `users`; fails with the cloud layer's error while no cloud connection
// is open (always).
CloudResult rankingQuery();

class LeaderboardScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LeaderboardScreen(AppRoot& root, QWidget* parent = nullptr);

  AppBar* appBar() const { return appBar_; }
  const CloudResult& _future() const { return future_; }
  QLabel* statusLabel() const { return status_; }

 private:
  AppBar* appBar_ = nullptr;
  CloudResult future_;
  QLabel* status_ = nullptr;
};

}  // namespace trevalin
