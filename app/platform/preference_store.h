// The key-value preference store: typed values under text keys, every change persisted at
// once. A key holding a value of another type reads as absent, like a key never written.
// Writes answer whether the value reached the disk; the in-memory value is changed either way
// (but for a change refused as `tooLarge`, which is not kept), and `health()` says why the last
// write failed and whether a file was set aside at opening,
// so the game can tell the learner (the store itself shows nothing).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/platform/plugin.h"

namespace trevalin::platform {

using PreferenceValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>>;

// Why the most recent write did not reach the disk.
// `tooLarge`: the file would grow past what the store reads back, so it was not written.
enum class PreferenceWriteFault { none, noSpace, noPermission, noFolder, tooLarge, other };
// Why the file found at opening was moved aside (the store then started empty).
// notAFile: a folder, a FIFO or a device stood under the file's name.
enum class PreferenceSetAside { none, unreadable, tooLarge, notAFile };

struct PreferenceHealth {
  PreferenceWriteFault lastWrite = PreferenceWriteFault::none;
  // The folder the store writes into, as the learner would look for it.
  std::string folder;
  PreferenceSetAside setAside = PreferenceSetAside::none;
  // Where the file set aside now is; empty when none was.
  std::string setAsidePath;
};

class PreferenceStore : public Plugin {
 public:
  // A store that keeps nothing on disk has nothing to report.
  virtual PreferenceHealth health() const { return {}; }

  virtual std::optional<PreferenceValue> value(const std::string& key) const = 0;
  virtual bool setValue(const std::string& key, const PreferenceValue& value) = 0;
  virtual bool remove(const std::string& key) = 0;

  std::optional<bool> getBool(const std::string& key) const { return typed<bool>(key); }
  std::optional<std::int64_t> getInt(const std::string& key) const { return typed<std::int64_t>(key); }
  std::optional<double> getDouble(const std::string& key) const { return typed<double>(key); }
  std::optional<std::string> getString(const std::string& key) const { return typed<std::string>(key); }
  std::optional<std::vector<std::string>> getStringList(const std::string& key) const {
    return typed<std::vector<std::string>>(key);
  }

  bool setBool(const std::string& key, bool v) { return setValue(key, v); }
  bool setInt(const std::string& key, std::int64_t v) { return setValue(key, v); }
  bool setDouble(const std::string& key, double v) { return setValue(key, v); }
  bool setString(const std::string& key, const std::string& v) { return setValue(key, v); }
  bool setStringList(const std::string& key, const std::vector<std::string>& v) { return setValue(key, v); }

 private:
  template <class T>
  std::optional<T> typed(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (const T* p = std::get_if<T>(&*v)) return *p;
    return std::nullopt;
  }
};

}  // namespace trevalin::platform
