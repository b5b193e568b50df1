// The one reader of number texts, shared by int(...), float(...) and the input statements
// int(input(...)) / float(input(...)), so every path accepts exactly the same grammar.
//
// int:   blanks? [+-]? ( digits | 0[xX] hexdigits ) blanks?
//        decimal must fit in 64 signed bits; hex is up to 64 bits read as two's complement
//        (0xFFFFFFFFFFFFFFFF is -1); a leading "-" then negates, wrapping.
// float: blanks? [+-]? ( NaN | Infinity | digits [. digits?] | . digits ) ([eE] [+-]? digits)? blanks?
//        a magnitude beyond the double range reads as an infinity, a tiny one as zero.
// "Blanks" are the white space of isWhiteSpace (text.h). Nothing else is accepted: no
// underscores, no "inf", no "1,5", no empty text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace trevalin::mini_python {

std::optional<std::int64_t> readIntText(std::u16string_view text) noexcept;
std::optional<double> readRealText(std::u16string_view text) noexcept;

}  // namespace trevalin::mini_python
