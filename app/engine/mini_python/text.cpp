/*
 * Converts between UTF-8 and UTF-16 by hand, keeping lone surrogates through a round trip, and
 * fills numbered placeholders in message patterns. Integers are written backwards from the end of
 * a fixed buffer, two digits per division. Long texts are reserved or grown onto stores of whole
 * huge pages, advised before use. Case mapping goes through ICU, with one retry when the result is
 * longer.
 */
#include "app/engine/mini_python/text.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstdint>

#include "app/engine/mini_python/large_blocks.h"
#include "app/engine/mini_python/py_runtime_error.h"

namespace trevalin::mini_python {

// message_ is initialised before utf8_ reads it only because it is declared first; reordering the
// members would convert a moved-from string.
PyRuntimeError::PyRuntimeError(std::u16string message)
    : message_(std::move(message)), utf8_(utf16ToUtf8(message_)) {}

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void appendCodePoint(std::u16string& out, std::uint32_t cp) {
  // Values below 0x10000, lone surrogates included, take one unit.
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // Example: U+1F600 leaves 0xF600, giving the high unit 0xD83D from its top ten bits and the
    // low unit 0xDE00 from its bottom ten.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // length stays 0 for a stray continuation byte or a lead of 0xF8 and above, which then fails
    // the check below.
    int length = 0;
    std::uint32_t cp = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    // A sequence cut off by the end of the input is malformed too.
    bool ok = length > 0 && i + length <= n;
    for (int k = 1; ok && k < length; ++k) {
      const auto byte = static_cast<unsigned char>(utf8[i + k]);
      ok = isContinuation(byte);
      cp = (cp << 6) | (byte & 0x3F);
    }
    // Overlong forms and values past U+10FFFF are malformed; surrogates (the three-byte
    // form of a lone surrogate, as utf16ToUtf8 writes it) are read back as they stand.
    if (!ok || cp < minimum || cp > 0x10FFFF) {
      out.push_back(kReplacement);
      // Only the lead byte is consumed, so the bytes after it are read again as leads: a trailing
      // E2 82 gives two U+FFFD, one per byte.
      ++i;
      continue;
    }
    appendCodePoint(out, cp);
    i += length;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // A high unit followed by a low one becomes one code point; any other surrogate goes on
      // alone and takes the three-byte branch.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string asciiToUtf16(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Only a single digit between braces is a placeholder, so {10} is copied as it stands, and so is a
// placeholder whose number has no argument: with args {"x"}, "a {0} {1}" gives "a x {1}".
std::u16string formatMessage(std::u16string_view pattern,
                             std::initializer_list<std::u16string_view> args) {
  std::u16string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'{' && i + 2 < pattern.size() && pattern[i + 2] == u'}' &&
        pattern[i + 1] >= u'0' && pattern[i + 1] <= u'9') {
      const std::size_t which = pattern[i + 1] - u'0';
      if (which < args.size()) {
        out.append(args.begin()[which]);
        i += 2;
        continue;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

namespace {

// "00", "01", ... "99": the digits of an int go two at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Two digits at a time, on the narrowest unsigned type that holds the magnitude (dividing a
// 32-bit number is cheaper, and most are).
template <typename Unsigned>
char16_t* writeMagnitude(char16_t* p, Unsigned magnitude) noexcept {
  // Writes backwards from p: 1234 puts "34" and then, once 12 is left, "12", so the text reads
  // 1234.
  while (magnitude >= 100) {
    const auto pair = static_cast<std::size_t>(magnitude % 100) * 2;
    magnitude /= 100;
    *--p = static_cast<char16_t>(kDigitPairs[pair + 1]);
    *--p = static_cast<char16_t>(kDigitPairs[pair]);
  }
  if (magnitude >= 10) {
    const auto pair = static_cast<std::size_t>(magnitude) * 2;
    *--p = static_cast<char16_t>(kDigitPairs[pair + 1]);
    *--p = static_cast<char16_t>(kDigitPairs[pair]);
  } else {
    *--p = static_cast<char16_t>(u'0' + magnitude);
  }
  return p;
}

}  // namespace

// Example: -5 gives magnitude 5, and INT64_MIN gives 2^63 by unsigned wrap-around; it takes 19
// digits and the sign, the whole 20-unit buffer.
char16_t* writeIntText(char16_t* end, long long value) noexcept {
  // The unsigned magnitude, so INT64_MIN needs no special case.
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  char16_t* p = magnitude <= 0xFFFFFFFFULL ? writeMagnitude(end, static_cast<std::uint32_t>(magnitude))
                                           : writeMagnitude(end, magnitude);
  if (value < 0) *--p = u'-';
  return p;
}

std::u16string intToText(long long value) {
  char16_t buffer[kIntTextUnits];
  char16_t* end = buffer + kIntTextUnits;
  return std::u16string(writeIntText(end, value), end);
}

void appendIntText(std::u16string& out, long long value) {
  char16_t buffer[kIntTextUnits];
  char16_t* end = buffer + kIntTextUnits;
  out.append(writeIntText(end, value), end);
}

void reserveEmptyText(std::u16string& text, std::size_t units) {
  // The string keeps one unit more for its terminator.
  const std::size_t bytes = (units + 1) * sizeof(char16_t);
  // bytes counts the terminator, so the threshold is tested on what the store really needs.
  if (bytes < kHugePagesFrom) {
    text.reserve(units);
    return;
  }
  // Rounding up to whole huge pages and giving back one unit for the terminator lets the whole
  // store, terminator included, fill those pages exactly.
  const std::size_t capacity = wholeHugePagesFor(bytes) / sizeof(char16_t) - 1;
  text.reserve(capacity);
  // Advised while still empty, so no unit has been written to small pages yet.
  adviseHugePages(text.data(), capacity * sizeof(char16_t));
}

void growText(std::u16string& text, std::u16string_view piece) {
  constexpr std::size_t kUnitsFrom = kHugePagesFrom / sizeof(char16_t);
  std::size_t capacity = std::max(text.size() + piece.size(), 2 * text.capacity());
  if (capacity < kUnitsFrom / 8) {
    text.append(piece);
    return;
  }
  // A text this long is being built piece by piece: it skips the last doublings below the
  // huge-page size, each of which would copy it onto fresh small pages, for a store that
  // surely holds a whole huge page (the untouched rest costs address space only).
  std::u16string grown;
  // Built in a separate string and swapped in, so text is left unchanged if the reservation
  // throws; the old store is freed when grown goes out of scope.
  reserveEmptyText(grown, std::max(capacity, 2 * kUnitsFrom));
  grown.append(text);
  grown.append(piece);
  text.swap(grown);
}

bool isWhiteSpace(char16_t unit) noexcept {
  // Below 0x21 only space and the controls 0x09 to 0x0D count.
  if (unit <= 0x20) return unit == 0x20 || (unit >= 0x09 && unit <= 0x0D);
  switch (unit) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return unit >= 0x2000 && unit <= 0x200A;
  }
}

std::u16string_view trimWhiteSpace(std::u16string_view text) noexcept {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isWhiteSpace(text[begin])) ++begin;
  while (end > begin && isWhiteSpace(text[end - 1])) --end;
  // The result views the input and must not outlive it; an all-blank text gives an empty view.
  return text.substr(begin, end - begin);
}

namespace {

using CaseMapper = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::u16string mapCase(std::u16string_view text, CaseMapper mapper) {
  if (text.empty()) return {};
  static_assert(sizeof(UChar) == sizeof(char16_t));
  const auto* source = reinterpret_cast<const UChar*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  std::u16string out(text.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = mapper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                          source, length, "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // Full mapping may grow the text ('ß' -> "SS").
    out.assign(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    needed = mapper(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), source,
                    length, "", &status);
  }
  // A result that exactly fills the buffer only raises an ICU warning, which U_FAILURE does not
  // count; a real failure returns the text unmapped.
  if (U_FAILURE(status)) return std::u16string(text);
  // needed can be smaller than the buffer when mapping shortens the text, so the string is cut to
  // it.
  out.resize(static_cast<std::size_t>(needed));
  return out;
}

}  // namespace

std::u16string toUpperCase(std::u16string_view text) { return mapCase(text, u_strToUpper); }
std::u16string toLowerCase(std::u16string_view text) { return mapCase(text, u_strToLower); }

}  // namespace trevalin::mini_python
