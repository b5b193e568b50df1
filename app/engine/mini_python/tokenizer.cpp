/*
 * Splits a hole text into tokens in one left-to-right pass. _tokenize skips blanks and tabs and,
 * from the first unit of each token, hands over to a scanner that appends one Tok and returns the
 * position after it. A text of nothing but blanks yields an empty vector. Both errors are thrown
 * through throwSyntaxError with the whole text in the message, so the first bad character ends the
 * scan.
 */
#include "app/engine/mini_python/tokenizer.h"

#include "app/engine/mini_python/syntax_error.h"
#include "app/engine/mini_python/syntax_messages.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {
namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// ASCII letters only: "ñ" starts no name and reaches scanSymbol.
bool isNameStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}
bool isNamePart(char16_t c) { return isNameStart(c) || isDigit(c); }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Two-character operators, tried before any single character, in this order.
constexpr std::u16string_view kTwoCharOps[] = {u"==", u"!=", u"<=", u">=", u"//", u"**"};
// '!' is absent, so it is only accepted as part of "!=".
constexpr std::u16string_view kOneCharOps = u"+-<>*/%=";

struct Punct {
  char16_t c;
  TokKind kind;
};
constexpr Punct kPunctuation[] = {
    {u'(', TokKind::lparen},   {u')', TokKind::rparen}, {u'[', TokKind::lbracket},
    {u']', TokKind::rbracket}, {u'{', TokKind::lbrace}, {u'}', TokKind::rbrace},
    {u',', TokKind::comma},    {u'.', TokKind::dot},    {u':', TokKind::colon},
};

// Reads the text literal whose opening quote is at `start`; returns the position after the
// closing quote.
size_t scanString(std::u16string_view text, size_t start, std::vector<Tok>& out) {
  const char16_t quote = text[start];
  std::u16string content;
  size_t i = start + 1;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == quote) {
      out.push_back({TokKind::strLit, std::move(content)});
      return i + 1;
    }
    // An escaped quote does not close the literal; a backslash as the last unit is kept as it
    // stands, and the loop then ends unclosed.
    if (c == u'\\' && i + 1 < text.size()) {
      content += _escapeChar(text[i + 1]);
      i += 2;
      continue;
    }
    content += c;
    ++i;
  }
  throwSyntaxError(formatMessage(messages::kUnclosedQuotes, {text}));
}

size_t scanNumber(std::u16string_view text, size_t start, std::vector<Tok>& out) {
  size_t i = start;
  while (i < text.size() && isDigit(text[i])) ++i;
  TokKind kind = TokKind::intLit;
  // A point makes a real only with a digit after it: "3.5" is one token, while "3.x" is 3, ".", x.
  if (i + 1 < text.size() && text[i] == u'.' && isDigit(text[i + 1])) {
    i += 1;
    while (i < text.size() && isDigit(text[i])) ++i;
    kind = TokKind::floatLit;
  }
  // The digits are kept as text; no value or range is checked here.
  out.push_back({kind, std::u16string(text.substr(start, i - start))});
  return i;
}

size_t scanName(std::u16string_view text, size_t start, std::vector<Tok>& out) {
  size_t i = start;
  while (i < text.size() && isNamePart(text[i])) ++i;
  out.push_back({TokKind::ident, std::u16string(text.substr(start, i - start))});
  return i;
}

// Operators and punctuation; a character that is neither is a syntax error.
size_t scanSymbol(std::u16string_view text, size_t start, std::vector<Tok>& out) {
  const std::u16string_view rest = text.substr(start);
  // Two-character operators come first, so "<=" is not read as "<" then "=", nor "**" as two "*".
  for (std::u16string_view op : kTwoCharOps) {
    if (rest.starts_with(op)) {
      out.push_back({TokKind::op, std::u16string(op)});
      return start + 2;
    }
  }
  const char16_t c = text[start];
  for (const Punct& p : kPunctuation) {
    if (p.c == c) {
      out.push_back({p.kind, std::u16string(1, c)});
      return start + 1;
    }
  }
  if (kOneCharOps.find(c) != std::u16string_view::npos) {
    out.push_back({TokKind::op, std::u16string(1, c)});
    return start + 1;
  }
  // Name the whole character: a surrogate pair (an emoji, say) stays together.
  size_t length = 1;
  // A high surrogate with no low one after it is named on its own.
  if (isHighSurrogate(c) && start + 1 < text.size() && isLowSurrogate(text[start + 1])) length = 2;
  throwSyntaxError(formatMessage(messages::kUnknownSymbol, {text.substr(start, length), text}));
}

}  // namespace

std::u16string _escapeChar(char16_t c) {
  switch (c) {
    case u'n': return u"\n";
    case u't': return u"\t";
    case u'r': return u"\r";
    case u'b': return u"\b";
    case u'\\': return u"\\";
    case u'\'': return u"'";
    case u'"': return u"\"";
    // An unknown escape such as \d keeps both units.
    default: return std::u16string{u'\\', c};
  }
}

std::vector<Tok> _tokenize(std::u16string_view text) {
  std::vector<Tok> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    // Only blank and tab are skipped; a line break or other white space reaches scanSymbol and is
    // refused.
    if (c == u' ' || c == u'\t') {
      ++i;
    } else if (c == u'"' || c == u'\'') {
      i = scanString(text, i, tokens);
    } else if (isDigit(c)) {
      i = scanNumber(text, i, tokens);
    } else if (isNameStart(c)) {
      i = scanName(text, i, tokens);
    } else {
      i = scanSymbol(text, i, tokens);
    }
  }
  return tokens;
}

}  // namespace trevalin::mini_python
