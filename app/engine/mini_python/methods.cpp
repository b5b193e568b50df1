/*
 * Calls a named method on an already evaluated receiver: _callMethod picks a handler by the
 * receiver's kind, and each handler compares the name against its own methods and otherwise throws
 * a PyRuntimeError built from a message pattern. Loops whose length follows the program's data
 * call spendWork once per item or piece, so on a run's fiber a long split, join, count or copy can
 * be cancelled or paused, or give the loop a turn, partway through. No handler here changes a list
 * except pop; the other list-changing names are refused with their own message.
 */
#include "app/engine/mini_python/methods.h"

#include <algorithm>

#include "app/engine/mini_python/long_work.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_hooks.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/value_messages.h"

namespace trevalin::mini_python {

namespace {

using namespace std::string_view_literals;

// Formats `pattern` with `args` and throws; being noreturn, it lets a handler end on a failure
// without a return statement.
[[noreturn]] void fail(std::u16string_view pattern, std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

[[noreturn]] void noSuchMethod(const Value& receiver, std::u16string_view name) {
  fail(messages::kNoSuchMethod, {_typeName(receiver), name});
}

// ---- Texts ----------------------------------------------------------------------------------

Value splitOnWhiteSpace(std::u16string_view text) {
  ValueVector pieces;
  std::size_t i = 0;
  // Runs of white space are skipped whole, so no piece is ever empty: "  a  b " gives ["a", "b"],
  // and empty or blank text gives [].
  while (i < text.size()) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    const std::size_t begin = i;
    while (i < text.size() && !isWhiteSpace(text[i])) ++i;
    if (i > begin) {
      spendWork(1);
      appendItem(pieces, Value::text(text.substr(begin, i - begin)));
    }
  }
  return Value::list(std::move(pieces));
}

Value splitOn(std::u16string_view text, std::u16string_view separator) {
  ValueVector pieces;
  if (separator.size() == 1) {
    // One code unit: counted first, so the list is made at its size, then cut in one pass.
    const char16_t unit = separator.front();
    // The piece count is the separator count plus one: "a,,b" split on "," has 2 commas and gives
    // 3 pieces, "a", "" and "b"; a trailing comma leaves a trailing "".
    reserveItems(pieces, static_cast<std::size_t>(std::count(text.begin(), text.end(), unit)) + 1);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != unit) continue;
      spendWork(1);
      pieces.push_back(Value::text(text.substr(begin, i - begin)));
      begin = i + 1;
    }
    pieces.push_back(Value::text(text.substr(begin)));
    return Value::list(std::move(pieces));
  }
  std::size_t begin = 0;
  // The separator is never empty here, because textMethod refuses an empty one, so `begin` always
  // moves forward and the search ends.
  for (std::size_t at = text.find(separator); at != std::u16string_view::npos;
       at = text.find(separator, begin)) {
    spendWork(1);
    appendItem(pieces, Value::text(text.substr(begin, at - begin)));
    begin = at + separator.size();
  }
  pieces.push_back(Value::text(text.substr(begin)));
  return Value::list(std::move(pieces));
}

Value joinTexts(const std::u16string& glue, std::span<const Value> args) {
  if (args.size() != 1) fail(messages::kJoinArgumentCount);
  const auto items = _asItemsList(args[0]);
  if (!items) fail(messages::kJoinNeedsSequence, {_typeName(args[0])});
  // Checked and measured first, so the text is made once at its final size.
  std::size_t length = items->empty() ? 0 : glue.size() * (items->size() - 1);
  for (const Value& item : *items) {
    spendWork(1);
    // A non-text item fails in this first pass, before any text is allocated.
    if (!item.isText()) fail(messages::kJoinNeedsTexts);
    length += item.asText().size();
  }
  // Checked before the reserve, so an oversized join fails without trying to allocate its result.
  checkTextLength(length);
  std::u16string joined;
  reserveEmptyText(joined, length);
  for (std::size_t i = 0; i < items->size(); ++i) {
    spendWork(1);
    if (i > 0) joined += glue;
    joined += (*items)[i].asText();
  }
  return Value::text(std::move(joined));
}

Value replaceTexts(const std::u16string& text, std::span<const Value> args) {
  if (args.size() != 2) fail(messages::kReplaceArgumentCount);
  if (!args[0].isText() || !args[1].isText()) {
    fail(messages::kReplaceNeedsTexts);
  }
  const std::u16string& old = args[0].asText();
  const std::u16string& replacement = args[1].asText();
  // An empty `old` would be found again at the same position every time, and the loop would never
  // end.
  if (old.empty()) fail(messages::kReplaceEmptyOld);
  std::u16string out;
  std::size_t begin = 0;
  for (std::size_t at = text.find(old); at != std::u16string::npos; at = text.find(old, begin)) {
    out.append(text, begin, at - begin);
    out += replacement;
    begin = at + old.size();
    // Checked after each replacement, so a growing result is stopped while it grows rather than
    // only at the end.
    checkTextLength(out.size());
  }
  out.append(text, begin, std::u16string::npos);
  return Value::text(std::move(out));
}

