// An in-memory preference store that records every write, in order, for assertions.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/platform/preference_store.h"

namespace trevalin::fakes {

class FakePreferenceStore : public platform::PreferenceStore {
 public:
  struct Write {
    std::string key;
    std::optional<platform::PreferenceValue> value;  // nullopt: removed
  };

  std::optional<platform::PreferenceValue> value(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool setValue(const std::string& key, const platform::PreferenceValue& v) override {
    values[key] = v;
    writes.push_back({key, v});
    return !failWrites;
  }
  bool remove(const std::string& key) override {
    values.erase(key);
    writes.push_back({key, std::nullopt});
    return !failWrites;
  }
  platform::PreferenceHealth health() const override {
    platform::PreferenceHealth h = report;
    if (!failWrites) h.lastWrite = platform::PreferenceWriteFault::none;
    return h;
  }

  std::map<std::string, platform::PreferenceValue> values;
  std::vector<Write> writes;
  bool failWrites = false;  // writes still change memory but answer false, like a full disk
  // What health() reports; its write fault only while failWrites is set.
  platform::PreferenceHealth report;
};

}  // namespace trevalin::fakes
