/*
 * Compiles one token vector into an evaluator tree by recursive descent, with one private method
 * per precedence level that calls the next tighter level and wraps what it gets in nodes. The
 * cursor pos moves only through _advance. The peek helpers test the token at pos without moving it
 * and answer false at the end, so no level reads past the vector. Depth is bounded twice:
 * NestingLevel counts live recursive calls in levels_, and _checked refuses any built node whose
 * depth() passes kMaxNesting. Each entry point must consume every token or it throws with the
 * first leftover token quoted, while built-in calls have their argument counts checked here,
 * before anything runs.
 */
#include "app/engine/mini_python/parser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "app/engine/mini_python/builtins.h"
#include "app/engine/mini_python/eval_nodes.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/syntax_error.h"
#include "app/engine/mini_python/syntax_messages.h"
#include "app/engine/mini_python/text.h"

namespace trevalin::mini_python {

namespace {

// Narrows each code unit with a plain cast, which keeps ASCII digits and the point unchanged for
// from_chars to read.
std::string asciiOf(std::u16string_view digits) {
  std::string out;
  out.reserve(digits.size());
  for (char16_t c : digits) out += static_cast<char>(c);
  return out;
}

int64_t intLiteral(const std::u16string& digits) {
  const std::string ascii = asciiOf(digits);
  int64_t value = 0;
  // Any error or unread tail becomes the number-too-large message, e.g. "9223372036854775808", one
  // past the int64 maximum, fails instead of wrapping.
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size()) {
    throwSyntaxError(formatMessage(messages::kNumberTooLarge, {digits}));
  }
  return value;
}

// Digits, a point and digits: never an exponent, so out of range means overflow (a non-zero
// whole part) or underflow (a long run of zeros after the point).
double floatLiteral(const std::u16string& digits) {
  const std::string ascii = asciiOf(digits);
  double value = 0.0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error == std::errc::result_out_of_range) {
    // The whole part is zero exactly when the first non-'0' character is the point, e.g.
    // "0.000…01" underflows to 0.0 while "1000…0.5" overflows to infinity.
    const bool wholePartIsZero = ascii.find_first_not_of('0') == ascii.find('.');
    return wholePartIsZero ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return value;
}

// Appended, not "literal" + string: GCC 12 warns (-Wrestrict) about that at -O2.
std::u16string inDoubleQuotes(std::u16string_view text) {
  return std::u16string(u"\"").append(text).append(u"\"");
}

}  // namespace

// Counts one recursive descent for as long as it lasts; refuses the one past the limit.
// The outermost expression is level 0, so kMaxNesting brackets around a value still parse.
class NestingLevel {
 public:
  explicit NestingLevel(ExprParser& parser) : parser_(parser) {
    if (++parser_.levels_ > ExprParser::kMaxNesting + 1) {
      // A constructor that throws gets no destructor call, so its own increment is undone here or
      // levels_ would stay one high.
      --parser_.levels_;
      throwSyntaxError(messages::kTooDeep);
    }
  }
  ~NestingLevel() { --parser_.levels_; }
  // A copy would decrement levels_ a second time when destroyed.
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  ExprParser& parser_;
};

ExprParser::ExprParser(std::vector<Tok> tokens, CompileEnvironment environment)
    : tokens(std::move(tokens)), environment_(environment) {}

SymbolId ExprParser::_symbolOf(const std::u16string& name) const {
  // With a table the same name always interns to the same id; without one, kNoSymbol leaves the
  // node to find the name by its text.
  return environment_.names != nullptr ? environment_.names->intern(name) : kNoSymbol;
}

// --- entry points ---------------------------------------------------------------------------

EvaluatorPtr ExprParser::parse() {
  EvaluatorPtr result = _ternary();
  // _ternary stops at the first token no level accepts, e.g. the ")" of "1)", which is then
  // reported here.
  if (!_atEnd()) _failLeftover();
  return result;
}

