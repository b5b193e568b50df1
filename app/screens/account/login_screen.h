// The sign-in screen: a panel with the title, the Google control and the Apple button that is
// not there yet. Moves on to the home screen as soon as a user is signed in.
//
// Never reached while the account layer is inactive (nobody must sign in, sign-out and deletion
// never succeed); if shown, the Google control is a notice text, because the button is not
// offered. The busy flag and the error text live in account::LoginState.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "app/progression/account_rules.h"
#include "app/services/observable.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace trevalin {

class AppRoot;

class LoginScreen : public QWidget {
  Q_OBJECT
 public:
  explicit LoginScreen(AppRoot& root, QWidget* parent = nullptr);

  const account::LoginState& state() const { return state_; }
  // The controls as drawn now (rebuilt on every redraw).
  QWidget* controls() const { return controls_; }
  QLabel* errorLabel() const { return error_; }

  void _onUserChanged();
  void _signInWithGoogle();
  void _appleComingSoon();

 private:
  QWidget* _googleButton();
  // A white rounded button 280 wide; `disabled` only changes its look, taps still run `action`.
  QPushButton* _providerButton(const QString& label, std::function<void()> action, bool disabled = false);
  void _redraw();
  bool _shown() const;

  AppRoot& root_;
  account::LoginState state_;
  QVBoxLayout* controlsSlot_ = nullptr;
  QWidget* controls_ = nullptr;
  QLabel* error_ = nullptr;
  Subscription userSubscription_;
};

}  // namespace trevalin
