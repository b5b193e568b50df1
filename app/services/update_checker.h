// Asks the project's web host whether a newer version of the game exists: one GET of
// "/version.json", given up after 5 seconds. Every problem on the way — no network, a
// time-out, a status other than 200, a body that is not the expected JSON, a failing store —
// is the answer "no update"; nothing is reported.
//
// Only https: download addresses are ever offered (the prompt opens the address in the
// browser), and the manifest itself is fetched over https (plain http only from this
// machine, for a local test server). The notes are plain text.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/platform/http_client.h"

namespace trevalin {

struct UpdateInfo {
  std::string version;
  std::string url;  // the download page; always https:
  std::optional<std::string> notes;
  friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

class UpdateChecker {
 public:
  static constexpr std::chrono::milliseconds kTimeout{5000};
  static constexpr const char* kManifestPath = "/version.json";
  static constexpr const char* kIgnoredVersionKey = "trevalin_update_ignored_version";

  // Answers once, later, on the UI thread: the update to offer, or nullopt.
  static void check(std::function<void(std::optional<UpdateInfo>)> done);
  static void ignoreVersion(const std::string& version);
  // Dot-separated numbers compared position by position; a part that is not a number and a
  // missing part count as 0.
  static bool _isNewer(const std::string& candidate, const std::string& current);
  // Whether an address may be opened from the prompt: https: with a host, no user part, no
  // blanks or control characters.
  static bool isOfferableUrl(const std::string& url);
  // Steps after the response arrived: status, JSON, version comparison, declined version.
  static std::optional<UpdateInfo> _answerFor(const platform::HttpResponse& response);
};

}  // namespace trevalin
