/*
 * Checks _tokenize and _escapeChar: the kind and text of each token for numbers, names, operators
 * and punctuation, the content decoded from quoted literals, and the PyRuntimeError messages for
 * unclosed quotes and unknown characters. messageOf turns a tokenizing error into its message, or
 * into "(no error)" when none is thrown, and each table case prints its text as UTF-8 when it
 * fails.
 */
#include "app/engine/mini_python/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {
namespace {

using K = TokKind;

// The tokens are dropped; only the message of a PyRuntimeError is kept, and other exceptions
// propagate.
std::u16string messageOf(std::u16string_view text) {
  try {
    _tokenize(text);
  } catch (const PyRuntimeError& error) {
    return error.message();
  }
  // No expected message equals this sentinel, so a text that tokenizes fails its case.
  return u"(no error)";
}

// Tokens compare by kind and text. "007" stays one intLit with its leading zeros kept in its text,
// and text made only of blanks gives an empty vector.
TEST(Tokenizer, SplitsNumbersNamesOperatorsAndPunctuation) {
  const struct {
    std::u16string_view text;
    std::vector<Tok> tokens;
  } cases[] = {
      {u"x*2 + len(lista)",
       {{K::ident, u"x"}, {K::op, u"*"}, {K::intLit, u"2"}, {K::op, u"+"}, {K::ident, u"len"},
        {K::lparen, u"("}, {K::ident, u"lista"}, {K::rparen, u")"}}},
      // Two-character operators win over their first character.
      {u"a<=b**2//c!=d==e>=f",
       {{K::ident, u"a"}, {K::op, u"<="}, {K::ident, u"b"}, {K::op, u"**"}, {K::intLit, u"2"},
        {K::op, u"//"}, {K::ident, u"c"}, {K::op, u"!="}, {K::ident, u"d"}, {K::op, u"=="},
        {K::ident, u"e"}, {K::op, u">="}, {K::ident, u"f"}}},
      {u"[]{}:,.%=<>-/",
       {{K::lbracket, u"["}, {K::rbracket, u"]"}, {K::lbrace, u"{"}, {K::rbrace, u"}"},
        {K::colon, u":"}, {K::comma, u","}, {K::dot, u"."}, {K::op, u"%"}, {K::op, u"="},
        {K::op, u"<"}, {K::op, u">"}, {K::op, u"-"}, {K::op, u"/"}}},
      // No exponent, no leading or trailing point: these split.
      {u"1e3", {{K::intLit, u"1"}, {K::ident, u"e3"}}},
      {u"3.", {{K::intLit, u"3"}, {K::dot, u"."}}},
      {u".5", {{K::dot, u"."}, {K::intLit, u"5"}}},
      {u"3.25 007", {{K::floatLit, u"3.25"}, {K::intLit, u"007"}}},
      {u"_a1 B_2", {{K::ident, u"_a1"}, {K::ident, u"B_2"}}},
      {u"\t  ", {}},
  };
  for (const auto& c : cases) {
    // utf16ToUtf8 makes the case's text printable in the failure output.
    EXPECT_EQ(_tokenize(c.text), c.tokens) << utf16ToUtf8(c.text);
  }
}

// Each literal must give exactly one strLit whose text is the decoded content, without the quotes.
TEST(Tokenizer, DecodesTextLiteralsWithEitherQuote) {
  const struct {
    std::u16string_view text;
    std::u16string content;
  } cases[] = {
      {u"'hola'", u"hola"},
      {u"\"it's\"", u"it's"},
      {u"'it\\'s'", u"it's"},
      {u"'a\\nb\\tc\\rd\\be'", u"a\nb\tc\rd\be"},
      {u"'\\\\'", u"\\"},
      {u"'\\\"'", u"\""},
      // An unknown escape keeps its backslash.
      {u"'a\\qb'", u"a\\qb"},
      // Inside quotes any character goes, blanks and "ñ" included.
      {u"'año  #'", u"año  #"},
  };
  for (const auto& c : cases) {
    const std::vector<Tok> tokens = _tokenize(c.text);
    // ASSERT stops the case before tokens[0] is read when the literal yields no token.
    ASSERT_EQ(tokens.size(), 1u) << utf16ToUtf8(c.text);
    EXPECT_EQ(tokens[0], (Tok{K::strLit, c.content})) << utf16ToUtf8(c.text);
  }
}

// Each message quotes the offending character and then the whole input text.
TEST(Tokenizer, RefusesUnclosedTextsAndUnknownSymbolsNamingThem) {
  const struct {
    std::u16string_view text;
    std::u16string_view message;
  } cases[] = {
      {u"'abc", u"Error de sintaxis: falta cerrar comillas en \"'abc\"."},
      {u"\"abc'", u"Error de sintaxis: falta cerrar comillas en \"\"abc'\"."},
      // A backslash at the very end is kept, and the literal stays open.
      {u"'abc\\", u"Error de sintaxis: falta cerrar comillas en \"'abc\\\"."},
      {u"año", u"Error de sintaxis: no entiendo el símbolo \"ñ\" en \"año\"."},
      {u"a # b", u"Error de sintaxis: no entiendo el símbolo \"#\" en \"a # b\"."},
      {u"x!", u"Error de sintaxis: no entiendo el símbolo \"!\" en \"x!\"."},
      {u"a;b", u"Error de sintaxis: no entiendo el símbolo \";\" en \"a;b\"."},
      // Only blanks and tabs are skipped.
      {u"1\n2", u"Error de sintaxis: no entiendo el símbolo \"\n\" en \"1\n2\"."},
      // A character outside the basic plane is named whole, both halves of its pair.
      {u"x + 🐍", u"Error de sintaxis: no entiendo el símbolo \"🐍\" en \"x + 🐍\"."},
      // A lone surrogate is named alone.
      {std::u16string_view(u"\xD83D" u"a", 2),
       u"Error de sintaxis: no entiendo el símbolo \"\xD83D\" en \"\xD83D" u"a\"."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messageOf(c.text), c.message) << utf16ToUtf8(c.text);
  }
}

// The character after a backslash maps to its control or quote character for seven letters; any
// other gives the backslash followed by the character, so 'x' gives "\x" and '0' gives "\0" rather
// than a null.
TEST(Tokenizer, EscapeCharTable) {
  EXPECT_EQ(_escapeChar(u'n'), u"\n");
  EXPECT_EQ(_escapeChar(u't'), u"\t");
  EXPECT_EQ(_escapeChar(u'r'), u"\r");
  EXPECT_EQ(_escapeChar(u'b'), u"\b");
  EXPECT_EQ(_escapeChar(u'\\'), u"\\");
  EXPECT_EQ(_escapeChar(u'\''), u"'");
  EXPECT_EQ(_escapeChar(u'"'), u"\"");
  EXPECT_EQ(_escapeChar(u'x'), u"\\x");
  EXPECT_EQ(_escapeChar(u'0'), u"\\0");
}

}  // namespace
}  // namespace trevalin::mini_python