Value textMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  const std::u16string& text = receiver.asText();
  // upper, lower and strip ignore any arguments they are given.
  if (name == u"upper"sv) return Value::text(toUpperCase(text));
  if (name == u"lower"sv) return Value::text(toLowerCase(text));
  if (name == u"strip"sv) return Value::text(trimWhiteSpace(text));
  if (name == u"split"sv) {
    if (args.empty()) return splitOnWhiteSpace(text);
    if (!args[0].isText() || args[0].asText().empty()) {
      fail(messages::kSplitSeparator);
    }
    return splitOn(text, args[0].asText());
  }
  if (name == u"join"sv) return joinTexts(text, args);
  if (name == u"replace"sv) return replaceTexts(text, args);
  fail(messages::kNoTextMethod,
       {name});
}

// ---- Lists ----------------------------------------------------------------------------------

// The statements that change a list; refused as values so `x = lista.append(4)` cannot
// silently turn x into nothing.
bool isListStatement(std::u16string_view name) {
  return name == u"sort"sv || name == u"reverse"sv || name == u"remove"sv || name == u"insert"sv ||
         name == u"append"sv;
}

Value popItem(PyList& list, std::span<const Value> args) {
  auto& items = list.items;
  if (items.empty()) fail(messages::kPopEmpty);
  // Without an argument the last item is taken.
  std::size_t at = items.size() - 1;
  if (!args.empty()) {
    if (!args[0].isInt()) fail(messages::kPopIndexNotANumber);
    const std::int64_t written = args[0].asInt();
    const auto size = static_cast<std::int64_t>(items.size());
    // A negative index counts from the end: with 3 items, -1 gives 2; -4 gives -1, which fails,
    // and the message shows -4 and 3.
    const std::int64_t position = written < 0 ? written + size : written;
    if (position < 0 || position >= size) {
      fail(messages::kListIndexOutOfRange,
           {intToText(written), intToText(size)});
    }
    at = static_cast<std::size_t>(position);
  }
  // Moved out before the erase, which would otherwise destroy it.
  Value item = std::move(items[at]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
  return item;
}

Value listMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  PyList& list = receiver.asList();
  if (name == u"pop"sv) return popItem(list, args);
  if (name == u"count"sv) {
    if (args.size() != 1) fail(messages::kCountArgumentCount);
    std::int64_t count = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      spendWork(1);
      if (_valuesEqual(list.items[i], args[0])) ++count;
    }
    return Value::integer(count);
  }
  if (name == u"index"sv) {
    if (args.size() != 1) fail(messages::kIndexArgumentCount);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      spendWork(1);
      // Returns the first position whose item equals the argument; no match fails with the
      // argument's repr.
      if (_valuesEqual(list.items[i], args[0])) return Value::integer(static_cast<std::int64_t>(i));
    }
    fail(messages::kNotInList, {_reprValue(args[0])});
  }
  // Named separately from unknown methods so the message says the method is a statement, not that
  // it does not exist.
  if (isListStatement(name)) {
    fail(messages::kListStatementAsValue,
         {name});
  }
  fail(messages::kNoListMethod, {name});
}

// ---- Dictionaries ---------------------------------------------------------------------------

Value dictMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  const PyDict& dict = receiver.asDict();
  const auto& entries = dict.entries();
  if (name == u"keys"sv || name == u"values"sv) {
    const bool keys = name == u"keys"sv;
    ValueVector out;
    out.reserve(entries.size());
    for (const auto& entry : entries) {
      spendWork(1);
      // Keys or values come in the order of entries(); the dictionary itself is never changed.
      out.push_back(keys ? entry.key : entry.value);
    }
    return Value::list(std::move(out));
  }
  if (name == u"items"sv) {
    ValueVector out;
    out.reserve(entries.size());
    for (const auto& entry : entries) {
      spendWork(1);
      // Each pair becomes a two-item list [key, value].
      out.push_back(Value::list({entry.key, entry.value}));
    }
    return Value::list(std::move(out));
  }
  if (name == u"get"sv) {
    if (args.size() != 2) {
      fail(messages::kGetArgumentCount);
    }
    const Value* found = dict.find(args[0]);
    // A missing key gives the default without adding it to the dictionary.
    return found ? *found : args[1];
  }
  fail(messages::kNoDictMethod,
       {name});
}

}  // namespace

Value _callMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  if (receiver.isText()) return textMethod(receiver, name, args);
  // Without a world hook, a turtle or grid has no methods at all.
  if (receiver.isTurtle()) {
    if (const auto hook = worldHooksOf(receiver).callTurtleMethod) return hook(receiver, name, args);
    noSuchMethod(receiver, name);
  }
  if (receiver.isPatches()) {
    if (const auto hook = worldHooksOf(receiver).callPatchesMethod) return hook(receiver, name, args);
    noSuchMethod(receiver, name);
  }
  // The order matters only for which handler runs; a receiver of any other kind ends in
  // noSuchMethod.
  if (receiver.isDict()) return dictMethod(receiver, name, args);
  if (receiver.isList()) return listMethod(receiver, name, args);
  noSuchMethod(receiver, name);
}

}  // namespace trevalin::mini_python
