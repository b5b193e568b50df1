// The text hash behind chest rewards and master-chest pictures: the same value on every run and
// every machine, because it is defined on UTF-16 code units with 32-bit wrapping arithmetic
// (a one-at-a-time hash, then cut to 30 bits and never 0).
#pragma once

#include <cstdint>
#include <string_view>

namespace trevalin {

// A value in 1 ... 2^30 - 1.
std::uint32_t stableHash(std::u16string_view text);
// The same for UTF-8 text (ids as the records hold them), hashed as its UTF-16 code units.
// Bytes that are not valid UTF-8 count as U+FFFD each.
std::uint32_t stableHash(std::string_view utf8);

}  // namespace trevalin
