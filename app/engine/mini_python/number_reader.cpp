/*
 * Parses learner text into a 64-bit integer or a double, giving nullopt for anything that is not a
 * whole number from end to end. Both readers trim white space with trimWhiteSpace and take one
 * leading sign. Integers are decimal or 0x hexadecimal; the hexadecimal bits wrap as two's
 * complement. Reals are NaN, Infinity, or digits with an optional point and exponent, copied to
 * ASCII for std::from_chars.
 */
#include "app/engine/mini_python/number_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Either case counts; -1 marks any other character, which the caller refuses.
int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int64_t> readIntText(std::u16string_view text) noexcept {
  std::u16string_view s = trimWhiteSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;

  if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    s.remove_prefix(2);
    if (s.empty()) return std::nullopt;
    std::uint64_t bits = 0;
    for (char16_t c : s) {
      const int digit = hexDigit(c);
      // Refuses before the shift would push bits off the top: sixteen F's fit, a seventeenth
      // significant digit gives nullopt, while leading zeros cost nothing.
      if (digit < 0 || bits > (std::numeric_limits<std::uint64_t>::max() >> 4)) return std::nullopt;
      bits = (bits << 4) | static_cast<std::uint64_t>(digit);
    }
    // Two's complement: 0xFFFFFFFFFFFFFFFF is -1; a "-" negates, wrapping.
    if (negative) bits = 0 - bits;
    return static_cast<std::int64_t>(bits);
  }

  // Decimal: the magnitude may reach 2^63 only when negative.
  const std::uint64_t limit = negative ? (1ULL << 63) : (1ULL << 63) - 1;
  std::uint64_t magnitude = 0;
  for (char16_t c : s) {
    if (!isDigit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - u'0');
    // Checked before multiplying, so it never overflows. Positive 9223372036854775808 fails
    // because 922337203685477580 > (2^63-1-8)/10 = 922337203685477579; negative, the limit 2^63
    // lets it through.
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // Negating in unsigned and then casting turns a magnitude of 2^63 into the lowest int64.
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

std::optional<double> readRealText(std::u16string_view text) noexcept {
  std::u16string_view s = trimWhiteSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  // Only these exact spellings, case-sensitive; a signed "-NaN" still returns a NaN, since the
  // sign is not applied here.
  if (s == u"NaN") return std::numeric_limits<double>::quiet_NaN();
  if (s == u"Infinity") {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }

  // digits [. digits?] | . digits, then an optional exponent; copied as ASCII for from_chars.
  std::string ascii;
  ascii.reserve(s.size());
  std::size_t i = 0;
  std::size_t integerDigits = 0;
  std::size_t fractionDigits = 0;
  while (i < s.size() && isDigit(s[i])) ascii.push_back(static_cast<char>(s[i++])), ++integerDigits;
  if (i < s.size() && s[i] == u'.') {
    ascii.push_back('.');
    ++i;
    while (i < s.size() && isDigit(s[i])) ascii.push_back(static_cast<char>(s[i++])), ++fractionDigits;
  }
  // A lone "." or a text starting with "e" has no digits to read.
  if (integerDigits == 0 && fractionDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ascii.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii.push_back(static_cast<char>(s[i++]));
    std::size_t exponentDigits = 0;
    while (i < s.size() && isDigit(s[i])) ascii.push_back(static_cast<char>(s[i++])), ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  // Any leftover character, such as a second point or a letter, refuses the whole text.
  if (i != s.size()) return std::nullopt;

  double value = 0.0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (end != ascii.data() + ascii.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: decide between overflow and underflow from the
    // position of the first significant digit.
    long long scale = 0;  // decimal exponent of the first significant digit
    std::size_t digitIndex = 0;
    bool found = false;
    for (char c : ascii) {
      if (c == 'e') break;
      if (c == '.') continue;
      if (c != '0') {
        found = true;
        break;
      }
      ++digitIndex;
    }
    // Traced: "12e400" gives 2-1-0+400 = 401, so infinity; "0.001e-400" skips three zeros, giving
    // 1-1-3-400 = -403, so zero.
    scale = static_cast<long long>(integerDigits) - 1 - static_cast<long long>(digitIndex);
    const auto ePos = ascii.find('e');
    if (ePos != std::string::npos) {
      long long exponent = 0;
      const char* from = ascii.data() + ePos + 1;
      if (*from == '+') ++from;
      const auto parsed = std::from_chars(from, ascii.data() + ascii.size(), exponent);
      // An exponent too long for long long is clamped, keeping its sign, so it still decides
      // between overflow and underflow.
      if (parsed.ec == std::errc::result_out_of_range) exponent = *from == '-' ? -100000 : 100000;
      scale += exponent;
    }
    value = (found && scale > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  // The sign comes last, so "-1e400" gives minus infinity and an underflow gives -0.0.
  return negative ? -value : value;
}

}  // namespace trevalin::mini_python
