/*
 * Runs the update check. check resolves the host, fetches the manifest through the HTTP port and
 * races the response against a scheduler time-out; a shared PendingCheck lets only the first of
 * them call the caller back. The response goes through _answerFor, which checks status, JSON
 * shape, download address, installed version and declined version in turn. Every failure or
 * exception along that path becomes nullopt. ignoreVersion stores the version that
 * declinedVersionOrFailure later compares with.
 */
#include "app/services/update_checker.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <vector>

#include "app/models/models.h"
#include "app/services/preference_io.h"
#include "app/services/service_ports.h"

namespace trevalin {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only text is folded to lower case, so prefix must already be lower case.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool hasBlankOrControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Catches space, the C0 controls and DEL; bytes 0x80 and above pass.
    return u <= 0x20 || u == 0x7F;
  });
}

// The authority of an address after "scheme://": up to the first "/", "?" or "#".
std::string_view authorityOf(std::string_view url, std::size_t schemeLength) {
  const std::string_view rest = url.substr(schemeLength);
  return rest.substr(0, rest.find_first_of("/?#"));
}

// Where the manifest may come from: https, or plain http to this machine only.
bool isAllowedManifestHost(const std::string& host) {
  if (hasBlankOrControl(host)) return false;
  if (startsWithNoCase(host, "https://")) {
    const std::string_view authority = authorityOf(host, 8);
    return !authority.empty() && authority.find('@') == std::string_view::npos;
  }
  if (!startsWithNoCase(host, "http://")) return false;
  const std::string_view authority = authorityOf(host, 7);
  // "http://127.0.0.1:80@elsewhere" names a user, not this machine.
  if (authority.find('@') != std::string_view::npos) return false;
  for (std::string_view local : {"127.0.0.1", "localhost", "[::1]"})
    if (authority == local || (authority.starts_with(local) && authority.substr(local.size()).starts_with(":")))
      return true;
  return false;
}

std::int64_t versionPart(std::string_view part) {
  while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.remove_prefix(1);
  while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.remove_suffix(1);
  // A leading '+' is stripped by hand because from_chars refuses it; a minus sign is parsed and
  // gives a negative part.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Empty parts, trailing letters such as "3rc1" and values too large for int64 all count as 0.
  if (error != std::errc() || end != part.data() + part.size() || part.empty()) return 0;
  return value;
}

std::vector<std::int64_t> versionParts(const std::string& text) {
  std::vector<std::int64_t> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    // With dot == npos, dot - start is huge and substr takes the rest: "1.2." gives {1, 2, 0} and
    // "" gives {0}.
    parts.push_back(versionPart(std::string_view(text).substr(start, dot - start)));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Whether the player declined `version`, or the store cannot say: a missing or failing store
// offers nothing, so a broken store never nags with a prompt the player already declined.
bool declinedVersionOrFailure(const std::string& version) {
  const platform::PreferenceStore* store = Services::preferences();
  if (!store) return true;
  try {
    return store->getString(UpdateChecker::kIgnoredVersionKey) == version;
  } catch (...) {
    return true;
  }
}

// The one answer of a check: the first of the response and the time-out wins.
struct PendingCheck {
  std::function<void(std::optional<UpdateInfo>)> done;
  void answer(std::optional<UpdateInfo> info) {
    // exchange empties done before the call, so whichever of the time-out and the response comes
    // second finds nothing to call.
    if (auto call = std::exchange(done, nullptr)) call(std::move(info));
  }
};

}  // namespace

bool UpdateChecker::_isNewer(const std::string& candidate, const std::string& current) {
  const std::vector<std::int64_t> a = versionParts(candidate);
  const std::vector<std::int64_t> b = versionParts(current);
  // The shorter list is padded with zeros: "1.2" against "1.2.0" is not newer, but "1.10" against
  // "1.9" is.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::int64_t x = i < a.size() ? a[i] : 0;
    const std::int64_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

bool UpdateChecker::isOfferableUrl(const std::string& url) {
  if (!startsWithNoCase(url, "https://") || hasBlankOrControl(url)) return false;
  const std::string_view authority = authorityOf(url, 8);
  return !authority.empty() && authority.find('@') == std::string_view::npos && authority.front() != ':';
}

std::optional<UpdateInfo> UpdateChecker::_answerFor(const platform::HttpResponse& response) {
  // A body flagged as truncated is refused before parsing, even with status 200.
  if (!response.ok || response.status != 200 || response.truncated) return std::nullopt;
  Json manifest;
  try {
    manifest = parseJsonText(response.body);
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
  if (!manifest.is_object()) return std::nullopt;
  const auto text = [&](const char* key) -> std::optional<std::string> {
    const auto it = manifest.find(key);
    if (it == manifest.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  // Both keys are checked before info is built, so the dereferences of text() below always meet
  // present strings; notes alone may be absent.
  for (const char* key : {"version", "url"}) {
    const auto it = manifest.find(key);
    if (it == manifest.end() || !it->is_string()) return std::nullopt;  // absent, null or not a text
  }
  UpdateInfo info{*text("version"), *text("url"), text("notes")};
  if (!isOfferableUrl(info.url)) return std::nullopt;

  const platform::PackageInfo* package = Services::ports().packageInfo.get();
  if (!package) return std::nullopt;
  // version() from the package port is guarded, so a throw there still ends as "no update".
  try {
    if (!_isNewer(info.version, package->version())) return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
  // The declined version is checked last, only once the offer is known to be newer.
  if (declinedVersionOrFailure(info.version)) return std::nullopt;
  return info;
}

void UpdateChecker::check(std::function<void(std::optional<UpdateInfo>)> done) {
  auto pending = std::make_shared<PendingCheck>();
  pending->done = std::move(done);
  const ServicePorts& ports = Services::ports();
  const std::string host = Services::webHost();
  if (!ports.http || !isAllowedManifestHost(host)) {
    // Even the immediate refusal is posted when a scheduler exists, so done runs later and never
    // from inside check.
    if (ports.scheduler)
      ports.scheduler->post([pending] { pending->answer(std::nullopt); });
    else
      pending->answer(std::nullopt);
    return;
  }
  // The port promises its own time-out; this one holds even if a port never answers.
  if (ports.scheduler) ports.scheduler->postAfter(kTimeout, [pending] { pending->answer(std::nullopt); });
  try {
    // Both lambdas capture pending, which keeps it alive until the later of them has run or been
    // dropped.
    ports.http->get(host + kManifestPath, kTimeout, [pending](platform::HttpResponse response) {
      std::optional<UpdateInfo> info;
      try {
        // _answerFor already turns the known failures into nullopt; this catch covers any other
        // exception, so the caller still gets an answer.
        info = _answerFor(response);
      } catch (...) {
        info.reset();
      }
      pending->answer(std::move(info));
    });
  } catch (...) {
    // If get throws, the answer is given at once; a time-out posted earlier then finds done empty.
    pending->answer(std::nullopt);
  }
}

// The next check compares against this exact string, so "1.2" and "1.2.0" count as different
// versions here.
void UpdateChecker::ignoreVersion(const std::string& version) { prefs::writeText(kIgnoredVersionKey, version); }

}  // namespace trevalin