std::vector<EvaluatorPtr> ExprParser::parseCommaList() {
  std::vector<EvaluatorPtr> items;
  items.push_back(_ternary());
  // No trailing comma: after "a," the next _ternary finds nothing and fails with the missing-value
  // message.
  while (_peekKind(TokKind::comma)) {
    _advance();
    items.push_back(_ternary());
  }
  if (!_atEnd()) _failLeftover();
  return items;
}

CompiledPrintArgs ExprParser::parsePrintArgs() {
  CompiledPrintArgs args;
  // An empty print has no items and leaves sep and end null.
  if (_atEnd()) return args;
  while (true) {
    if (const char16_t* keyword = _peekPrintKeyword()) {
      _advance();
      // The two advances skip the keyword and its "="; keyword[0] picks sep or end, a repeated
      // keyword replaces the earlier value, and keywords may come between positional items.
      _advance();
      (keyword[0] == u's' ? args.sep : args.end) = _ternary();
    } else {
      args.items.push_back(_ternary());
    }
    if (!_peekKind(TokKind::comma)) break;
    _advance();
  }
  if (!_atEnd()) _failLeftover();
  return args;
}

void ExprParser::_failLeftover() const {
  // Callers have just seen that tokens remain, so pos indexes the first token nothing consumed.
  throwSyntaxError(formatMessage(messages::kLeftover, {inDoubleQuotes(tokens[pos].text)}));
}

// --- precedence levels ----------------------------------------------------------------------

EvaluatorPtr ExprParser::_ternary() {
  NestingLevel level(*this);
  EvaluatorPtr value = _or();
  // The condition is an _or, so it cannot hold an unparenthesised ternary, while the alternative
  // recurses: "a if p else b if q else c" groups as a if p else (b if q else c).
  if (!_peekKeyword(u"if")) return value;
  _advance();
  EvaluatorPtr condition = _or();
  if (!_peekKeyword(u"else")) {
    throwSyntaxError(messages::kTernaryWithoutElse);
  }
  _advance();
  EvaluatorPtr alternative = _ternary();
  return _checked(nodes::ternary(std::move(value), std::move(condition), std::move(alternative)));
}

EvaluatorPtr ExprParser::_or() {
  EvaluatorPtr left = _and();
  // Left-associative without recursion: "a or b or c" builds or(or(a, b), c), so only _checked
  // bounds a long chain.
  while (_peekKeyword(u"or")) {
    _advance();
    left = _checked(nodes::logicalOr(std::move(left), _and()));
  }
  return left;
}

EvaluatorPtr ExprParser::_and() {
  EvaluatorPtr left = _not();
  while (_peekKeyword(u"and")) {
    _advance();
    left = _checked(nodes::logicalAnd(std::move(left), _not()));
  }
  return left;
}

EvaluatorPtr ExprParser::_not() {
  if (!_peekKeyword(u"not")) return _comparison();
  // Only the "not" branch counts a level, since only it recurses into itself, e.g. "not not x".
  NestingLevel level(*this);
  _advance();
  return _checked(nodes::logicalNot(_not()));
}

EvaluatorPtr ExprParser::_comparison() {
  EvaluatorPtr left = _additive();
  if (_peekKind(TokKind::op)) {
    const std::u16string& op = tokens[pos].text;
    // One comparison at most: "a < b < c" parses a < b and leaves "< c", which ends as leftover at
    // the top.
    if (op == u"==" || op == u"!=" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
      const std::u16string opText = _advance().text;
      return _checked(nodes::comparison(opText, std::move(left), _additive()));
    }
    return left;
  }
  if (_peekKeyword(u"in")) {
    _advance();
    return _checked(nodes::membership(std::move(left), _additive(), false));
  }
  // "not" counts as an operator only when "in" follows; otherwise it stays for the caller.
  if (_peekKeyword(u"not") && _peekKeywordAt()) {
    _advance();
    _advance();
    return _checked(nodes::membership(std::move(left), _additive(), true));
  }
  return left;
}

EvaluatorPtr ExprParser::_additive() {
  EvaluatorPtr left = _multiplicative();
  while (_peekOp(u"+") || _peekOp(u"-")) {
    const std::u16string op = _advance().text;
    // "a - b + c" builds addSub(+, addSub(-, a, b), c).
    left = _checked(nodes::addSub(op, std::move(left), _multiplicative()));
  }
  return left;
}

