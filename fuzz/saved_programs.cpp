// The saved-programs text as the preference store holds it: the input is the stored text.
// The list is read, a program is saved over it, and the list is read again.
//
// Promises: a text that cannot be read whole is kept, byte for byte, under a set-aside key
// before anything is written; every program that could be read survives the save; the new
// program is listed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/services/saved_program_keeper.h"
#include "app/services/service_ports.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/fakes/fake_preference_store.h"
#include "tests/fakes/fake_scheduler.h"

using namespace trevalin;

namespace {

bool holdsSetAsideCopy(const fakes::FakePreferenceStore& store, const std::string& text) {
  for (const auto& [key, value] : store.values) {
    if (!key.starts_with(SavedProgramKeeper::kSetAsidePrefix)) continue;
    const std::string* kept = std::get_if<std::string>(&value);
    if (kept && *kept == text) return true;
  }
  return false;
}

std::size_t countNamed(const std::vector<SavedProgram>& programs, const std::string& name) {
  std::size_t n = 0;
  for (const SavedProgram& p : programs) n += p.name == name;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::asText(data, size));
  ServicePorts ports;
  auto store = std::make_shared<fakes::FakePreferenceStore>();
  store->values[SavedProgramKeeper::kKey] = text;
  ports.preferences = store;
  ports.clock = std::make_shared<fakes::FakeClock>();
  Services::install(ports);

  const SavedProgramsResult first = SavedProgramKeeper::list();
  FUZZ_CHECK(first.ok);
  if (!first.message.empty()) {
    FUZZ_CHECK(first.message == kSavedProgramsSetAsideNotice);
    FUZZ_CHECK(holdsSetAsideCopy(*store, text));
  }

  const std::string name = "nuevo programa";
  const SavedProgramsResult saved = SavedProgramKeeper::save(name, Json::array());
  FUZZ_CHECK(saved.ok);
  const SavedProgramsResult after = SavedProgramKeeper::list();
  FUZZ_CHECK(after.ok && after.message.empty());
  FUZZ_CHECK(countNamed(after.programs, name) == 1);
  for (const SavedProgram& p : first.programs) {
    if (p.name == name) continue;
    bool found = false;
    for (const SavedProgram& q : after.programs) found = found || q == p;
    FUZZ_CHECK(found);
  }
  return 0;
}
