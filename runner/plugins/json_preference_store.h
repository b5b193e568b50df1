// The preference store as one JSON file in the user's config folder.
//
// Every change is written at once: the whole object goes to a temporary file beside the real
// one, which is flushed and then renamed over it, so a crash mid-write leaves the previous
// file whole; a write that fails removes its temporary file and says why in `health()`. A
// file that cannot be parsed, or is larger than kMaxFileBytes, is moved aside and the store
// starts empty. Types are kept by JSON itself (true, 3, 3.0, "x", ["a"]); anything else under
// a key reads absent. The keys are indexed by a hash table beside the ordered object, so
// opening a file and each lookup cost what the file holds, once (never a search per key).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <unordered_map>

#include "app/platform/preference_store.h"

namespace trevalin::plugins {

class JsonPreferenceStore : public platform::PreferenceStore {
 public:
  // "$TREVALIN_CONFIG_DIR/preferences.json" when set, else "$XDG_CONFIG_HOME/trevalin/...",
  // else "$HOME/.config/trevalin/...", else the account's home (passwd) with ".config/trevalin/...";
  // the temporary folder only when no home is known at all.
  static std::filesystem::path defaultPath();
  static std::shared_ptr<JsonPreferenceStore> openDefault();

  // Far beyond any file the game writes (a few kilobytes, and the saved programs within their
  // own bound): a larger file is not ours, and is set aside without being read. A change that
  // would make the file larger is refused (`tooLarge`) and not kept in memory.
  static constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

  explicit JsonPreferenceStore(std::filesystem::path file);

  std::optional<platform::PreferenceValue> value(const std::string& key) const override;
  bool setValue(const std::string& key, const platform::PreferenceValue& value) override;
  bool remove(const std::string& key) override;
  platform::PreferenceHealth health() const override;

  const std::filesystem::path& file() const { return file_; }
  // Where an unreadable file was moved at opening; empty when none was.
  const std::filesystem::path& setAside() const { return setAside_; }

  // Test hook: runs after the temporary file is written and before the rename; answering
  // false abandons the write there, as a crash would.
  std::function<bool()> beforeRename;
  // Test hook: takes the place of ::write(2) for the temporary file, so a test can fill the
  // disk part way through a write (answer -1 with errno set, as the kernel does).
  std::function<ssize_t(int fd, const char* data, std::size_t size)> writeBytes;

 private:
  void load();
  void setAsideAs(platform::PreferenceSetAside why);
  bool persist();
  bool writeDurably(int fd, const std::string& text, int& error) const;
  std::string temporaryPrefix() const;
  void removeLeftoverTemporaryFiles() const;
  void reindex();

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  platform::PreferenceSetAside setAsideWhy_ = platform::PreferenceSetAside::none;
  platform::PreferenceWriteFault lastWrite_ = platform::PreferenceWriteFault::none;
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
  // Each key's position in values_, which is an ordered object that only searches linearly.
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace trevalin::plugins
