// What the profile, login and community screens decide, apart from their drawing: the name
// and avatar they show, the choices of the avatar picker, and the outcome of signing in, out
// and deleting the account against the account services.
//
// While the account layer is inactive nobody is signed in: the profile shows "Jugador" and
// "avatar_1", sign-out fails silently, deletion fails with a notice and resets nothing, and
// sign-in fails with the error text. The screens only draw these answers and navigate.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/avatars.h"

#include "app/services/account_services.h"

namespace trevalin::platform {
class UrlOpener;
}

namespace trevalin::account {

inline constexpr const char* kDefaultPlayerName = "Jugador";
inline constexpr int kMaxNameLength = 24;
inline constexpr const char* kDeleteFailedPrefix = "No se pudo eliminar la cuenta: ";
inline constexpr const char* kSignInFailed = "No se pudo iniciar sesión. Intenta de nuevo.";
inline constexpr const char* kAppleComingSoon = "Disponible próximamente (falta activar la cuenta de Apple Developer)";
inline constexpr const char* kGoogleUnavailable = "Google Sign-In no está disponible en este dispositivo";
inline constexpr const char* kWikiFailed = "No se pudo abrir la wiki.";
inline constexpr const char* kWikiPath = "/wiki.html";
// The Google sign-in's error code for a sign-in the player cancelled. Cloud errors carry their
// code in brackets at the start of the text ("[core/no-app] …").
inline constexpr const char* kSignInCanceledCode = "sign_in_canceled";

// A cloud error as a child reads it after "No se pudo …: ": without the bracketed code, and the
// inactive cloud named in plain words.
std::string readableCloudError(const std::string& error);
inline constexpr const char* kCloudNotConnected = "este juego todavía no está conectado a la nube.";

// The name the profile shows for `displayName`.
std::string shownName(const std::optional<std::string>& displayName);

// What the name dialog's answer saves: the typed text without its outer white space, or none
// when the dialog was cancelled or the text is blank.
std::optional<std::string> nameToSave(const std::optional<std::string>& typed);

// The photo an avatar circle shows: the account photo only for "avatar_google".
std::optional<std::string> photoFor(std::string_view avatarId, const std::optional<std::string>& photoUrl);

// One choice of the avatar picker.
struct AvatarChoice {
  std::string id;                   // what picking it saves
  const PlayerAvatar* avatar;       // the disc (the fallback of the photo)
  std::optional<std::string> photo;  // the account photo, for "avatar_google" only
  bool selected;
  std::string key() const { return "avatarOption_" + id; }
};

// The account photo first (only when there is a non-empty photo address), then the 25
// catalogue entries in order; the one equal to `currentId` is selected.
std::vector<AvatarChoice> avatarChoices(std::string_view currentId, const std::optional<std::string>& photoUrl);

// Signs out; answers whether the profile moves on to the login screen. A failure is not
// reported to the player.
bool signOut();

// The outcome of "Eliminar todo".
struct DeleteOutcome {
  bool deleted = false;
  std::string notice;  // shown when !deleted
};
// Deletes the account; on success resets the local score, gems, keys and XP (in that order),
// on failure resets nothing and says why.
DeleteOutcome deleteAccount();

// The login screen's state: busy while a sign-in runs, and the last failure's text.
class LoginState {
 public:
  bool busy() const { return _busy; }
  const std::optional<std::string>& errorText() const { return _errorText; }
  // Starts a sign-in: busy, and the previous error cleared.
  void begin();
  // Ends it with the service's answer: a cancelled sign-in sets no error, any other failure
  // sets kSignInFailed.
  void finish(const CloudResult& result);

 private:
  bool _busy = false;
  std::optional<std::string> _errorText;
};

// Whether `result` is the Google sign-in's own error for a sign-in the player cancelled.
bool isCancelledSignIn(const CloudResult& result);

// "<web host>/wiki.html".
std::string wikiAddress();
// Opens the wiki with `opener` (none: it cannot open); the notice to show when it did not open.
std::optional<std::string> openWiki(platform::UrlOpener* opener);

}  // namespace trevalin::account
