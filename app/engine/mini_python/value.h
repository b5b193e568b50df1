// An interpreter value: a small tagged union of 24 bytes.
//
//   kind | payload (8 bytes: int64, double or bool)   -- int, real, bool, nothing
//   kind | std::shared_ptr<void> (16 bytes)           -- text, list, tuple, dict, functions,
//                                                        world objects
//
// Numbers and booleans never allocate. Everything else is shared by reference, as the
// language wants: assigning a list to a second variable, putting it in a container or passing
// it to a function shares the one object. Texts are immutable UTF-16 strings, shared too, so
// passing a text around copies a pointer, not the characters.
//
// The world objects (PyTurtle, PyPatches, PyPatchRow) are defined by the world bindings; this
// layer only holds them (as the WorldObject each begins with) and reaches them through the
// table of world_hooks.h that each object carries.
// PyFunction's body is opaque here (FunctionBody): the statement executor defines it.
//
// What texts, lists, tuples and dictionaries hold is counted in the run's memory
// (value_memory.h), and containers are registered for the cycle search (cycle_collector.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/engine/mini_python/cycle_collector.h"
#include "app/engine/mini_python/value_memory.h"

namespace trevalin::mini_python {

class Value;
class PyDict;
struct PyTurtle;
struct PyPatches;
struct PyPatchRow;
struct WorldObject;
struct FunctionBody;

// The item store of lists and tuples, and of every list of values the interpreter builds:
// counted in the run's memory as it grows.
using ValueVector = std::vector<Value, ValueAllocator<Value>>;

// The kinds of value. Their order matters only to Value itself: every kind from `text` on
// holds a shared object.
enum class ValueKind : std::uint8_t {
  // No value: the result of a user function without return whose result is discarded, and
  // the "absent" of an empty Value. A program never stores it on purpose.
  nothing,
  integer,
  real,
  boolean,
  text,
  list,
  tuple,
  dict,
  function,
  lambda,
  turtle,
  patches,
  patchRow,
};

// The kinds that may hold values (and so take part in cycles).
constexpr bool isContainerKind(ValueKind kind) noexcept {
  return kind == ValueKind::list || kind == ValueKind::tuple || kind == ValueKind::dict;
}

// A mutable, growable sequence. Code that walks it while calling back into the program
// indexes it afresh on every turn: the program may append or remove meanwhile.
struct PyList : Collectable {
  ValueVector items;
  PyList();
  PyList(const PyList& other);
  PyList& operator=(const PyList&) = default;
  // Nested containers that die with this one are destroyed one after another, not
  // recursively: a list nested a million deep must not exhaust the run's stack.
  ~PyList();
};

// An immutable sequence; made whole, never changed afterwards.
struct PyTuple : Collectable {
  ValueVector items;
  PyTuple();
  PyTuple(const PyTuple& other);
  PyTuple& operator=(const PyTuple&) = default;
  ~PyTuple();
};

// A function made by a def block.
struct PyFunction {
  std::u16string name;
  std::vector<std::u16string> params;
  // The def block's children, as the executor needs them (defined by the executor).
  std::shared_ptr<const FunctionBody> body;
};

// A function made by the lambda statement form: its body is expression text.
struct PyLambda {
  std::vector<std::u16string> params;
  std::u16string body;
};

class Value {
 public:
  Value() noexcept : kind_(ValueKind::nothing), integer_(0) {}
  Value(const Value& other) noexcept : kind_(other.kind_) { copyPayload(other); }
  Value(Value&& other) noexcept : kind_(other.kind_) { movePayload(std::move(other)); }
  // Numbers over numbers inline; anything that shares or releases an object out of line,
  // so that the callers' hot paths stay small.
  Value& operator=(const Value& other) noexcept {
    if (!holdsObject() && !other.holdsObject()) return assignPlain(other);
    return copyAssignObject(other);
  }
  Value& operator=(Value&& other) noexcept {
    if (!holdsObject() && !other.holdsObject()) return assignPlain(other);
    return moveAssignObject(std::move(other));
  }
  ~Value() { destroy(); }

