// Local calendar texts the services write: the day key of the streak, the stamp of exported
// file names and the ISO form of a saved program's time. All read the process's local time
// zone (TZ), as the learner's clock shows it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace trevalin {

using TimePoint = std::chrono::system_clock::time_point;

// "2026-02-03": the year padded to 4 digits, month and day to 2.
std::string localDateKey(TimePoint t);
// "20260203_070509": the year as it is, then month, day, "_", hour, minute, second.
std::string localExportStamp(TimePoint t);
// "2026-02-03T07:05:09.120", with three more digits only when the microseconds are not zero
// ("2026-02-03T07:05:09.120250"). No zone designator: it is local time.
std::string localIsoDateTime(TimePoint t);
// Reads an ISO 8601 date and time: "YYYY-MM-DD", then optionally "T" or a blank and
// "HH:MM[:SS[.frac]]" (a date alone is its midnight), then optionally "Z" or "+HH:MM" /
// "-HH[MM]". Without a zone it is local time. Answers nullopt for anything else, including
// impossible dates such as "2026-02-30".
std::optional<TimePoint> parseIsoDateTime(std::string_view text);

}  // namespace trevalin
