// The preference store as one JSON file in the user's config folder.
//
// Every change is written at once: the whole object goes to a temporary file beside the real
// one, which is flushed and then renamed over it, so a crash mid-write leaves the previous
// file whole. A file that cannot be parsed is moved aside and the store starts empty. Types
// are kept by JSON itself (true, 3, 3.0, "x", ["a"]); anything else under a key reads absent.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/platform/preference_store.h"

namespace trevalin::plugins {

class JsonPreferenceStore : public platform::PreferenceStore {
 public:
  // "$TREVALIN_CONFIG_DIR/preferences.json" when set, else "$XDG_CONFIG_HOME/trevalin/..."
  // or "~/.config/trevalin/preferences.json".
  static std::filesystem::path defaultPath();
  static std::shared_ptr<JsonPreferenceStore> openDefault();

  explicit JsonPreferenceStore(std::filesystem::path file);

  std::optional<platform::PreferenceValue> value(const std::string& key) const override;
  bool setValue(const std::string& key, const platform::PreferenceValue& value) override;
  bool remove(const std::string& key) override;

  const std::filesystem::path& file() const { return file_; }
  // Where an unreadable file was moved at opening; empty when none was.
  const std::filesystem::path& setAside() const { return setAside_; }

  // Test hook: runs after the temporary file is written and before the rename; answering
  // false abandons the write there, as a crash would.
  std::function<bool()> beforeRename;

 private:
  void load();
  bool persist();

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace trevalin::plugins
