// Tokens of one hole text: the first stage of compiling an expression.
//
// The scanner works on UTF-16 code units, the unit the learner language measures text in.
// Only blanks and tabs separate tokens; any other character that no token can hold (a line
// break, "ñ", "#") is a syntax error that names it. Keywords (and, or, not, in, if, else,
// for, True, False) are plain names here: the parser gives them their meaning.
// TokKind and Tok carry no leading underscore: before a capital letter it is reserved in C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trevalin::mini_python {

// The kinds of tokens, in the order the language lists them.
enum class TokKind { intLit, floatLit, strLit, ident, op, lparen, rparen, lbracket, rbracket,
                     lbrace, rbrace, comma, dot, colon };

// One token. For a text literal `text` is its decoded content without the quotes; for a
// number the digits as written; for an operator its one or two characters; for punctuation
// the character itself.
struct Tok {
  TokKind kind;
  std::u16string text;

  bool operator==(const Tok&) const = default;
};

// Splits a hole text into tokens. Throws PyRuntimeError ("Error de sintaxis: ...") for an
// unclosed text literal or a character that no token can hold.
std::vector<Tok> _tokenize(std::u16string_view text);

// What a backslash followed by `c` stands for inside a text literal: the usual escapes, and
// for any other character the backslash and the character both kept.
std::u16string _escapeChar(char16_t c);

}  // namespace trevalin::mini_python
