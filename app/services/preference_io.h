// Reading and writing the stores' preference keys through the installed port, so that a
// missing store, a value of the wrong type or a store that throws never stops the game: a
// read that fails answers "absent" and the store falls back to its default; a write that
// fails leaves the in-memory value standing (it is written whole again on the next change).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/preference_store.h"
#include "app/services/id_set.h"

namespace trevalin::prefs {

// The range of every count the stores keep (XP, gems, keys, master keys, points, the
// streak): nine digits, which the home's counters show whole, while the whole content replayed
// for years earns a tiny part of it. Earning saturates at the top and spending floors at 0, so
// play never leaves the range; a count read from the file is held to it too, since a
// hand-edited file may say anything (-9223372036854775808 gems).
inline constexpr std::int64_t kMaxCount = 999'999'999;

std::optional<std::int64_t> readInt(const std::string& key);
// readInt held to 0 ... kMaxCount.
std::optional<std::int64_t> readCount(const std::string& key);
std::optional<bool> readBool(const std::string& key);
std::optional<std::string> readText(const std::string& key);
std::optional<std::vector<std::string>> readList(const std::string& key);
// The value under `key` whatever its type, for copying a value that cannot be read aside.
std::optional<platform::PreferenceValue> readAny(const std::string& key);

// The one path of every service's reads and writes, whichever store it holds (the stores'
// keys go to the installed port, the sound settings to the audio service's own): a missing
// store or one that throws reads "absent" and counts as a failed write, and every write tells
// the notices what became of it.
std::optional<platform::PreferenceValue> readFrom(const platform::PreferenceStore* store, const std::string& key);
bool writeTo(platform::PreferenceStore* store, const std::function<bool(platform::PreferenceStore&)>& write);

// Each answers whether the value reached the store.
bool writeInt(const std::string& key, std::int64_t value);
bool writeBool(const std::string& key, bool value);
bool writeText(const std::string& key, const std::string& value);
bool writeList(const std::string& key, const IdSet& ids);
bool writeAny(const std::string& key, const platform::PreferenceValue& value);
bool remove(const std::string& key);

// a + b, held at the limits of int64 instead of overflowing.
inline std::int64_t addClamped(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t clampCount(std::int64_t value) { return std::clamp<std::int64_t>(value, 0, kMaxCount); }

// A count after earning `amount` (a negative amount earns nothing), held at kMaxCount.
inline std::int64_t earnedOn(std::int64_t count, std::int64_t amount) {
  return clampCount(addClamped(count, std::max<std::int64_t>(amount, 0)));
}

// What is left of `balance` after spending `amount`: max(0, balance - amount), where a
// negative amount counts as 0 (spending never adds).
inline std::int64_t spentFrom(std::int64_t balance, std::int64_t amount) {
  const std::int64_t left = addClamped(balance, -std::max<std::int64_t>(amount, 0));
  return left < 0 ? 0 : left;
}

}  // namespace trevalin::prefs
