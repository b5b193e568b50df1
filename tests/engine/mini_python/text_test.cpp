#include "app/engine/mini_python/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trevalin::mini_python {
namespace {

TEST(TextConversion, RoundTripsEveryCodeUnitIncludingLoneSurrogates) {
  const std::u16string samples[] = {
      u"",
      u"hola ñandú",
      u"🐍 y 🎵",
      std::u16string(1, char16_t{0xD83D}),                       // a high surrogate alone
      std::u16string({u'a', char16_t{0xDC0D}, u'b'}),            // a low surrogate alone
      std::u16string({char16_t{0xDC0D}, char16_t{0xD83D}}),      // a pair in the wrong order
      std::u16string({char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDC0D}}),
  };
  for (const auto& sample : samples) EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(sample)), sample);
  EXPECT_EQ(utf16ToUtf8(u"ñ🐍"), "ñ🐍");
  EXPECT_EQ(utf8ToUtf16("ñ🐍"), u"ñ🐍");
}

TEST(TextConversion, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(utf8ToUtf16("a\xff" "b"), u"a\uFFFDb");
  EXPECT_EQ(utf8ToUtf16("\xc3"), u"\uFFFD");                // cut short
  EXPECT_EQ(utf8ToUtf16("\xc0\xaf"), u"\uFFFD\uFFFD");      // overlong "/"
  EXPECT_EQ(utf8ToUtf16("\xf4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");  // past U+10FFFF
}

TEST(TextHelpers, FormatsMessagesAndIntegers) {
  EXPECT_EQ(formatMessage(u"{0} y {1}, otra vez {0}; {2} queda", {u"a", u"b"}),
            u"a y b, otra vez a; {2} queda");
  EXPECT_EQ(intToText(-9223372036854775807LL - 1), u"-9223372036854775808");
  EXPECT_EQ(intToText(0), u"0");
}

TEST(TextHelpers, IntegerDigitsAtEveryLengthAndSign) {
  // Both sides of every power of ten: where the digits go from an odd to an even count.
  // The 32-bit limit: where the digits move to 64-bit arithmetic.
  std::vector<long long> values = {INT64_MAX, INT64_MIN, INT64_MIN + 1, 4294967295LL, -4294967295LL,
                                   4294967296LL, -4294967296LL};
  for (long long power = 1;; power *= 10) {
    for (const long long v : {power - 1, power, power + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
    if (power > INT64_MAX / 10) break;  // 10^18, the last power that fits
  }
  for (const long long v : values) {
    const std::u16string expected = asciiToUtf16(std::to_string(v));
    EXPECT_EQ(intToText(v), expected) << v;
    std::u16string appended = u"x=";
    appendIntText(appended, v);
    EXPECT_EQ(appended, u"x=" + expected) << v;
  }
}

TEST(TextHelpers, AppendingGrowsALongTextEvenByItself) {
  // Past large_blocks.h's size growth copies into a new store itself; the piece may be the
  // text it grows.
  std::u16string text = u"ab";
  std::u16string expected = text;
  while (expected.size() < (std::size_t{3} << 20)) {
    appendText(text, text);
    expected += std::u16string(expected);
    appendText(text, u"c");
    expected += u'c';
  }
  EXPECT_EQ(text, expected);
}

TEST(TextHelpers, CaseMappingIsFullUnicode) {
  EXPECT_EQ(toUpperCase(u"ß"), u"SS");
  EXPECT_EQ(toUpperCase(u"ñandú"), u"ÑANDÚ");
  EXPECT_EQ(toLowerCase(u"ÀÉÎ"), u"àéî");
  EXPECT_EQ(toUpperCase(std::u16string(1, char16_t{0xD83D})), std::u16string(1, char16_t{0xD83D}));
  EXPECT_EQ(toUpperCase(std::u16string(3000, u'ß')), std::u16string(6000, u'S'));
}

}  // namespace
}  // namespace trevalin::mini_python
