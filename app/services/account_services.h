// The account layer — Google sign-in, the cloud profile, the progress merge, community
// publishing and push notifications — kept inactive: no cloud connection is ever opened and
// nobody is ever signed in. Every operation starts from "is a user signed in?", finds none,
// and returns at once or reports the cloud layer's failure. No operation touches the network.
//
// The screens are wired to these services as if the layer were live, so turning it on later
// changes only this file's implementation.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/models/models.h"
#include "app/services/observable.h"

namespace trevalin {

// A signed-in cloud user (never present while the layer is inactive).
struct CloudUser {
  std::string uid;
  std::optional<std::string> displayName;
  std::optional<std::string> photoUrl;
  friend bool operator==(const CloudUser&, const CloudUser&) = default;
};

// A document of the cloud store: a collection name and a document id.
struct CloudDocument {
  std::string collection;
  std::string id;
};

// The answer of a cloud operation that can fail.
struct CloudResult {
  bool ok = true;
  std::string error;  // the cloud layer's message when !ok
  static CloudResult success() { return {}; }
  static CloudResult failure(std::string message) { return {false, std::move(message)}; }
};

// Cloud names.
inline constexpr const char* kUsersCollection = "users";
inline constexpr const char* kCommunityCollection = "communityChallenges";
// Would hold the id of the user whose progress was merged last; only read for a signed-in
// user, so never read or written.
inline constexpr const char* kLinkedUidKey = "trevalin_linked_uid";

// The cloud layer's error when no cloud app was ever created.
inline constexpr const char* kNoCloudAppError = "[core/no-app] No se ha creado ninguna app de la nube.";

class AuthManager {
 public:
  static AuthManager& instance();

  void init() {}
  // Whether the Google sign-in button may be offered at all: false in this build.
  bool googleAvailable() const { return _googleAvailable; }
  // Whether a signed-out player must sign in before playing: false in this build.
  bool loginRequired() const { return _loginRequired; }
  // Whether the splash sends a signed-out player to the login screen: never.
  bool requiresLogin() const { return _loginRequired && !_user.value(); }
  // Whether the Google sign-in button is offered: never.
  bool canUseGoogleButton() const;
  CloudResult signInWithGoogle();
  CloudResult signOut();
  CloudResult deleteAccount();
  const Observable<std::optional<CloudUser>>& user() const { return _user; }
  // Tests only: plays a signed-in player (nothing in the game ever signs one in).
  void _setUser(std::optional<CloudUser> user) { _user.set(std::move(user)); }

 private:
  AuthManager() = default;
  bool _googleAvailable = false;
  bool _loginRequired = false;
  Observable<std::optional<CloudUser>> _user;
};

class ProfileManager {
 public:
  static constexpr const char* kDefaultAvatar = "avatar_1";

  static ProfileManager& instance();

  // Once: listens to the signed-in user and applies the current one.
  void init();
  const Observable<std::optional<std::string>>& displayName() const { return _displayName; }
  const Observable<std::string>& avatar() const { return _avatar; }
  const Observable<std::optional<std::string>>& photoUrl() const { return _photoUrl; }
  bool initialized() const { return _initialized; }
  // The user's document in `users`; none without a user (always).
  std::optional<CloudDocument> _doc() const;
  // Write to the user's document; without a user they change nothing, not even the
  // observables.
  void setDisplayName(const std::string& name);
  void setAvatar(const std::string& avatarId);

  void _onUserChanged();
  void _resetState();

 private:
  ProfileManager() = default;
  Observable<std::optional<std::string>> _displayName;
  Observable<std::string> _avatar{kDefaultAvatar};
  Observable<std::optional<std::string>> _photoUrl;
  std::optional<CloudDocument> _document;
  Subscription _userSubscription;
  bool _initialized = false;
};

class ProgressSync {
 public:
  // Returns at once when nobody is signed in (always).
  static void mergeWithCloud();
};

// A free-mode program as a community challenge.
struct CommunityChallenge {
  std::string title;
  std::string description;
  std::vector<std::string> outputLines;
  std::vector<BlockDefPtr> blockDefs;
  std::int64_t points = 0;
};

class CommunityService {
 public:
  using Cloud = std::function<CloudResult(const CommunityChallenge&)>;

  // Fails at once when nobody is signed in (the workspace never calls it then); for a
  // signed-in player it writes to `communityChallenges`, which fails with the cloud layer's
  // error while no cloud connection is open.
  static CloudResult publish(const std::string& description, const std::vector<std::string>& outputLines,
                             const std::vector<BlockDefPtr>& blockDefs, std::int64_t points, const std::string& title);
  // Tests only: the store a signed-in publish writes to (none: the cloud layer's error).
  static void _setCloud(Cloud cloud);
  // The published challenges; fails with the cloud layer's error while no cloud connection
  // is open (always).
  static CloudResult collection();
};

class PushNotificationManager {
 public:
  static PushNotificationManager& instance();
  void init() {}
  void _resetState() { _initialized = false; }

 private:
  PushNotificationManager() = default;
  bool _initialized = false;
};

}  // namespace trevalin
