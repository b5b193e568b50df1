/*
 * Turns system-clock time points into local calendar texts and parses ISO 8601 texts back into
 * time points. localParts splits a time point into a broken-down local time plus microseconds, and
 * the formatters print from that through one small snprintf helper. The parser walks its text with
 * Reader, checks every field's range, then converts through UTC day arithmetic when a zone is
 * named or through mktime for local time.
 */
#include "app/services/local_time.h"

#include <cstdio>
#include <ctime>

namespace trevalin {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::seconds;

struct LocalParts {
  std::tm tm{};
  long long micros = 0;  // 0 ... 999999 within the second
};

LocalParts localParts(TimePoint t) {
  const auto us = duration_cast<microseconds>(t.time_since_epoch()).count();
  long long secs = us / 1000000;
  long long micros = us % 1000000;
  // Floors instead of truncating toward zero: -1 µs becomes second -1 with 999999 µs, so times
  // before 1970 land in the right second.
  if (micros < 0) micros += 1000000, secs -= 1;
  const std::time_t tt = static_cast<std::time_t>(secs);
  LocalParts parts;
  localtime_r(&tt, &parts.tm);
  parts.micros = micros;
  return parts;
}

std::string format(const char* pattern, auto... args) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
  // A negative snprintf result, an encoding error, gives an empty string.
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// A small cursor over the text being parsed.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool done() const { return i_ == s_.size(); }
  char peek() const { return done() ? '\0' : s_[i_]; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }
  // Exactly `count` decimal digits.
  bool digits(int count, int& out) {
    // Fails at the first non-digit, leaving the digits already read consumed; "2a" with a count of
    // 2 reads the 2 and stops.
    out = 0;
    for (int k = 0; k < count; ++k) {
      const char c = peek();
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
      ++i_;
    }
    return true;
  }
  // One or more digits as a fraction of a second, kept to microseconds.
  bool fraction(long long& micros) {
    micros = 0;
    int count = 0;
    while (peek() >= '0' && peek() <= '9') {
      // Digits past the sixth are consumed but dropped, truncating rather than rounding; ".12"
      // gives 120000 µs after the padding below.
      if (count < 6) micros = micros * 10 + (peek() - '0');
      ++count, ++i_;
    }
    for (int k = count; k < 6; ++k) micros *= 10;
    // A dot or comma with no digit after it fails the whole parse.
    return count > 0;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 ... 12, which the parser checks before calling. Example: 1900 is not a leap year,
  // 2000 is.
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::string localDateKey(TimePoint t) {
  const std::tm tm = localParts(t).tm;
  return format("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string localExportStamp(TimePoint t) {
  const std::tm tm = localParts(t).tm;
  return format("%d%02d%02d_%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
}

std::string localIsoDateTime(TimePoint t) {
  const LocalParts p = localParts(t);
  std::string text = format("%04d-%02d-%02dT%02d:%02d:%02d.%03lld", p.tm.tm_year + 1900, p.tm.tm_mon + 1,
                            p.tm.tm_mday, p.tm.tm_hour, p.tm.tm_min, p.tm.tm_sec, p.micros / 1000);
  // Example: 120250 µs prints ".120" and then "250"; 120000 µs stops at ".120".
  if (p.micros % 1000 != 0) text += format("%03lld", p.micros % 1000);
  return text;
}

std::optional<TimePoint> parseIsoDateTime(std::string_view text) {
  Reader r(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  long long micros = 0;
  if (!r.digits(4, year) || !r.eat('-') || !r.digits(2, month) || !r.eat('-') || !r.digits(2, day)) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  if (!r.done()) {  // a date alone is its midnight
    if (!r.eat('T') && !r.eat(' ')) return std::nullopt;
    if (!r.digits(2, hour) || !r.eat(':') || !r.digits(2, minute)) return std::nullopt;
    // Seconds are optional, and a fraction is accepted only after them.
    if (r.eat(':')) {
      if (!r.digits(2, second)) return std::nullopt;
      if ((r.eat('.') || r.eat(',')) && !r.fraction(micros)) return std::nullopt;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

  std::optional<int> offsetMinutes;  // set when the text names its zone
  if (r.eat('Z')) {
    offsetMinutes = 0;
  } else if (r.peek() == '+' || r.peek() == '-') {
    const int sign = r.peek() == '-' ? -1 : 1;
    r.eat(r.peek());
    int oh = 0, om = 0;
    if (!r.digits(2, oh)) return std::nullopt;
    // After a colon, minutes are required; without one, the text may end or two minute digits
    // follow, so "+05", "+0530" and "+05:30" pass but "+05:" fails.
    if (r.eat(':') ? !r.digits(2, om) : (!r.done() && !r.digits(2, om))) return std::nullopt;
    if (oh > 23 || om > 59) return std::nullopt;
    offsetMinutes = sign * (oh * 60 + om);
  }
  if (!r.done()) return std::nullopt;

  long long secs = 0;
  if (offsetMinutes) {
    // Counts days from 1970-01-01 for the civil date; subtracting the offset turns the wall time
    // into UTC, so 12:00-03:30 adds 210 minutes and gives 15:30 UTC.
    const auto days = std::chrono::sys_days(std::chrono::year(year) / month / day).time_since_epoch().count();
    secs = static_cast<long long>(days) * 86400 + hour * 3600 + minute * 60 + second - *offsetMinutes * 60LL;
  } else {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the zone rules decide
    secs = static_cast<long long>(std::mktime(&tm));
  }
  // A TimePoint counts nanoseconds in 64 bits: years before 1678 or after 2261 do not fit.
  constexpr long long kLimit = duration_cast<seconds>(TimePoint::duration::max()).count() - 1;
  if (secs > kLimit || secs < -kLimit) return std::nullopt;
  return TimePoint(duration_cast<TimePoint::duration>(seconds(secs) + microseconds(micros)));
}

}  // namespace trevalin
