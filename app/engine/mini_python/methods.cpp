#include "app/engine/mini_python/methods.h"

#include <algorithm>

#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_hooks.h"

namespace trevalin::mini_python {

namespace {

using namespace std::string_view_literals;

[[noreturn]] void fail(std::u16string_view pattern, std::initializer_list<std::u16string_view> args = {}) {
  throw PyRuntimeError(formatMessage(pattern, args));
}

[[noreturn]] void noSuchMethod(const Value& receiver, std::u16string_view name) {
  fail(u"AttributeError: {0} no tiene .{1}().", {_typeName(receiver), name});
}

// ---- Texts ----------------------------------------------------------------------------------

Value splitOnWhiteSpace(std::u16string_view text) {
  std::vector<Value> pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    const std::size_t begin = i;
    while (i < text.size() && !isWhiteSpace(text[i])) ++i;
    if (i > begin) pieces.push_back(Value::text(text.substr(begin, i - begin)));
  }
  return Value::list(std::move(pieces));
}

Value splitOn(std::u16string_view text, std::u16string_view separator) {
  std::vector<Value> pieces;
  if (separator.size() == 1) {
    // One code unit: counted first, so the list is made at its size, then cut in one pass.
    const char16_t unit = separator.front();
    pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), unit)) + 1);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != unit) continue;
      pieces.push_back(Value::text(std::u16string(text.substr(begin, i - begin))));
      begin = i + 1;
    }
    pieces.push_back(Value::text(std::u16string(text.substr(begin))));
    return Value::list(std::move(pieces));
  }
  std::size_t begin = 0;
  for (std::size_t at = text.find(separator); at != std::u16string_view::npos;
       at = text.find(separator, begin)) {
    pieces.push_back(Value::text(text.substr(begin, at - begin)));
    begin = at + separator.size();
  }
  pieces.push_back(Value::text(text.substr(begin)));
  return Value::list(std::move(pieces));
}

Value joinTexts(const std::u16string& glue, std::span<const Value> args) {
  if (args.size() != 1) fail(u"TypeError: .join(...) necesita una lista o tupla de textos.");
  const auto items = _asItemsList(args[0]);
  if (!items) fail(u"TypeError: .join(...) necesita una lista o tupla, no {0}.", {_typeName(args[0])});
  // Checked and measured first, so the text is made once at its final size.
  std::size_t length = items->empty() ? 0 : glue.size() * (items->size() - 1);
  for (const Value& item : *items) {
    if (!item.isText()) fail(u"TypeError: .join(...) solo funciona si todos los elementos son texto.");
    length += item.asText().size();
  }
  std::u16string joined;
  joined.reserve(length);
  for (std::size_t i = 0; i < items->size(); ++i) {
    if (i > 0) joined += glue;
    joined += (*items)[i].asText();
  }
  return Value::text(std::move(joined));
}

Value replaceTexts(const std::u16string& text, std::span<const Value> args) {
  if (args.size() != 2) fail(u"TypeError: .replace(viejo, nuevo) necesita exactamente 2 argumentos.");
  if (!args[0].isText() || !args[1].isText()) {
    fail(u"TypeError: .replace(viejo, nuevo) necesita texto en ambos argumentos.");
  }
  const std::u16string& old = args[0].asText();
  const std::u16string& replacement = args[1].asText();
  if (old.empty()) fail(u"TypeError: .replace(...) no acepta un texto vacío como lo que se busca.");
  std::u16string out;
  std::size_t begin = 0;
  for (std::size_t at = text.find(old); at != std::u16string::npos; at = text.find(old, begin)) {
    out.append(text, begin, at - begin);
    out += replacement;
    begin = at + old.size();
  }
  out.append(text, begin, std::u16string::npos);
  return Value::text(std::move(out));
}

