// The profile: the player's avatar and name with their editors, the chapter-1 welcome,
// signing out and deleting the account, and the badge of the content's licence.
//
// The screen keeps nothing of the account: it shows the observable name, avatar and photo of
// the profile service and redraws when they change; the editors hand their answers to the
// service, the account buttons go through account_rules. With the account layer inactive the
// editors change nothing, "Cerrar sesión" ends silently and "Eliminar cuenta" ends in a notice.
//
// Pushed by the home screen's more menu ("Perfil"): `new ProfileScreen(root)`.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "app/services/observable.h"

class QLabel;
class QPushButton;

namespace trevalin {

class AppBar;
class AppRoot;
class OutlinedLabel;
class PlayerAvatarCircle;

class ProfileScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ProfileScreen(AppRoot& root, QWidget* parent = nullptr);

  AppBar* appBar() const { return appBar_; }
  QWidget* avatarButton() const { return avatarButton_; }
  PlayerAvatarCircle* avatarCircle() const { return avatarCircle_; }
  QWidget* nameButton() const { return nameButton_; }
  OutlinedLabel* nameLabel() const { return nameLabel_; }
  QLabel* accountLine() const { return accountLine_; }
  QPushButton* chapterButton() const { return chapterButton_; }
  QPushButton* signOutButton() const { return signOutButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* licenseBadge() const { return licenseBadge_; }

  // The licence of the game's content, as the badge names and opens it.
  static constexpr const char* kLicenseText = "Contenido con licencia CC BY-SA 4.0";
  static constexpr const char* kLicenseUrl = "https://creativecommons.org/licenses/by-sa/4.0/deed.es";

  // The actions, as the taps run them.
  void _editName(const QString& currentName);
  void _pickAvatar();
  void _confirmSignOut();
  void _confirmDeleteAccount();
  void _deleteAccount();
  // Opens the licence's page in the browser; a page that does not open is reported.
  void _openLicense();

 private:
  QWidget* _profilePanel();
  QPushButton* _outlinedButton(const QString& label, const QIcon& icon);
  QPushButton* _licenseBadge();
  void _showAvatar();
  void _showName();
  void _showAccount();
  bool _shown() const;
  // Puts the login screen alone on the navigation stack.
  void _goToLogin();

  AppRoot& root_;
  AppBar* appBar_ = nullptr;
  QWidget* avatarButton_ = nullptr;
  PlayerAvatarCircle* avatarCircle_ = nullptr;
  QWidget* nameButton_ = nullptr;
  OutlinedLabel* nameLabel_ = nullptr;
  QLabel* accountLine_ = nullptr;
  QPushButton* chapterButton_ = nullptr;
  QPushButton* signOutButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* licenseBadge_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace trevalin