  static Value integer(std::int64_t value) noexcept {
    Value v;
    v.kind_ = ValueKind::integer;
    v.integer_ = value;
    return v;
  }
  static Value real(double value) noexcept {
    Value v;
    v.kind_ = ValueKind::real;
    v.real_ = value;
    return v;
  }
  static Value boolean(bool value) noexcept {
    Value v;
    v.kind_ = ValueKind::boolean;
    v.boolean_ = value;
    return v;
  }
  static Value text(std::u16string value);
  static Value text(std::u16string_view value);
  static Value text(const char16_t* value) { return text(std::u16string_view(value)); }
  // The text of one code unit. Those below 128 (digits, letters, signs) are made once and
  // shared, so str(7) or word[i] allocate nothing.
  static Value textOfUnit(char16_t unit);
  static Value list(ValueVector items = {});
  static Value list(std::shared_ptr<PyList> value);
  static Value tuple(ValueVector items = {});
  static Value tuple(std::shared_ptr<const PyTuple> value);
  static Value dict();
  static Value dict(std::shared_ptr<PyDict> value);
  static Value function(std::shared_ptr<const PyFunction> value);
  static Value lambda(std::shared_ptr<const PyLambda> value);
  static Value turtle(std::shared_ptr<PyTurtle> value);
  static Value patches(std::shared_ptr<PyPatches> value);
  static Value patchRow(std::shared_ptr<PyPatchRow> value);

  ValueKind kind() const noexcept { return kind_; }
  bool isNothing() const noexcept { return kind_ == ValueKind::nothing; }
  bool isInt() const noexcept { return kind_ == ValueKind::integer; }
  bool isReal() const noexcept { return kind_ == ValueKind::real; }
  // An int or a real; a bool is never a number.
  bool isNumber() const noexcept { return isInt() || isReal(); }
  bool isBool() const noexcept { return kind_ == ValueKind::boolean; }
  bool isText() const noexcept { return kind_ == ValueKind::text; }
  bool isList() const noexcept { return kind_ == ValueKind::list; }
  bool isTuple() const noexcept { return kind_ == ValueKind::tuple; }
  bool isDict() const noexcept { return kind_ == ValueKind::dict; }
  bool isFunction() const noexcept { return kind_ == ValueKind::function; }
  bool isLambda() const noexcept { return kind_ == ValueKind::lambda; }
  bool isCallable() const noexcept { return isFunction() || isLambda(); }
  bool isTurtle() const noexcept { return kind_ == ValueKind::turtle; }
  bool isPatches() const noexcept { return kind_ == ValueKind::patches; }
  bool isPatchRow() const noexcept { return kind_ == ValueKind::patchRow; }

  // Accessors: the kind must match (checked by the caller).
  std::int64_t asInt() const noexcept { return integer_; }
  double asReal() const noexcept { return real_; }
  bool asBool() const noexcept { return boolean_; }
  // An int or a real as a double.
  double asDouble() const noexcept {
    return isInt() ? static_cast<double>(integer_) : real_;
  }
  const std::u16string& asText() const noexcept {
    return *static_cast<const std::u16string*>(object_.get());
  }
  PyList& asList() const noexcept { return *static_cast<PyList*>(object_.get()); }
  const PyTuple& asTuple() const noexcept { return *static_cast<const PyTuple*>(object_.get()); }
  PyDict& asDict() const noexcept { return *static_cast<PyDict*>(object_.get()); }
  const PyFunction& asFunction() const noexcept {
    return *static_cast<const PyFunction*>(object_.get());
  }
  const PyLambda& asLambda() const noexcept {
    return *static_cast<const PyLambda*>(object_.get());
  }
  // The world objects (defined, with these accessors, by world_values).
  PyTurtle& asTurtle() const noexcept;
  PyPatches& asPatches() const noexcept;
  PyPatchRow& asPatchRow() const noexcept;
  // What every world object begins with (world_hooks.h), or null for any other kind.
  const WorldObject* worldObject() const noexcept {
    return isTurtle() || isPatches() || isPatchRow()
               ? static_cast<const WorldObject*>(object_.get())
               : nullptr;
  }

  // Shared handles, for keeping an object alive across a call into the program.
  std::shared_ptr<const std::u16string> textPtr() const;
  std::shared_ptr<PyList> listPtr() const;
  std::shared_ptr<const PyTuple> tuplePtr() const;
  std::shared_ptr<PyDict> dictPtr() const;
  std::shared_ptr<const PyFunction> functionPtr() const;
  std::shared_ptr<const PyLambda> lambdaPtr() const;
  std::shared_ptr<PyTurtle> turtlePtr() const;
  std::shared_ptr<PyPatches> patchesPtr() const;
  std::shared_ptr<PyPatchRow> patchRowPtr() const;

