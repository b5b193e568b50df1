/*
 * Keeps points, completed challenge ids and the day streak in one static State, and writes each
 * change to its own preference key. load fills State from the keys. award records a first
 * completion, after which _registerActivity moves the streak. resetLocal clears memory and keys
 * alike. Days are compared as local date keys taken from the installed clock.
 */
#include "app/services/score_keeper.h"

#include <chrono>

#include "app/services/experience_keeper.h"
#include "app/services/preference_io.h"
#include "app/services/service_ports.h"

namespace trevalin {
namespace {

constexpr const char* kPointsKey = "trevalin_points";
constexpr const char* kCompletedKey = "trevalin_completed";
constexpr const char* kStreakKey = "trevalin_streak";
constexpr const char* kLastActiveKey = "trevalin_last_active";

// lastActive is absent until the first completion ever, and absent counts as never active.
struct State {
  ObservableInt points;
  IdSet completed;
  ObservableInt streak;
  std::optional<std::string> lastActive;
};

State& state() {
  static State s;
  return s;
}

std::string todayKey() { return ScoreKeeper::_dateKey(Services::clock().now()); }
std::string yesterdayKey() { return ScoreKeeper::_dateKey(Services::clock().now() - std::chrono::hours(24)); }

}  // namespace

const ObservableInt& ScoreKeeper::points() { return state().points; }
const IdSet& ScoreKeeper::completed() { return state().completed; }
const ObservableInt& ScoreKeeper::streak() { return state().streak; }
const std::optional<std::string>& ScoreKeeper::lastActive() { return state().lastActive; }

std::string ScoreKeeper::_dateKey(TimePoint t) { return localDateKey(t); }

void ScoreKeeper::load() {
  State& s = state();
  // Counts are clamped on read, and a missing key falls back to 0.
  s.points.set(prefs::readCount(kPointsKey).value_or(0));
  s.completed.assign(prefs::readList(kCompletedKey).value_or(std::vector<std::string>{}));
  s.streak.set(prefs::readCount(kStreakKey).value_or(0));
  s.lastActive = prefs::readText(kLastActiveKey);
  // An absent last day keeps the streak as read. A last day two or more days back zeroes it, while
  // yesterday keeps it alive until today's first completion.
  if (s.lastActive && *s.lastActive != todayKey() && *s.lastActive != yesterdayKey()) {
    s.streak.set(0);
    prefs::writeInt(kStreakKey, 0);
  }
}

void ScoreKeeper::award(const std::string& challengeId, std::int64_t points) {
  State& s = state();
  // add answers false for an id already held, so a repeat completion awards nothing and leaves the
  // streak alone.
  if (!s.completed.add(challengeId)) return;
  s.points.set(prefs::earnedOn(s.points.value(), points));
  prefs::writeInt(kPointsKey, s.points.value());
  prefs::writeList(kCompletedKey, s.completed);
  _registerActivity();
  ExperienceKeeper::pushToCloud();
}

void ScoreKeeper::_registerActivity() {
  State& s = state();
  const std::string today = todayKey();
  if (s.lastActive == today) return;
  // Example: a streak of 4 with last activity yesterday becomes 5; last activity three days ago,
  // or never, gives 1.
  const bool continues = s.lastActive && *s.lastActive == yesterdayKey();
  // The day is active before the new streak is announced: who shows the streak reads both.
  s.lastActive = today;
  s.streak.set(continues ? prefs::earnedOn(s.streak.value(), 1) : 1);
  prefs::writeInt(kStreakKey, s.streak.value());
  prefs::writeText(kLastActiveKey, today);
}

bool ScoreKeeper::isCompleted(const std::string& challengeId) { return state().completed.contains(challengeId); }

bool ScoreKeeper::activeToday() { return state().lastActive == todayKey(); }

void ScoreKeeper::resetLocal() {
  // Memory is cleared first, so listeners see zeros even if removing a key fails.
  _resetState();
  prefs::remove(kPointsKey);
  prefs::remove(kCompletedKey);
  prefs::remove(kStreakKey);
  prefs::remove(kLastActiveKey);
}

void ScoreKeeper::_resetState() {
  State& s = state();
  s.points.set(0);
  s.completed.clear();
  s.streak.set(0);
  s.lastActive.reset();
}

}  // namespace trevalin