EvaluatorPtr ExprParser::_multiplicative() {
  EvaluatorPtr left = _unary();
  while (_peekOp(u"*") || _peekOp(u"/") || _peekOp(u"//") || _peekOp(u"%")) {
    const std::u16string op = _advance().text;
    left = _checked(nodes::mulDivMod(op, std::move(left), _unary()));
  }
  return left;
}

EvaluatorPtr ExprParser::_unary() {
  // Only minus is a prefix: "+x" reaches _primary and fails there as an unexpected token.
  if (!_peekOp(u"-")) return _power();
  NestingLevel level(*this);
  _advance();
  return _checked(nodes::negate(_unary()));
}

EvaluatorPtr ExprParser::_power() {
  EvaluatorPtr base = _postfix();
  // The base is a postfix and the exponent a unary, so "-2 ** 2" is negate(power(2, 2)), "2 ** -1"
  // parses, and "2 ** 3 ** 2" is 2 ** (3 ** 2).
  if (!_peekOp(u"**")) return base;
  NestingLevel level(*this);
  _advance();
  return _checked(nodes::power(std::move(base), _unary()));
}

EvaluatorPtr ExprParser::_postfix() {
  EvaluatorPtr object = _primary();
  while (true) {
    if (_peekKind(TokKind::lbracket)) {
      _advance();
      EvaluatorPtr start;
      // The start is left null when ":" or "]" follows, so "a[:]" slices with both bounds null.
      if (!_peekKind(TokKind::colon) && !_peekKind(TokKind::rbracket)) start = _ternary();
      if (_peekKind(TokKind::colon)) {
        _advance();
        EvaluatorPtr end;
        if (!_peekKind(TokKind::rbracket)) end = _ternary();
        // There is no step part: in "a[1:2:3]" the second ":" stands where "]" is expected.
        _expect(TokKind::rbracket, messages::kUnclosedBracket);
        object = _checked(nodes::slice(std::move(object), std::move(start), std::move(end)));
      } else {
        // "a[]" has neither a start nor a colon.
        if (!start) throwSyntaxError(messages::kUnclosedBracket);
        _expect(TokKind::rbracket, messages::kUnclosedBracket);
        object = _checked(nodes::index(std::move(object), std::move(start)));
      }
    } else if (_peekKind(TokKind::dot)) {
      _advance();
      if (!_peekKind(TokKind::ident)) {
        throwSyntaxError(messages::kMethodNameMissing);
      }
      const std::u16string name = _advance().text;
      // A dotted name must be called at once; "x.y" alone is refused.
      if (!_peekKind(TokKind::lparen)) {
        throwSyntaxError(formatMessage(messages::kMethodWithoutParentheses, {name}));
      }
      _advance();
      std::vector<EvaluatorPtr> args = _parseArgs();
      object = _checked(nodes::methodCall(std::move(object), name, std::move(args)));
    } else {
      return object;
    }
  }
}

// --- primaries ------------------------------------------------------------------------------

EvaluatorPtr ExprParser::_primary() {
  // An empty token list, or one cut short after an operator, ends here.
  if (_atEnd()) throwSyntaxError(messages::kMissingValue);
  // The token is consumed first, so each helper below starts at the token after it.
  const Tok& token = _advance();
  switch (token.kind) {
    case TokKind::strLit: return nodes::constantText(token.text);
    case TokKind::intLit: return nodes::constantInt(intLiteral(token.text));
    case TokKind::floatLit: return nodes::constantReal(floatLiteral(token.text));
    case TokKind::ident: return _name(token);
    case TokKind::lparen: return _parenthesised();
    case TokKind::lbracket: return _bracketed();
    case TokKind::lbrace: return _braced();
    default: throwSyntaxError(formatMessage(messages::kUnexpectedToken, {inDoubleQuotes(token.text)}));
  }
}

