// The services over fakes: a recording preference store, a clock that stays put, a scripted
// random source, and a fixed local time zone (UTC-5, no daylight saving) so day keys and
// stamps do not depend on the machine running the tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/services/local_time.h"
#include "app/services/service_ports.h"
#include "fakes/fake_asset_bundle.h"
#include "fakes/fake_host_ports.h"
#include "fakes/fake_preference_store.h"
#include "fakes/fake_scheduler.h"

namespace trevalin::testing {

using platform::PreferenceValue;
using Strings = std::vector<std::string>;

// A local wall-clock time in the test zone (UTC-5).
inline TimePoint localTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  using namespace std::chrono;
  const sys_days date = std::chrono::year(year) / month / day;
  return TimePoint(date) + hours(hour + 5) + minutes(minute) + seconds(second);
}

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "COT5", 1);
    tzset();
    clock->time = localTime(2026, 2, 3);
    ServicePorts ports;
    ports.preferences = prefs;
    ports.clock = clock;
    ports.scheduler = scheduler;
    ports.assets = assets;
    ports.http = http;
    ports.fileDialogs = dialogs;
    ports.packageInfo = package;
    ports.random = [this] {
      if (draws.empty()) return 0.99;
      const double r = draws.front();
      draws.pop_front();
      return r;
    };
    Services::install(std::move(ports));
  }
  void TearDown() override { Services::install({}); }

  // The keys written since the last call, in order ("-key" for a removal).
  Strings takeWrittenKeys() {
    Strings keys;
    for (const auto& w : prefs->writes) keys.push_back(w.value ? w.key : "-" + w.key);
    prefs->writes.clear();
    return keys;
  }

  std::shared_ptr<fakes::FakePreferenceStore> prefs = std::make_shared<fakes::FakePreferenceStore>();
  std::shared_ptr<fakes::FakeClock> clock = std::make_shared<fakes::FakeClock>();
  std::shared_ptr<fakes::FakeScheduler> scheduler = std::make_shared<fakes::FakeScheduler>();
  std::shared_ptr<fakes::FakeAssetBundle> assets = std::make_shared<fakes::FakeAssetBundle>();
  std::shared_ptr<fakes::FakeHttpClient> http = std::make_shared<fakes::FakeHttpClient>();
  std::shared_ptr<fakes::FakeFileDialogs> dialogs = std::make_shared<fakes::FakeFileDialogs>();
  std::shared_ptr<fakes::FakePackageInfo> package = std::make_shared<fakes::FakePackageInfo>();
  // The next values of the random source; 0.99 (no master-key drop) once used up.
  std::deque<double> draws;
};

}  // namespace trevalin::testing
