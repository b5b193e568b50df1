/*
 * Holds the account singletons: AuthManager, ProfileManager, ProgressSync, CommunityService and
 * PushNotificationManager, each made once on first use. Operations that would reach a cloud return
 * a failure CloudResult with a fixed message. ProfileManager follows AuthManager's user observable
 * from init() on, and puts its observables back to their defaults whenever no user is present. A
 * publish goes through only with a user present and a store installed by _setCloud.
 */
#include "app/services/account_services.h"

namespace trevalin {

// A function-local static: built on the first call and shared by every later one, with
// initialization that C++ makes thread-safe.
AuthManager& AuthManager::instance() {
  static AuthManager manager;
  return manager;
}

bool AuthManager::canUseGoogleButton() const {
  // There is no Google sign-in client in this build; with one, this would ask it whether it
  // supports authentication.
  return _googleAvailable;
}

CloudResult AuthManager::signInWithGoogle() {
  return CloudResult::failure("El inicio de sesión con Google no está disponible.");
}

CloudResult AuthManager::signOut() { return CloudResult::failure(kNoCloudAppError); }

CloudResult AuthManager::deleteAccount() { return CloudResult::failure(kNoCloudAppError); }

ProfileManager& ProfileManager::instance() {
  static ProfileManager manager;
  return manager;
}

// Repeated calls do nothing until _resetState clears the flag. Calling _onUserChanged at once
// makes the observables match the current user without waiting for a change.
void ProfileManager::init() {
  if (_initialized) return;
  _initialized = true;
  _userSubscription = AuthManager::instance().user().subscribe([this](const auto&) { _onUserChanged(); });
  _onUserChanged();
}

// The cached document is dropped on every change. With a user present the observables keep their
// values; without one they go back to their defaults.
void ProfileManager::_onUserChanged() {
  _document.reset();
  if (AuthManager::instance().user().value()) return;
  _displayName.set(std::nullopt);
  _avatar.set(kDefaultAvatar);
  _photoUrl.set(std::nullopt);
}

std::optional<CloudDocument> ProfileManager::_doc() const {
  const auto& user = AuthManager::instance().user().value();
  if (!user) return std::nullopt;
  return CloudDocument{kUsersCollection, user->uid};
}

void ProfileManager::setDisplayName(const std::string&) {
  if (!_doc()) return;
}

void ProfileManager::setAvatar(const std::string&) {
  if (!_doc()) return;
}

// Releasing the subscription stops user updates, and clearing the flag lets a later init()
// subscribe again.
void ProfileManager::_resetState() {
  _userSubscription.reset();
  _initialized = false;
  _document.reset();
  _displayName.set(std::nullopt);
  _avatar.set(kDefaultAvatar);
  _photoUrl.set(std::nullopt);
}

void ProgressSync::mergeWithCloud() {
  if (!AuthManager::instance().user().value()) return;
}

namespace {
CommunityService::Cloud& communityCloud() {
  static CommunityService::Cloud cloud;
  return cloud;
}
}  // namespace

// The title comes last here but first in CommunityChallenge. With a user and a store present, the
// store's result is returned unchanged.
CloudResult CommunityService::publish(const std::string& description, const std::vector<std::string>& outputLines,
                                      const std::vector<BlockDefPtr>& blockDefs, std::int64_t points,
                                      const std::string& title) {
  if (!AuthManager::instance().user().value()) return CloudResult::failure(kNoCloudAppError);
  if (!communityCloud()) return CloudResult::failure(kNoCloudAppError);
  return communityCloud()(CommunityChallenge{title, description, outputLines, blockDefs, points});
}

void CommunityService::_setCloud(Cloud cloud) { communityCloud() = std::move(cloud); }

CloudResult CommunityService::collection() { return CloudResult::failure(kNoCloudAppError); }

PushNotificationManager& PushNotificationManager::instance() {
  static PushNotificationManager manager;
  return manager;
}

}  // namespace trevalin