EvaluatorPtr ExprParser::_name(const Tok& token) {
  const std::u16string& name = token.text;
  if (name == u"True") return nodes::constantBool(true);
  if (name == u"False") return nodes::constantBool(false);
  const bool calls = _peekKind(TokKind::lparen);
  // A built-in wins only when called; the same name without "(" is an ordinary variable.
  if (calls) {
    if (const BuiltinFunction* builtin = findBuiltin(name)) {
      _advance();
      return _builtinCall(*builtin);
    }
    _advance();
    std::vector<EvaluatorPtr> args = _parseArgs();
    // Without a predicate, every call may be answered by a reporter.
    const bool mayBeReporter =
        environment_.mayBeReporter == nullptr || environment_.mayBeReporter(name);
    return _checked(nodes::userCall(name, _symbolOf(name), mayBeReporter, std::move(args)));
  }
  // These names become constants only when not called; "pi()" is a user call.
  if (name == u"pi") return nodes::mathConstant(name, _symbolOf(name), 3.141592653589793);
  if (name == u"e") return nodes::mathConstant(name, _symbolOf(name), 2.718281828459045);
  return nodes::variable(name, _symbolOf(name));
}

// After "(" of a built-in: its arguments, their count checked now rather than when run.
EvaluatorPtr ExprParser::_builtinCall(const BuiltinFunction& def) {
  std::vector<EvaluatorPtr> args;
  if (def.args == BuiltinArgs::one) {
    // A one-argument built-in takes exactly one expression, so a second argument stops at its
    // comma with the unclosed-call message naming the function.
    args.push_back(_ternary());
    _expect(TokKind::rparen, formatMessage(messages::kUnclosedBuiltinCall, {def.name}));
  } else {
    args = _parseArgs();
    const int count = static_cast<int>(args.size());
    // A definition with an empty countMessage accepts any count; otherwise a count outside
    // [minCount, maxCount] is a runtime error, not a syntax error.
    if (!def.countMessage.empty() && (count < def.minCount || count > def.maxCount)) {
      throw PyRuntimeError(std::u16string(def.countMessage));
    }
  }
  return _checked(nodes::builtinCall(def, std::move(args)));
}

std::vector<EvaluatorPtr> ExprParser::_parseArgs() {
  std::vector<EvaluatorPtr> args;
  // "f()" gives no arguments; a trailing comma as in "f(a,)" fails when _ternary meets ")".
  if (!_peekKind(TokKind::rparen)) {
    args.push_back(_ternary());
    while (_peekKind(TokKind::comma)) {
      _advance();
      args.push_back(_ternary());
    }
  }
  _expect(TokKind::rparen, messages::kUnclosedCall);
  return args;
}

// After "(": the empty tuple, a tuple display, or parentheses that only group.
EvaluatorPtr ExprParser::_parenthesised() {
  if (_peekKind(TokKind::rparen)) {
    _advance();
    return nodes::tupleDisplay({});
  }
  EvaluatorPtr first = _ternary();
  if (!_peekKind(TokKind::comma)) {
    _expect(TokKind::rparen, messages::kUnclosedParenthesis);
    // Grouping parentheses return the inner node itself, adding no node to the tree.
    return first;
  }
  std::vector<EvaluatorPtr> items;
  items.push_back(std::move(first));
  while (_peekKind(TokKind::comma)) {
    _advance();
    // Breaking here lets "(x,)" be a one-item tuple and allows a trailing comma.
    if (_peekKind(TokKind::rparen)) break;
    items.push_back(_ternary());
  }
  _expect(TokKind::rparen, messages::kUnclosedTuple);
  return _checked(nodes::tupleDisplay(std::move(items)));
}

