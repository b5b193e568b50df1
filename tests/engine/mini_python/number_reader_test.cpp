/*
 * Tests the integer and real text readers on UTF-8 literals that the local helpers convert to
 * UTF-16 first. Each test has a table of accepted texts with their expected values and a list of
 * texts that must give no value. The integer reader is checked for an optional sign, surrounding
 * whitespace (including non-ASCII spaces), decimal and 0x forms, and the 64-bit bounds. The real
 * reader is checked for the decimal grammar, signed zero, overflow to infinity, underflow to zero,
 * and the exact spellings NaN and Infinity.
 */
#include "app/engine/mini_python/number_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {
namespace {

// The tables can be written as plain narrow literals because utf8ToUtf16 turns them into the
// UTF-16 text the readers take.
std::optional<std::int64_t> readInt(const std::string& utf8) { return readIntText(utf8ToUtf16(utf8)); }
std::optional<double> readReal(const std::string& utf8) { return readRealText(utf8ToUtf16(utf8)); }

// Hex texts are read as 64 raw bits, so 0xFFFFFFFFFFFFFFFF comes back as -1 and 0x8000000000000000
// as the minimum. Decimal texts must fit the signed range, so 9223372036854775808 is rejected
// though the same bits in hex are accepted. Leading hex zeros don't count against the width, but a
// seventeenth significant digit does.
TEST(IntText, AcceptsSignedDecimalAndHexadecimalWithinSixtyFourBits) {
  const struct {
    const char* text;
    std::int64_t value;
  } accepted[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+5", 5},
      {"007", 7},
      {"0x1F", 31},
      {"0XfF", 255},
      {"-0x10", -16},
      {"0xFFFFFFFFFFFFFFFF", -1},
      {"0x8000000000000000", std::numeric_limits<std::int64_t>::min()},
      {"0x00000000000000001", 1},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"\t\u00a012\u3000\n", 12},
  };
  for (const auto& c : accepted) {
    const auto value = readInt(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
  for (const char* rejected : {"", " ", "3.5", "1e3", "0x", "0x1G", "0x10000000000000000", "--1",
                               "+", "- 1", "1 2", "1_000", "9223372036854775808",
                               "-9223372036854775809", "99999999999999999999", "٣", "0b101",
                               "Infinity", "x10"}) {
    // Each of these must give an empty optional rather than a partial read: digit separators,
    // non-ASCII digits, a 0b prefix, inner spaces, doubled signs and out-of-range decimals.
    EXPECT_FALSE(readInt(rejected).has_value()) << rejected;
  }
}

TEST(RealText, AcceptsTheDecimalGrammarNaNAndInfinity) {
  const struct {
    const char* text;
    double value;
  } accepted[] = {
      {"3", 3.0},
      {"3.5", 3.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"-2.5e3", -2500.0},
      {" 7 ", 7.0},
      {"+1E-2", 0.01},
      {"1e+2", 100.0},
      {"-0", -0.0},
      {"0.1", 0.1},
      {"Infinity", std::numeric_limits<double>::infinity()},
      {"-Infinity", -std::numeric_limits<double>::infinity()},
      {"1e999", std::numeric_limits<double>::infinity()},
      {"-1e999", -std::numeric_limits<double>::infinity()},
      {"1e-999", 0.0},
      {"0.000e999999999999999999", 0.0},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
  };
  for (const auto& c : accepted) {
    const auto value = readReal(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
    // The sign bit is compared as well because EXPECT_EQ treats -0.0 and 0.0 as equal. Without it,
    // "-0" read as +0 would pass.
    EXPECT_EQ(std::signbit(*value), std::signbit(c.value)) << c.text;
  }
  // NaN never equals itself, so it is checked with isnan outside the table; a sign and surrounding
  // spaces are still allowed.
  EXPECT_TRUE(std::isnan(*readReal("NaN")));
  EXPECT_TRUE(std::isnan(*readReal(" -NaN ")));
  for (const char* rejected : {"", " ", "0x10", "1,5", ".", "e5", "1e", "1e+", "1.2.3", "inf",
                               "nan", "infinity", "NAN", "1 000", "--1", "+-1", "1_0", "١"}) {
    // Only the exact case spellings NaN and Infinity are accepted. Lower-case forms, hex prefixes,
    // comma decimals and a bare dot or exponent are all refused.
    EXPECT_FALSE(readReal(rejected).has_value()) << rejected;
  }
}

}  // namespace
}  // namespace trevalin::mini_python