  // Registers this list or dictionary for the cycle search (cycle_collector.h), once; any
  // other kind is left alone. See registerBeforeHolding.
  void joinCycleRegistry() const;

  // How many values share the object (0 for numbers, bools and nothing): 1 means that
  // nobody else can see a change made to it.
  long shareCount() const noexcept { return holdsObject() ? object_.use_count() : 0; }
  // The address of the shared object (identity), or null for numbers, bools and nothing.
  const void* identity() const noexcept { return holdsObject() ? object_.get() : nullptr; }

 private:
  bool holdsObject() const noexcept { return kind_ >= ValueKind::text; }
  // A number, bool or nothing over another: nothing to share or release.
  Value& assignPlain(const Value& other) noexcept {
    kind_ = other.kind_;
    integer_ = other.integer_;
    return *this;
  }
  void copyPayload(const Value& other) noexcept {
    if (other.holdsObject()) {
      new (&object_) std::shared_ptr<void>(other.object_);
    } else {
      integer_ = other.integer_;
    }
  }
  void movePayload(Value&& other) noexcept {
    if (other.holdsObject()) {
      new (&object_) std::shared_ptr<void>(std::move(other.object_));
      other.object_.~shared_ptr<void>();
      other.kind_ = ValueKind::nothing;
      other.integer_ = 0;
    } else {
      integer_ = other.integer_;
    }
  }
  void destroy() noexcept {
    if (holdsObject()) releaseObject();
  }
  [[gnu::noinline]] void releaseObject() noexcept;
  [[gnu::noinline]] Value& copyAssignObject(const Value& other) noexcept;
  [[gnu::noinline]] Value& moveAssignObject(Value&& other) noexcept;
  static Value holding(ValueKind kind, std::shared_ptr<void> object) noexcept {
    Value v;
    v.kind_ = kind;
    new (&v.object_) std::shared_ptr<void>(std::move(object));
    return v;
  }

  ValueKind kind_;
  union {
    std::int64_t integer_;
    double real_;
    bool boolean_;
    std::shared_ptr<void> object_;
  };
};

// Every store of a value into a list or a dictionary that exists already (append, insert,
// x[i] = v, d[k] = v) calls this first: a container that comes to hold a container joins
// the cycle registry, and before the store, so a refused registration stores nothing.
// (Lists and dictionaries made whole are registered by Value::list and Value::dict.)
inline void registerBeforeHolding(const Value& holder, const Value& item) {
  if (isContainerKind(item.kind())) [[unlikely]] holder.joinCycleRegistry();
}

// Growing the items of a list (or of one being built). A store of large_blocks.h's size is
// taken before the items move into it, so it can be advised for huge pages while still
// untouched (a reserve of std::vector would write it first).
//
// Room for at least `count` items.
void reserveItems(ValueVector& items, std::size_t count);
// Room for one more item than the store has: doubling while small, then in fewer, larger
// steps (growItems says why).
void growItems(ValueVector& items);
// push_back through growItems.
inline void appendItem(ValueVector& items, Value&& item) {
  if (items.size() == items.capacity()) [[unlikely]] growItems(items);
  items.push_back(std::move(item));
}

// An insertion-ordered dictionary. Keys follow the language's key equality (1 and 1.0 are
// one key; texts and tuples by content; lists, dictionaries, functions and world objects by
// identity). There is no removal: entries only arrive or change their value, so positions
// are stable. Small dictionaries are scanned; from kIndexFrom entries on, a hash index keeps
// look-ups constant. A key whose hash can still change -- a tuple holding a list or a
// dictionary, which the program may grow later -- is never indexed but always scanned, so
// changing it can never leave two entries under equal keys.
class PyDict : public Collectable {
 public:
  struct Entry {
    Value key;
    Value value;
  };
  using Entries = std::vector<Entry, ValueAllocator<Entry>>;

  PyDict();
  PyDict(const PyDict& other);
  PyDict& operator=(const PyDict&) = default;
  ~PyDict();

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  const Entries& entries() const noexcept { return entries_; }