Value textMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  const std::u16string& text = receiver.asText();
  if (name == u"upper"sv) return Value::text(toUpperCase(text));
  if (name == u"lower"sv) return Value::text(toLowerCase(text));
  if (name == u"strip"sv) return Value::text(trimWhiteSpace(text));
  if (name == u"split"sv) {
    if (args.empty()) return splitOnWhiteSpace(text);
    if (!args[0].isText() || args[0].asText().empty()) {
      fail(u"TypeError: .split(...) necesita un texto no vacío como separador.");
    }
    return splitOn(text, args[0].asText());
  }
  if (name == u"join"sv) return joinTexts(text, args);
  if (name == u"replace"sv) return replaceTexts(text, args);
  fail(u"AttributeError: el texto no tiene .{0}() (¿quisiste decir upper, lower, strip, split, join o "
       u"replace?).",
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
  if (items.empty()) fail(u"IndexError: no se puede hacer .pop() de una lista vacía.");
  std::size_t at = items.size() - 1;
  if (!args.empty()) {
    if (!args[0].isInt()) fail(u"TypeError: .pop(...) necesita un número como índice.");
    const std::int64_t written = args[0].asInt();
    const auto size = static_cast<std::int64_t>(items.size());
    const std::int64_t position = written < 0 ? written + size : written;
    if (position < 0 || position >= size) {
      fail(u"IndexError: el índice {0} está fuera de rango (la lista tiene {1} elementos).",
           {intToText(written), intToText(size)});
    }
    at = static_cast<std::size_t>(position);
  }
  Value item = std::move(items[at]);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
  return item;
}

Value listMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  PyList& list = receiver.asList();
  if (name == u"pop"sv) return popItem(list, args);
  if (name == u"count"sv) {
    if (args.size() != 1) fail(u"TypeError: .count(...) necesita exactamente un valor.");
    std::int64_t count = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      if (_valuesEqual(list.items[i], args[0])) ++count;
    }
    return Value::integer(count);
  }
  if (name == u"index"sv) {
    if (args.size() != 1) fail(u"TypeError: .index(...) necesita exactamente un valor.");
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      if (_valuesEqual(list.items[i], args[0])) return Value::integer(static_cast<std::int64_t>(i));
    }
    fail(u"ValueError: {0} no está en la lista.", {_reprValue(args[0])});
  }
  if (isListStatement(name)) {
    fail(u"TypeError: .{0}() no se puede usar dentro de una expresión (como \"x = lista.{0}()\") — en "
         u"Python real modifica la lista pero no devuelve ningún valor útil, así que perderías tu "
         u"variable. Usa el bloque .{0}() solo en su propia línea, sin asignarlo a nada.",
         {name});
  }
  fail(u"AttributeError: la lista no tiene .{0}() (¿quisiste decir pop, count o index?).", {name});
}

// ---- Dictionaries ---------------------------------------------------------------------------

Value dictMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  const PyDict& dict = receiver.asDict();
  const auto& entries = dict.entries();
  if (name == u"keys"sv || name == u"values"sv) {
    const bool keys = name == u"keys"sv;
    std::vector<Value> out;
    out.reserve(entries.size());
    for (const auto& entry : entries) out.push_back(keys ? entry.key : entry.value);
    return Value::list(std::move(out));
  }
  if (name == u"items"sv) {
    std::vector<Value> out;
    out.reserve(entries.size());
    for (const auto& entry : entries) out.push_back(Value::list({entry.key, entry.value}));
    return Value::list(std::move(out));
  }
  if (name == u"get"sv) {
    if (args.size() != 2) {
      fail(u"TypeError: .get(clave, valor_por_defecto) necesita la clave y un valor por defecto.");
    }
    const Value* found = dict.find(args[0]);
    return found ? *found : args[1];
  }
  fail(u"AttributeError: el diccionario no tiene .{0}() (¿quisiste decir keys, values, items o get?).",
       {name});
}

}  // namespace

Value _callMethod(const Value& receiver, std::u16string_view name, std::span<const Value> args) {
  if (receiver.isText()) return textMethod(receiver, name, args);
  if (receiver.isTurtle()) {
    if (const auto hook = worldValueHooks().callTurtleMethod) return hook(receiver, name, args);
    noSuchMethod(receiver, name);
  }
  if (receiver.isPatches()) {
    if (const auto hook = worldValueHooks().callPatchesMethod) return hook(receiver, name, args);
    noSuchMethod(receiver, name);
  }
  if (receiver.isDict()) return dictMethod(receiver, name, args);
  if (receiver.isList()) return listMethod(receiver, name, args);
  noSuchMethod(receiver, name);
}

}  // namespace trevalin::mini_python
