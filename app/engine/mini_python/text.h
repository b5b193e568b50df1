// Text helpers of the interpreter: UTF-8 <-> UTF-16, message formatting, white space and
// Unicode case mapping.
//
// Interpreter texts are UTF-16 code units and may hold lone surrogates (a learner can slice
// a pair in two). utf16ToUtf8 writes a lone surrogate as its three-byte form (WTF-8) and
// utf8ToUtf16 reads it back, so a round trip never loses a unit; any other malformed UTF-8
// byte becomes U+FFFD.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace trevalin::mini_python {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// ASCII only: for names and literal texts built in code.
std::u16string asciiToUtf16(std::string_view ascii);

// Replaces {0}, {1}, ... in `pattern` with the arguments; a placeholder may repeat.
std::u16string formatMessage(std::u16string_view pattern,
                             std::initializer_list<std::u16string_view> args);

// Decimal digits of an integer, "-" before a negative one (INT64_MIN included).
std::u16string intToText(long long value);
void appendIntText(std::u16string& out, long long value);
// The same digits written backwards so they end at `end`, in a buffer of at least
// kIntTextUnits units; returns where they begin.
inline constexpr std::size_t kIntTextUnits = 20;
char16_t* writeIntText(char16_t* end, long long value) noexcept;
// The decimal text of a count (a length, a number of arguments or of values).
inline std::u16string countText(std::size_t count) {
  return intToText(static_cast<long long>(count));
}

// Room for at least `units` in a text that holds none yet; a long one on a store advised for
// huge pages before anything is written to it (large_blocks.h).
void reserveEmptyText(std::u16string& text, std::size_t units);
// text += piece, with the string's own doubling; a long text grows onto memory advised for
// huge pages before the old units are copied over (large_blocks.h), and one that passes a
// quarter MiB goes straight to a store of twice the huge-page size.
void growText(std::u16string& text, std::u16string_view piece);
inline void appendText(std::u16string& text, std::u16string_view piece) {
  if (text.size() + piece.size() > text.capacity()) [[unlikely]] {
    growText(text, piece);
    return;
  }
  text.append(piece);
}

// The white space that strip(), split() and the number readers remove: the Unicode
// White_Space characters plus U+FEFF.
bool isWhiteSpace(char16_t unit) noexcept;
std::u16string_view trimWhiteSpace(std::u16string_view text) noexcept;

// Full Unicode case mapping of the root locale ('ß' upper-cases to "SS").
std::u16string toUpperCase(std::u16string_view text);
std::u16string toLowerCase(std::u16string_view text);

}  // namespace trevalin::mini_python
