// Points, completed challenges and the day streak. A static store over "trevalin_points",
// "trevalin_completed", "trevalin_streak" and "trevalin_last_active".
//
// The streak counts local calendar days with at least one first-time completion; the day of
// the last such completion is kept as a date key ("2026-02-03"). "Yesterday" is the date key
// of now minus 24 hours, read from the installed clock in the local time zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/services/id_set.h"
#include "app/services/local_time.h"
#include "app/services/observable.h"

namespace trevalin {

class ScoreKeeper {
 public:
  static const ObservableInt& points();
  static const IdSet& completed();
  static const ObservableInt& streak();
  static const std::optional<std::string>& lastActive();

  // Reads the four keys; a last active day older than yesterday resets the streak to 0 (and
  // writes the 0).
  static void load();
  // Records a first completion: nothing for an id already completed. Points below 0 count
  // as 0.
  static void award(const std::string& challengeId, std::int64_t points);
  static bool isCompleted(const std::string& challengeId);
  // Whether the streak is lit: the last active day is today.
  static bool activeToday();
  static void resetLocal();

  static void _registerActivity();
  static std::string _dateKey(TimePoint t);
  static void _resetState();
};

}  // namespace trevalin
