// The community page: a card that opens the project's wiki, then the challenges players
// published from free mode, read from the cloud collection `communityChallenges`.
//
// Only offered while a user is signed in, which never happens while the account layer is
// inactive: then the list's source fails at once and the page says so under the wiki card.
#pragma once

#include <QWidget>

#include "app/progression/account_rules.h"

class QLabel;

namespace trevalin {

class AppBar;
class AppRoot;

class CommunityScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CommunityScreen(AppRoot& root, QWidget* parent = nullptr);

  AppBar* appBar() const { return appBar_; }
  QWidget* wikiCard() const { return wikiCard_; }
  QLabel* listStatus() const { return status_; }
  const CloudResult& _stream() const { return stream_; }

  void _openWiki();

 private:
  QWidget* _wikiCard();

  AppRoot& root_;
  AppBar* appBar_ = nullptr;
  QWidget* wikiCard_ = nullptr;
  CloudResult stream_;
  QLabel* status_ = nullptr;
};

}  // namespace trevalin