// After "[": the empty list, a list display, or a comprehension with one for clause.
EvaluatorPtr ExprParser::_bracketed() {
  if (_peekKind(TokKind::rbracket)) {
    _advance();
    return nodes::listDisplay({});
  }
  EvaluatorPtr first = _ternary();
  if (_peekKeyword(u"for")) {
    _advance();
    if (!_peekKind(TokKind::ident)) {
      throwSyntaxError(messages::kComprehensionVariableMissing);
    }
    const std::u16string variable = _advance().text;
    if (!_peekKeyword(u"in")) {
      throwSyntaxError(messages::kComprehensionInMissing);
    }
    _advance();
    // The iterable is an _or, so a following "if" starts the filter rather than a ternary.
    EvaluatorPtr iterable = _or();
    EvaluatorPtr filter;
    if (_peekKeyword(u"if")) {
      _advance();
      filter = _ternary();
    }
    _expect(TokKind::rbracket, messages::kUnclosedComprehension);
    return _checked(nodes::comprehension(std::move(first), variable, _symbolOf(variable),
                                         std::move(iterable), std::move(filter)));
  }
  std::vector<EvaluatorPtr> items;
  items.push_back(std::move(first));
  while (_peekKind(TokKind::comma)) {
    _advance();
    // Unlike a tuple, a list takes no trailing comma: "[1,]" fails when _ternary meets "]".
    items.push_back(_ternary());
  }
  _expect(TokKind::rbracket, messages::kUnclosedList);
  return _checked(nodes::listDisplay(std::move(items)));
}

// After "{": a dictionary display.
EvaluatorPtr ExprParser::_braced() {
  std::vector<EvaluatorPtr> keys;
  std::vector<EvaluatorPtr> values;
  if (!_peekKind(TokKind::rbrace)) {
    while (true) {
      // Keys and values stay paired by index; after a comma another entry is required, so "{1:
      // 2,}" fails.
      _parseDictEntry(keys, values);
      if (!_peekKind(TokKind::comma)) break;
      _advance();
    }
  }
  _expect(TokKind::rbrace, messages::kUnclosedDict);
  return _checked(nodes::dictDisplay(std::move(keys), std::move(values)));
}

// One "key: value" of a dictionary display.
void ExprParser::_parseDictEntry(std::vector<EvaluatorPtr>& keys,
                                 std::vector<EvaluatorPtr>& values) {
  keys.push_back(_ternary());
  _expect(TokKind::colon, messages::kDictColonMissing);
  values.push_back(_ternary());
}

// --- token tests ----------------------------------------------------------------------------

bool ExprParser::_peekKind(TokKind kind) const {
  // Every peek goes through this check, so none indexes past the end.
  return !_atEnd() && tokens[pos].kind == kind;
}

bool ExprParser::_peekOp(std::u16string_view op) const {
  return _peekKind(TokKind::op) && tokens[pos].text == op;
}

bool ExprParser::_peekKeyword(std::u16string_view word) const {
  return _peekKind(TokKind::ident) && tokens[pos].text == word;
}

bool ExprParser::_peekKeywordAt() const {
  // Looks one token past pos, for the "in" of "not in".
  return pos + 1 < tokens.size() && tokens[pos + 1].kind == TokKind::ident &&
         tokens[pos + 1].text == u"in";
}

const char16_t* ExprParser::_peekPrintKeyword() const {
  // "sep = x" counts as a keyword only as an identifier followed by the operator "=".
  if (pos + 1 >= tokens.size() || !_peekKind(TokKind::ident)) return nullptr;
  const Tok& next = tokens[pos + 1];
  if (next.kind != TokKind::op || next.text != u"=") return nullptr;
  if (tokens[pos].text == u"sep") return u"sep";
  if (tokens[pos].text == u"end") return u"end";
  return nullptr;
}

// No bounds check; each caller has first seen a token at pos through a peek or _atEnd.
const Tok& ExprParser::_advance() { return tokens[pos++]; }

void ExprParser::_expect(TokKind kind, std::u16string_view messageWhenMissing) {
  if (!_peekKind(kind)) throwSyntaxError(messageWhenMissing);
  _advance();
}

EvaluatorPtr ExprParser::_checked(EvaluatorPtr node) const {
  // Loops such as those of _or and _additive build deep trees without recursing, so this check is
  // what bounds them.
  if (node->depth() > kMaxNesting) throwSyntaxError(messages::kTooDeep);
  return node;
}

}  // namespace trevalin::mini_python
