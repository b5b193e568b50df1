/*
 * Computes a 30-bit one-at-a-time hash over UTF-16 code units. The u16 overload feeds the units
 * straight into Hasher. The UTF-8 overload decodes each sequence and feeds the same units UTF-16
 * would hold, so both overloads give equal hashes for the same text.
 */
#include "app/services/stable_hash.h"

namespace trevalin {
namespace {

class Hasher {
 public:
  void add(std::uint32_t codeUnit) {
    h_ += codeUnit;
    h_ += h_ << 10;
    h_ ^= h_ >> 6;
  }
  std::uint32_t finish() const {
    std::uint32_t h = h_;
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    h &= 0x3FFFFFFFu;
    return h == 0 ? 1 : h;
  }

 private:
  std::uint32_t h_ = 0;
};

// Length of the UTF-8 sequence starting at `i` and its code point, or 0 when it is not a
// valid, shortest-form sequence.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& out) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum for two bytes), values
  // beyond U+10FFFF and surrogate halves.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return len;
}

}  // namespace

std::uint32_t stableHash(std::u16string_view text) {
  Hasher h;
  for (char16_t c : text) h.add(c);
  return h.finish();
}

std::uint32_t stableHash(std::string_view utf8) {
  Hasher h;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(utf8, i, cp);
    if (len == 0) {
      h.add(0xFFFD);
      // Only one byte is skipped, so the byte after a bad lead or a truncated sequence may start a
      // valid sequence again.
      ++i;
      continue;
    }
    i += len;
    if (cp < 0x10000) {
      h.add(static_cast<std::uint32_t>(cp));
    } else {
      // Code points above U+FFFF become a surrogate pair: U+1F600 gives v = 0xF600, so the units
      // are 0xD83D and 0xDE00.
      const char32_t v = cp - 0x10000;
      h.add(0xD800 + (v >> 10));
      h.add(0xDC00 + (v & 0x3FF));
    }
  }
  return h.finish();
}

}  // namespace trevalin