  // The value under the key, or null. The pointer lives until the next set().
  const Value* find(const Value& key) const {
    if (const std::ptrdiff_t at = ownPosition(key); at >= 0) [[likely]] {
      return &entries_[static_cast<std::size_t>(at)].value;
    }
    return findElsewhere(key);
  }
  // A new key goes to the end; an existing key keeps its place (and its first spelling:
  // d[1] then d[1.0] keeps the key 1) and takes the new value.
  void set(const Value& key, Value value) {
    if (const std::ptrdiff_t at = ownPosition(key); at >= 0) [[likely]] {
      entries_[static_cast<std::size_t>(at)].value = std::move(value);
      return;
    }
    setElsewhere(key, std::move(value));
  }
  // Only for the cycle collector, on a dictionary nobody can reach: lets go of every entry.
  void dropEntriesOfUnreachable() noexcept;

 private:
  // The position of an int key when it sits at the position of its own value, as the keys
  // 0, 1, 2, ... do when they came in order; else -1. At most one entry can equal an int
  // (ints and reals never change), so that entry is the key's, at any size.
  std::ptrdiff_t ownPosition(const Value& key) const noexcept {
    if (!key.isInt()) return -1;
    const auto wanted = static_cast<std::uint64_t>(key.asInt());
    if (wanted >= entries_.size()) return -1;
    const Value& stored = entries_[static_cast<std::size_t>(wanted)].key;
    return stored.isInt() && stored.asInt() == key.asInt() ? static_cast<std::ptrdiff_t>(wanted) : -1;
  }
  const Value* findElsewhere(const Value& key) const;
  void setElsewhere(const Value& key, Value value);
  static constexpr std::size_t kIndexFrom = 9;
  std::ptrdiff_t position(const Value& key, std::uint64_t hash) const;
  void addToIndex(std::size_t at);

  Entries entries_;
  // Whether look-ups go through index_ and changing_ (from kIndexFrom entries on).
  bool indexed_ = false;
  // hash of the key -> positions with that hash, for keys whose hash never changes.
  std::unordered_multimap<std::uint64_t, std::size_t, std::hash<std::uint64_t>,
                          std::equal_to<std::uint64_t>,
                          ValueAllocator<std::pair<const std::uint64_t, std::size_t>>>
      index_;
  // Positions of the keys whose hash may change; scanned on every look-up.
  std::vector<std::size_t> changing_;
};

// ---- The shared value operations (the ones every layer uses) -------------------------------

// The print text: print, str(), monitors, data and experiment panels.
std::u16string pyStringify(const Value& value);
// Its first `units` code units at most, at the cost of those (a panel shows the start of a
// huge value).
std::u16string pyStringifyStart(const Value& value, std::size_t units);
// The representation inside containers and in some messages ('it\'s', [1, 'a'], (5,)).
std::u16string _reprValue(const Value& value);
// The Spanish kind name that messages insert ("un número", "texto", "una lista", ...).
std::u16string_view _typeName(const Value& value) noexcept;
bool _truthy(const Value& value) noexcept;
// ==: numbers by exact numeric value (1 == 1.0; NaN equals nothing), texts by content, lists,
// tuples and dictionaries by content (a container that contains itself compares without
// recursing forever), other objects by identity. A bool never equals a number.
bool _valuesEqual(const Value& a, const Value& b);
// Agrees with _valuesEqual: equal numbers hash equally whether int or real; tuples and lists
// fold their items.
std::uint64_t _valueHash(const Value& value);
// Appends to a text that one variable alone holds (nobody else can see the change), counting
// its growth; refuses a text beyond limits::kMaxTextLength first. Inline while the text's
// store has room: nothing is taken then.
void growUnsharedText(std::u16string& text, std::u16string_view piece);
inline void appendToUnsharedText(const Value& text, std::u16string_view piece) {
  auto& own = const_cast<std::u16string&>(text.asText());
  const std::size_t length = own.size() + piece.size();
  if (length <= own.capacity() && length <= limits::kMaxTextLength) [[likely]] {
    own.append(piece);
    return;
  }
  growUnsharedText(own, piece);
}

// Dictionary key equality and hash (lists and dictionaries by identity at the top level).
bool _keysEqual(const Value& a, const Value& b);
std::uint64_t _keyHash(const Value& value);

}  // namespace trevalin::mini_python
