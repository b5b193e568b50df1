/*
 * Implements the account screens' decisions as free functions over the shared AuthManager, the
 * local keepers and the service host. The text helpers (shownName, nameToSave, readableCloudError)
 * work on strings alone. signOut and deleteAccount go through AuthManager::instance(), and
 * deleteAccount clears the local score, gem, key and experience stores only after the cloud
 * deletion succeeds. LoginState expects begin() and then finish() around each sign-in.
 */
#include "app/progression/account_rules.h"

#include "app/platform/url_opener.h"
#include "app/services/experience_keeper.h"
#include "app/services/gem_keeper.h"
#include "app/services/key_keeper.h"
#include "app/services/score_keeper.h"
#include "app/services/service_ports.h"

namespace trevalin::account {
namespace {

// These are the six characters C's isspace counts as white space in the default locale, so no byte
// above 127, such as part of an accented letter, is ever trimmed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string shownName(const std::optional<std::string>& displayName) {
  return displayName ? *displayName : kDefaultPlayerName;
}

std::optional<std::string> nameToSave(const std::optional<std::string>& typed) {
  if (!typed) return std::nullopt;
  // Two indices close in from each end, so "  Ana \n" ends with begin 2 and end 5 and saves "Ana";
  // an all-space text makes them meet and answers none.
  std::size_t begin = 0, end = typed->size();
  while (begin < end && isSpace((*typed)[begin])) ++begin;
  while (end > begin && isSpace((*typed)[end - 1])) --end;
  if (begin == end) return std::nullopt;
  return typed->substr(begin, end - begin);
}

std::optional<std::string> photoFor(std::string_view avatarId, const std::optional<std::string>& photoUrl) {
  if (avatarId != kGoogleAvatarId) return std::nullopt;
  return photoUrl;
}

std::vector<AvatarChoice> avatarChoices(std::string_view currentId, const std::optional<std::string>& photoUrl) {
  std::vector<AvatarChoice> choices;
  if (photoUrl && !photoUrl->empty())
    choices.push_back({std::string(kGoogleAvatarId), &avatarById(kDefaultAvatarId), photoUrl, currentId == kGoogleAvatarId});
  for (const PlayerAvatar& avatar : playerAvatars())
    choices.push_back({std::string(avatar.id), &avatar, std::nullopt, avatar.id == currentId});
  return choices;
}

std::string readableCloudError(const std::string& error) {
  // Only a text that opens with '[' and holds a ']' is treated as carrying a code; any other text
  // is shown as it came. For "[auth/x]  Falló" close is 7, the text starts at 10, and "Falló" is
  // answered; a code with nothing after it answers an empty text.
  if (error.empty() || error.front() != '[') return error;
  const std::size_t close = error.find(']');
  if (close == std::string::npos) return error;
  // compare(1, close - 1, …) reads exactly the characters between the brackets.
  if (error.compare(1, close - 1, "core/no-app") == 0) return kCloudNotConnected;
  const std::size_t text = error.find_first_not_of(' ', close + 1);
  return text == std::string::npos ? std::string() : error.substr(text);
}

bool signOut() { return AuthManager::instance().signOut().ok; }

DeleteOutcome deleteAccount() {
  const CloudResult result = AuthManager::instance().deleteAccount();
  // Local progress stays untouched when the cloud refuses the deletion.
  if (!result.ok) return {false, kDeleteFailedPrefix + readableCloudError(result.error)};
  ScoreKeeper::resetLocal();
  GemKeeper::resetLocal();
  KeyKeeper::resetLocal();
  ExperienceKeeper::resetLocal();
  return {true, {}};
}

void LoginState::begin() {
  _busy = true;
  _errorText.reset();
}

void LoginState::finish(const CloudResult& result) {
  // A cancelled sign-in leaves errorText empty, as begin() cleared it.
  if (!result.ok && !isCancelledSignIn(result)) _errorText = kSignInFailed;
  _busy = false;
}

bool isCancelledSignIn(const CloudResult& result) {
  return !result.ok && result.error.starts_with(std::string("[") + kSignInCanceledCode + "]");
}

std::string wikiAddress() { return Services::webHost() + kWikiPath; }

std::optional<std::string> openWiki(platform::UrlOpener* opener) {
  // A null opener and a refused open both end in the same kWikiFailed notice; a successful open
  // answers none.
  if (opener && opener->openUrl(wikiAddress())) return std::nullopt;
  return std::string(kWikiFailed);
}

}  // namespace trevalin::account
