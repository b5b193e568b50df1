// The version manifest of the update check: the input is the response body. Its "version"
// is also compared with itself and with the running version both ways.
//
// Promises: an offered update always has an https: address that may be opened and a
// version newer than the running one; no version is newer than itself, and of two
// versions at most one is newer than the other.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/services/service_ports.h"
#include "app/services/update_checker.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/fakes/fake_host_ports.h"
#include "tests/fakes/fake_preference_store.h"

using namespace trevalin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::splitParts(fuzz::asText(data, size), 2);
  ServicePorts ports;
  auto package = std::make_shared<fakes::FakePackageInfo>();
  package->versionText = parts.size() > 1 ? parts[1] : "1.0.0";
  ports.packageInfo = package;
  ports.preferences = std::make_shared<fakes::FakePreferenceStore>();
  Services::install(ports);

  platform::HttpResponse response;
  response.ok = true;
  response.status = 200;
  response.body = parts[0];
  const std::optional<UpdateInfo> offer = UpdateChecker::_answerFor(response);
  if (offer) {
    FUZZ_CHECK(UpdateChecker::isOfferableUrl(offer->url));
    FUZZ_CHECK(offer->url.size() >= 8);
    FUZZ_CHECK(UpdateChecker::_isNewer(offer->version, package->versionText));
    FUZZ_CHECK(!UpdateChecker::_isNewer(offer->version, offer->version));
    FUZZ_CHECK(!UpdateChecker::_isNewer(package->versionText, offer->version));
  }
  FUZZ_CHECK(!(UpdateChecker::_isNewer(parts[0], package->versionText) &&
               UpdateChecker::_isNewer(package->versionText, parts[0])));
  return 0;
}
