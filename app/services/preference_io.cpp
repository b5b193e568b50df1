/*
 * Routes every typed preference read and write through the store installed in
 * Services::preferences(), so that a null store or a thrown exception becomes an absent read or a
 * false write. Reads go through guardedRead. Writes go through guardedWrite, which hands the
 * installed store to writeTo, so every typed write ends in writeTo and reports its outcome to
 * PreferenceNotices. readFrom and writeTo also serve callers that hold a store of their own.
 */
#include "app/services/preference_io.h"

#include "app/services/preference_notices.h"
#include "app/services/service_ports.h"

namespace trevalin::prefs {
namespace {

// The return type is whatever the reader returns (an optional of the read type), so one helper
// serves every typed read, and catch (...) turns any exception into absent.
template <class Read>
auto guardedRead(Read read) -> decltype(read(*Services::preferences())) {
  platform::PreferenceStore* store = Services::preferences();
  if (!store) return std::nullopt;
  try {
    return read(*store);
  } catch (...) {
    return std::nullopt;
  }
}

bool guardedWrite(const std::function<bool(platform::PreferenceStore&)>& write) {
  return writeTo(Services::preferences(), write);
}

}  // namespace

// Reads the store it is given, not the installed one, and reports nothing to the notices.
std::optional<platform::PreferenceValue> readFrom(const platform::PreferenceStore* store, const std::string& key) {
  if (!store) return std::nullopt;
  try {
    return store->value(key);
  } catch (...) {
    return std::nullopt;
  }
}

bool writeTo(platform::PreferenceStore* store, const std::function<bool(platform::PreferenceStore&)>& write) {
  // A null store answers false before the notices are called, so the saving-trouble text stays as
  // it was.
  if (!store) return false;
  bool written = false;
  try {
    written = write(*store);
  } catch (...) {
    written = false;
  }
  // Also called when the write threw, with written false, so a throw shows up as a saving failure.
  PreferenceNotices::_afterWrite(written, store);
  return written;
}

std::optional<std::int64_t> readInt(const std::string& key) {
  return guardedRead([&](platform::PreferenceStore& s) { return s.getInt(key); });
}
// A stored -5 reads as 0 and 1500000000 as 999999999. An absent key stays absent, so the caller's
// default applies.
std::optional<std::int64_t> readCount(const std::string& key) {
  const std::optional<std::int64_t> value = readInt(key);
  if (!value) return std::nullopt;
  return clampCount(*value);
}
std::optional<bool> readBool(const std::string& key) {
  return guardedRead([&](platform::PreferenceStore& s) { return s.getBool(key); });
}
std::optional<std::string> readText(const std::string& key) {
  return guardedRead([&](platform::PreferenceStore& s) { return s.getString(key); });
}
std::optional<std::vector<std::string>> readList(const std::string& key) {
  return guardedRead([&](platform::PreferenceStore& s) { return s.getStringList(key); });
}
std::optional<platform::PreferenceValue> readAny(const std::string& key) {
  return guardedRead([&](platform::PreferenceStore& s) { return s.value(key); });
}

bool writeInt(const std::string& key, std::int64_t value) {
  return guardedWrite([&](platform::PreferenceStore& s) { return s.setInt(key, value); });
}
bool writeBool(const std::string& key, bool value) {
  return guardedWrite([&](platform::PreferenceStore& s) { return s.setBool(key, value); });
}
bool writeText(const std::string& key, const std::string& value) {
  return guardedWrite([&](platform::PreferenceStore& s) { return s.setString(key, value); });
}
bool writeList(const std::string& key, const IdSet& ids) {
  return guardedWrite([&](platform::PreferenceStore& s) { return s.setStringList(key, ids.items()); });
}
bool writeAny(const std::string& key, const platform::PreferenceValue& value) {
  return guardedWrite([&](platform::PreferenceStore& s) { return s.setValue(key, value); });
}
bool remove(const std::string& key) {
  return guardedWrite([&](platform::PreferenceStore& s) { return s.remove(key); });
}

}  // namespace trevalin::prefs
