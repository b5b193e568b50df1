#include "app/engine/mini_python/value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <iterator>

#include "app/engine/mini_python/large_blocks.h"
#include "app/engine/mini_python/long_work.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/real_format.h"
#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/small_object_pool.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_hooks.h"
#include "app/engine/mini_python/value_messages.h"

namespace trevalin::mini_python {

// ---- Construction -------------------------------------------------------------------------

void Value::releaseObject() noexcept { object_.~shared_ptr<void>(); }

Value& Value::copyAssignObject(const Value& other) noexcept {
  if (this != &other) {
    Value copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Value& Value::moveAssignObject(Value&& other) noexcept {
  if (this != &other) {
    // Take the source first: it may live inside the container this value is about to
    // release (v = std::move(v.asList().items[0])), which would free it under our feet.
    Value taken(std::move(other));
    destroy();
    kind_ = taken.kind_;
    movePayload(std::move(taken));
  }
  return *this;
}

namespace {

// A text value's string, counted in the run's memory from birth to death: its object, and
// its characters at the capacity they have when it dies (appendToUnsharedText counts what
// they grow by in between). Held as the std::u16string it is.
struct CountedText final : std::u16string {
  explicit CountedText(std::u16string&& text) noexcept : std::u16string(std::move(text)) {
    tValueMemory.held += kSharedBlockBytes<CountedText> + textStoreBytes(*this);
  }
  explicit CountedText(std::u16string_view text) : std::u16string(text) {
    tValueMemory.held += kSharedBlockBytes<CountedText> + textStoreBytes(*this);
  }
  ~CountedText() { creditValueBytes(kSharedBlockBytes<CountedText> + textStoreBytes(*this)); }
};

// The text's value, refused when the run is now over its budget (the text is freed again).
template <typename Source>
std::shared_ptr<void> countedText(Source&& source) {
  std::shared_ptr<std::u16string> text =
      std::allocate_shared<CountedText>(PoolAllocator<CountedText>(), std::forward<Source>(source));
  if (tValueMemory.held > tValueMemory.limit) [[unlikely]] refuseWhenOverLimit();
  return text;
}

}  // namespace

Value Value::text(std::u16string value) {
  checkTextLength(value.size());
  return holding(ValueKind::text, countedText(std::move(value)));
}
Value Value::text(std::u16string_view value) {
  checkTextLength(value.size());
  return holding(ValueKind::text, countedText(value));
}

void growUnsharedText(std::u16string& own, std::u16string_view piece) {
  checkTextLength(own.size() + piece.size());
  const std::size_t before = textStoreBytes(own);
  appendText(own, piece);
  noteValueBytes(textStoreBytes(own) - before);
}
Value Value::textOfUnit(char16_t unit) {
  constexpr char16_t kShared = 128;
  if (unit >= kShared) return text(std::u16string_view(&unit, 1));
  static const std::vector<Value> shared = [] {
    std::vector<Value> texts;
    texts.reserve(kShared);
    for (char16_t each = 0; each < kShared; ++each) texts.push_back(text(std::u16string(1, each)));
    return texts;
  }();
  return shared[unit];
}

// Lists and tuples, like texts, are made and dropped by the million (a colour tuple for every
// patch of a grid, every tick): the object and its count come from the pool.
// A container joins the cycle registry only when it holds another: a list of numbers, the
// common colour tuple or a dictionary of counts can be in no cycle and never reach it.
namespace {
bool holdsContainer(const ValueVector& items) noexcept {
  for (const Value& item : items) {
    if (isContainerKind(item.kind())) return true;
  }
  return false;
}
bool holdsContainer(const PyDict& dict) noexcept {
  for (const PyDict::Entry& entry : dict.entries()) {
    if (isContainerKind(entry.key.kind()) || isContainerKind(entry.value.kind())) return true;
  }
  return false;
}
}  // namespace

Value Value::list(ValueVector items) {
  // The lists a program makes by the million hold numbers and texts: one look over the
  // items, and no registration.
  const bool holds = holdsContainer(items);
  auto list = std::allocate_shared<PyList>(PoolAllocator<PyList>());
  list->items = std::move(items);
  if (holds) [[unlikely]] registerContainer(list, *list, ValueKind::list);
  return holding(ValueKind::list, std::move(list));
}
Value Value::list(std::shared_ptr<PyList> value) {
  if (holdsContainer(value->items)) registerContainer(value, *value, ValueKind::list);
  return holding(ValueKind::list, std::move(value));
}
Value Value::tuple(ValueVector items) {
  auto tuple = std::allocate_shared<PyTuple>(PoolAllocator<PyTuple>());
  tuple->items = std::move(items);
  return Value::tuple(std::shared_ptr<const PyTuple>(std::move(tuple)));
}
Value Value::tuple(std::shared_ptr<const PyTuple> value) {
  auto tuple = std::const_pointer_cast<PyTuple>(std::move(value));
  if (holdsContainer(tuple->items)) registerContainer(tuple, *tuple, ValueKind::tuple);
  return holding(ValueKind::tuple, std::move(tuple));
}
Value Value::dict() { return Value::dict(std::make_shared<PyDict>()); }
Value Value::dict(std::shared_ptr<PyDict> value) {
  if (holdsContainer(*value)) registerContainer(value, *value, ValueKind::dict);
  return holding(ValueKind::dict, std::move(value));
}
void Value::joinCycleRegistry() const {
  if (isList()) {
    registerContainer(object_, asList(), ValueKind::list);
  } else if (isDict()) {
    registerContainer(object_, asDict(), ValueKind::dict);
  }
}
Value Value::function(std::shared_ptr<const PyFunction> value) {
  return holding(ValueKind::function, std::const_pointer_cast<PyFunction>(std::move(value)));
}
Value Value::lambda(std::shared_ptr<const PyLambda> value) {
  return holding(ValueKind::lambda, std::const_pointer_cast<PyLambda>(std::move(value)));
}

std::shared_ptr<const std::u16string> Value::textPtr() const {
  return std::static_pointer_cast<const std::u16string>(object_);
}
std::shared_ptr<PyList> Value::listPtr() const { return std::static_pointer_cast<PyList>(object_); }
std::shared_ptr<const PyTuple> Value::tuplePtr() const {
  return std::static_pointer_cast<const PyTuple>(object_);
}
std::shared_ptr<PyDict> Value::dictPtr() const { return std::static_pointer_cast<PyDict>(object_); }
std::shared_ptr<const PyFunction> Value::functionPtr() const {
  return std::static_pointer_cast<const PyFunction>(object_);
}
std::shared_ptr<const PyLambda> Value::lambdaPtr() const {
  return std::static_pointer_cast<const PyLambda>(object_);
}

namespace {

// While a store's items move into a larger one, the new store's untouched part stands for the
// old store, which goes right after: so taking the new store is checked against what is truly
// in use at the peak (the old items and their copies; the new store whole when it is at least
// twice the old), not against both stores whole. A list may grow while its copy fits.
class MovingItems {
 public:
  MovingItems(std::size_t oldItems, std::size_t newItems) noexcept
      : standIn_(std::min(oldItems, newItems - oldItems) * sizeof(Value)) {
    creditValueBytes(standIn_);
  }
  // The old store's own charge is back for its release to give (taking the new one may have
  // thrown, too): nothing is checked in between.
  ~MovingItems() { tValueMemory.held += standIn_; }
  MovingItems(const MovingItems&) = delete;
  MovingItems& operator=(const MovingItems&) = delete;

 private:
  std::size_t standIn_;
};

}  // namespace

void reserveItems(ValueVector& items, std::size_t count) {
  if (count <= items.capacity()) return;
  if (count * sizeof(Value) < kHugePagesFrom) {
    const MovingItems moving(items.capacity(), count);
    items.reserve(count);
    return;
  }
  count = wholeHugePagesFor(count * sizeof(Value)) / sizeof(Value);
  const MovingItems moving(items.capacity(), count);
  ValueVector grown;
  grown.reserve(count);
  adviseHugePages(grown.data(), count * sizeof(Value));
  grown.insert(grown.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  items.swap(grown);
}

namespace {

// Whether growing a store of `capacity` items to `grown` fits the run's budget, counted as
// reserveItems takes it (in whole huge pages, with MovingItems' stand-in).
bool growthFits(std::size_t capacity, std::size_t grown) {
  if (!valueMemoryIsBounded()) return true;
  const std::size_t limit = valueMemoryLimit();
  const std::size_t room = limit - std::min(heldValueBytes(), limit);
  const std::size_t taken = wholeHugePagesFor(grown * sizeof(Value)) / sizeof(Value);
  return (taken - std::min(capacity, taken - capacity)) * sizeof(Value) <= room;
}

}  // namespace

void growItems(ValueVector& items) {
  // A new store's first huge page is cut by the allocator's unaligned start and costs small
  // page faults, as does every store below the huge-page size. So a list that passes a
  // quarter MiB goes straight to twice that size, and grows fourfold up to kFourfoldUpTo
  // bytes: fewer stores, fewer small pages. The untouched rest of a store costs address
  // space only; beyond kFourfoldUpTo the reservation stays within twice what is used.
  constexpr std::size_t kJumpFrom = kHugePagesFrom / 8 / sizeof(Value);
  constexpr std::size_t kJumpTo = 2 * kHugePagesFrom / sizeof(Value);
  constexpr std::size_t kFourfoldUpTo = (std::size_t{256} << 20) / sizeof(Value);
  const std::size_t capacity = items.capacity();
  std::size_t grown = capacity == 0 ? 1 : 2 * capacity;
  if (grown >= kJumpFrom) grown = std::max(grown, kJumpTo);
  // The fourfold step saves page faults, never worth a refusal: near the budget's edge the
  // store doubles, as a small one does.
  if (capacity >= kJumpTo && 4 * capacity <= kFourfoldUpTo && growthFits(capacity, 4 * capacity)) {
    grown = 4 * capacity;
  }
  reserveItems(items, grown);
}

// ---- Destruction without recursion ----------------------------------------------------------

namespace {

// Containers that die inside other dying containers wait here (in a plain vector: growing it
// must never throw, as a counted one may, in a destructor) and are destroyed by the
// outermost destructor, one at a time, so the depth of nesting never becomes stack depth.
struct Graveyard {
  bool draining = false;
  std::vector<Value> pending;
};

Graveyard& graveyard() {
  thread_local Graveyard yard;
  return yard;
}

// True when the value was a container and now waits in the graveyard. When the graveyard
// cannot grow (the system refused), the container dies where it is, one level deeper.
bool bury(Value& value) noexcept {
  if (!isContainerKind(value.kind())) return false;
  try {
    graveyard().pending.push_back(std::move(value));  // moved only once room is made
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void drainIfOutermost() {
  Graveyard& yard = graveyard();
  if (yard.draining || yard.pending.empty()) return;
  yard.draining = true;
  while (!yard.pending.empty()) {
    Value dying = std::move(yard.pending.back());
    yard.pending.pop_back();
  }  // each `dying` may bury its own children on the way out
  yard.draining = false;
  // A wide structure's store is not kept for the next one.
  constexpr std::size_t kKeptPending = 4096;
  if (yard.pending.capacity() > kKeptPending) std::vector<Value>().swap(yard.pending);
}

}  // namespace

// A container that holds no container (a colour tuple, a list of numbers) buries nothing,
// and then has nothing to drain either: the graveyard is only ever not empty while the
// outermost destructor that filled it drains it.
PyList::PyList() { chargeValueBytes(kSharedBlockBytes<PyList>); }
PyList::PyList(const PyList& other) : Collectable(), items(other.items) {
  chargeValueBytes(kSharedBlockBytes<PyList>);
}
PyTuple::PyTuple() { chargeValueBytes(kSharedBlockBytes<PyTuple>); }
PyTuple::PyTuple(const PyTuple& other) : Collectable(), items(other.items) {
  chargeValueBytes(kSharedBlockBytes<PyTuple>);
}
PyDict::PyDict() { chargeValueBytes(kSharedBlockBytes<PyDict>); }
PyDict::PyDict(const PyDict& other)
    : Collectable(),
      entries_(other.entries_),
      indexed_(other.indexed_),
      index_(other.index_),
      changing_(other.changing_) {
  chargeValueBytes(kSharedBlockBytes<PyDict>);
}

PyList::~PyList() {
  unregisterContainer(*this);
  creditValueBytes(kSharedBlockBytes<PyList>);
  bool buried = false;
  for (Value& item : items) buried |= bury(item);
  if (buried) drainIfOutermost();
}

PyTuple::~PyTuple() {
  unregisterContainer(*this);
  creditValueBytes(kSharedBlockBytes<PyTuple>);
  bool buried = false;
  for (Value& item : items) buried |= bury(item);
  if (buried) drainIfOutermost();
}

PyDict::~PyDict() {
  unregisterContainer(*this);
  creditValueBytes(kSharedBlockBytes<PyDict>);
  bool buried = false;
  for (Entry& entry : entries_) {
    buried |= bury(entry.key);
    buried |= bury(entry.value);
  }
  if (buried) drainIfOutermost();
}

void PyDict::dropEntriesOfUnreachable() noexcept {
  Entries dropped;
  dropped.swap(entries_);
  index_.clear();
  changing_.clear();
  indexed_ = false;
}

// ---- Dictionary -----------------------------------------------------------------------------

namespace {
struct KeyHash {
  std::uint64_t hash;
  // False when the hash folds in a list or a dictionary, whose contents may change.
  bool stable;
};
KeyHash keyHashOf(const Value& key);
}  // namespace

std::ptrdiff_t PyDict::position(const Value& key, std::uint64_t hash) const {
  if (!indexed_) {
    const std::size_t count = entries_.size();
    if (key.isInt()) {
      // The common case: an int equals an int by value alone, a real by _keysEqual, and no
      // other kind at all.
      const std::int64_t wanted = key.asInt();
      for (std::size_t i = 0; i < count; ++i) {
        const Value& stored = entries_[i].key;
        if (stored.isInt() ? stored.asInt() == wanted : stored.isReal() && _keysEqual(stored, key)) {
          return static_cast<std::ptrdiff_t>(i);
        }
      }
      return -1;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (_keysEqual(entries_[i].key, key)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  const auto [first, last] = index_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (_keysEqual(entries_[it->second].key, key)) return static_cast<std::ptrdiff_t>(it->second);
  }
  for (const std::size_t at : changing_) {
    if (_keysEqual(entries_[at].key, key)) return static_cast<std::ptrdiff_t>(at);
  }
  return -1;
}

void PyDict::addToIndex(std::size_t at) {
  const KeyHash h = keyHashOf(entries_[at].key);
  if (h.stable) {
    index_.emplace(h.hash, at);
  } else {
    changing_.push_back(at);
  }
}

const Value* PyDict::findElsewhere(const Value& key) const {
  const std::uint64_t hash = indexed_ ? _keyHash(key) : 0;
  const std::ptrdiff_t at = position(key, hash);
  return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)].value;
}

void PyDict::setElsewhere(const Value& key, Value value) {
  const std::uint64_t hash = indexed_ ? _keyHash(key) : 0;
  const std::ptrdiff_t at = position(key, hash);
  if (at >= 0) {
    entries_[static_cast<std::size_t>(at)].value = std::move(value);
    return;
  }
  entries_.push_back(Entry{key, std::move(value)});
  // An entry the index does not know would be missed by every later look-up: a refused
  // index takes the new entry back out, and a half-built one goes with it.
  const bool building = !indexed_ && entries_.size() >= kIndexFrom;
  try {
    if (indexed_) {
      addToIndex(entries_.size() - 1);
    } else if (building) {
      indexed_ = true;
      for (std::size_t i = 0; i < entries_.size(); ++i) addToIndex(i);
    }
  } catch (...) {
    if (building) {
      index_.clear();
      changing_.clear();
      indexed_ = false;
    }
    entries_.pop_back();
    throw;
  }
}

// ---- Kind names and truth ------------------------------------------------------------------

std::u16string_view _typeName(const Value& value) noexcept {
  switch (value.kind()) {
    case ValueKind::integer: return messages::kKindInteger;
    case ValueKind::real: return messages::kKindReal;
    case ValueKind::text: return messages::kKindText;
    case ValueKind::boolean: return messages::kKindBool;
    case ValueKind::list: return messages::kKindList;
    case ValueKind::tuple: return messages::kKindTuple;
    case ValueKind::dict: return messages::kKindDict;
    case ValueKind::function:
    case ValueKind::lambda: return messages::kKindFunction;
    case ValueKind::turtle: return messages::kKindTurtle;
    case ValueKind::patches: return messages::kKindPatches;
    case ValueKind::patchRow: return messages::kKindPatchRow;
    case ValueKind::nothing: break;
  }
  return messages::kKindNothing;
}

bool _truthy(const Value& value) noexcept {
  switch (value.kind()) {
    case ValueKind::boolean: return value.asBool();
    case ValueKind::integer: return value.asInt() != 0;
    case ValueKind::real: return value.asReal() != 0.0;  // NaN is true
    case ValueKind::text: return !value.asText().empty();
    case ValueKind::list: return !value.asList().items.empty();
    case ValueKind::tuple: return !value.asTuple().items.empty();
    case ValueKind::dict: return !value.asDict().empty();
    case ValueKind::nothing: return false;
    default: return true;
  }
}

// ---- Printing -------------------------------------------------------------------------------

namespace {

// Nesting deeper than this is refused rather than risking the run's stack.
constexpr int kMaxNesting = limits::kMaxValueNesting;

// Writes reprs; `open` holds the lists and dictionaries being written, so one that contains
// itself is written as [...] or {...} where it recurs.
class ReprWriter {
 public:
  explicit ReprWriter(std::u16string& out, std::size_t limit = ~std::size_t{0}) : out_(out), limit_(limit) {}

  void write(const Value& value) {
    switch (value.kind()) {
      case ValueKind::text: writeQuoted(value.asText()); return;
      case ValueKind::list: writeList(value); return;
      case ValueKind::tuple: writeTuple(value.asTuple()); return;
      case ValueKind::dict: writeDict(value); return;
      default: appendPlain(value); return;
    }
  }

  void appendPlain(const Value& value) {
    switch (value.kind()) {
      case ValueKind::boolean: out_ += value.asBool() ? u"True" : u"False"; return;
      case ValueKind::integer: appendIntText(out_, value.asInt()); return;
      case ValueKind::real: appendReal(out_, value.asReal()); return;
      case ValueKind::text: out_.append(value.asText(), 0, room()); return;
      case ValueKind::function:
        out_ += messages::kFunctionTextPrefix;
        out_ += value.asFunction().name;
        out_ += u">";
        return;
      case ValueKind::lambda: out_ += messages::kLambdaText; return;
      case ValueKind::turtle: {
        const auto hook = worldHooksOf(value).turtleText;
        out_ += hook ? hook(value.asTurtle()) : std::u16string(messages::kTurtleFallbackText);
        return;
      }
      case ValueKind::patches: {
        const auto hook = worldHooksOf(value).patchesText;
        out_ += hook ? hook(value.asPatches()) : std::u16string(messages::kPatchesFallbackText);
        return;
      }
      case ValueKind::patchRow: {
        const auto hook = worldHooksOf(value).patchRowText;
        out_ += hook ? hook(value.asPatchRow()) : std::u16string(messages::kPatchRowFallbackText);
        return;
      }
      case ValueKind::nothing: out_ += u"None"; return;
      default: write(value); return;
    }
  }

 private:
  void writeQuoted(const std::u16string& text) {
    out_.push_back(u'\'');
    for (char16_t c : text) {
      if (full()) return;
      if (c == u'\'') out_.push_back(u'\\');
      out_.push_back(c);
    }
    out_.push_back(u'\'');
  }

  bool enter(const void* container) {
    if (std::find(open_.begin(), open_.end(), container) != open_.end()) return false;
    if (open_.size() >= kMaxNesting) throw PyRuntimeError(std::u16string(messages::kTooDeepToShow));
    open_.push_back(container);
    return true;
  }

  void writeItems(const ValueVector& items) {
    // Index afresh each time: nothing here calls back into the program, but keep the
    // habit of never holding an iterator into a live list.
    for (std::size_t i = 0; i < items.size() && !full(); ++i) {
      spendWork(1);
      if (i > 0) out_ += u", ";
      write(items[i]);
      checkLength();
    }
  }

  // In a run, the text of a huge container is refused as any other too long text would be.
  void checkLength() const {
    if (out_.size() > limits::kMaxTextLength && valueMemoryIsBounded()) [[unlikely]] {
      refuseTextLength(out_.size());
    }
  }

  void writeList(const Value& list) {
    if (!enter(list.identity())) {
      out_ += u"[...]";
      return;
    }
    out_.push_back(u'[');
    writeItems(list.asList().items);
    out_.push_back(u']');
    open_.pop_back();
  }

  void writeTuple(const PyTuple& tuple) {
    if (open_.size() >= kMaxNesting) throw PyRuntimeError(std::u16string(messages::kTooDeepToShow));
    open_.push_back(&tuple);
    out_.push_back(u'(');
    writeItems(tuple.items);
    if (tuple.items.size() == 1) out_.push_back(u',');
    out_.push_back(u')');
    open_.pop_back();
  }

  void writeDict(const Value& dict) {
    if (!enter(dict.identity())) {
      out_ += u"{...}";
      return;
    }
    out_.push_back(u'{');
    const auto& entries = dict.asDict().entries();
    for (std::size_t i = 0; i < entries.size() && !full(); ++i) {
      spendWork(1);
      if (i > 0) out_ += u", ";
      write(entries[i].key);
      out_ += u": ";
      write(entries[i].value);
      checkLength();
    }
    out_.push_back(u'}');
    open_.pop_back();
  }

  // A writer with a limit stops once it has that many units (the rest may pass it a little).
  bool full() const { return out_.size() >= limit_; }
  std::size_t room() const { return full() ? 0 : limit_ - out_.size(); }

  std::u16string& out_;
  std::size_t limit_;
  std::vector<const void*> open_;
};

}  // namespace

std::u16string pyStringify(const Value& value) {
  if (value.isText()) return value.asText();
  std::u16string out;
  ReprWriter(out).appendPlain(value);
  return out;
}

std::u16string pyStringifyStart(const Value& value, std::size_t units) {
  std::u16string out;
  ReprWriter(out, units).appendPlain(value);
  if (out.size() > units) out.resize(units);
  return out;
}

std::u16string _reprValue(const Value& value) {
  std::u16string out;
  ReprWriter(out).write(value);
  return out;
}

// ---- Equality -------------------------------------------------------------------------------

namespace {

// An int and a real compare by exact value (2**53 + 1 is not 2.0**53).
bool intEqualsReal(std::int64_t i, double d) noexcept {
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;  // NaN too
  if (std::trunc(d) != d) return false;
  return static_cast<std::int64_t>(d) == i;
}

bool scalarEqual(const Value& a, const Value& b) noexcept {
  switch (a.kind()) {
    case ValueKind::integer:
      if (b.isInt()) return a.asInt() == b.asInt();
      return b.isReal() && intEqualsReal(a.asInt(), b.asReal());
    case ValueKind::real:
      if (b.isReal()) return a.asReal() == b.asReal();
      return b.isInt() && intEqualsReal(b.asInt(), a.asReal());
    case ValueKind::boolean: return b.isBool() && a.asBool() == b.asBool();
    case ValueKind::text: return b.isText() && (a.identity() == b.identity() || a.asText() == b.asText());
    case ValueKind::nothing: return b.isNothing();
    default: return a.kind() == b.kind() && a.identity() == b.identity();
  }
}

// Compares containers item by item. A pair of containers already being compared further up
// is taken as equal: for two structures that contain themselves that is the only answer that
// terminates, and it is the right one (no position tells them apart).
class EqualityWalk {
 public:
  bool equal(const Value& a, const Value& b) {
    const bool aSeq = a.isList() || a.isTuple();
    if (aSeq || a.isDict()) {
      if (a.kind() != b.kind()) return false;
      // No shortcut for the very same container: item by item, so a list holding NaN is
      // unequal even to itself (NaN equals nothing).
      const std::pair<const void*, const void*> pair{a.identity(), b.identity()};
      if (std::find(open_.begin(), open_.end(), pair) != open_.end()) return true;
      if (open_.size() >= kMaxNesting) throw PyRuntimeError(std::u16string(messages::kTooDeepToCompare));
      open_.push_back(pair);
      const bool result = aSeq ? sequencesEqual(items(a), items(b)) : dictsEqual(a.asDict(), b.asDict());
      open_.pop_back();
      return result;
    }
    return scalarEqual(a, b);
  }

 private:
  static const ValueVector& items(const Value& v) {
    return v.isList() ? v.asList().items : v.asTuple().items;
  }

  bool sequencesEqual(const ValueVector& a, const ValueVector& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      spendWork(1);
      if (!equal(a[i], b[i])) return false;
    }
    return true;
  }

  bool dictsEqual(const PyDict& a, const PyDict& b) {
    if (a.size() != b.size()) return false;
    for (const auto& entry : a.entries()) {
      spendWork(1);
      const Value* other = b.find(entry.key);
      if (other == nullptr || !equal(entry.value, *other)) return false;
    }
    return true;
  }

  std::vector<std::pair<const void*, const void*>> open_;
};

}  // namespace

bool _valuesEqual(const Value& a, const Value& b) {
  if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
  if (!(a.isList() || a.isTuple() || a.isDict())) return scalarEqual(a, b);
  EqualityWalk walk;
  return walk.equal(a, b);
}

bool _keysEqual(const Value& a, const Value& b) {
  if (a.isList() || a.isDict() || b.isList() || b.isDict()) {
    return a.kind() == b.kind() && a.identity() == b.identity();
  }
  return _valuesEqual(a, b);
}

// ---- Hashing --------------------------------------------------------------------------------

namespace {

std::uint64_t mix(std::uint64_t x) noexcept {
  // splitmix64 finaliser: deterministic, well spread.
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}

std::uint64_t combine(std::uint64_t seed, std::uint64_t h) noexcept {
  return mix(seed ^ (h + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2)));
}

std::uint64_t scalarHash(const Value& value) noexcept {
  switch (value.kind()) {
    case ValueKind::integer: return mix(static_cast<std::uint64_t>(value.asInt()));
    case ValueKind::real: {
      const double d = value.asReal();
      // A whole real in range hashes as the int of the same value (1.0 as 1, -0.0 as 0).
      if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && std::trunc(d) == d) {
        return mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(d)));
      }
      return mix(std::bit_cast<std::uint64_t>(d));
    }
    case ValueKind::boolean: return value.asBool() ? 0x5A17ULL : 0x5A16ULL;
    case ValueKind::text: return std::hash<std::u16string_view>{}(value.asText());
    case ValueKind::nothing: return 0;
    default: return mix(reinterpret_cast<std::uintptr_t>(value.identity()));
  }
}

// Folds item hashes of tuples and lists. Items beyond a budget are left out, which keeps
// hashing of huge, deep or self-containing structures bounded; equal values still hash
// equally because they are walked in the same order.
class HashWalk {
 public:
  // Whether a list or a dictionary went into the hash (whose contents may change later).
  bool foldedContainer = false;

  std::uint64_t hash(const Value& value, int depth) {
    if (value.isDict()) {
      foldedContainer = true;
      return mix(0xD1C7ULL + value.asDict().size());  // equal dicts: equal sizes
    }
    if (!(value.isList() || value.isTuple())) return scalarHash(value);
    if (value.isList()) foldedContainer = true;
    const auto& items = value.isList() ? value.asList().items : value.asTuple().items;
    std::uint64_t h = value.isList() ? 0x11575ULL : 0;
    h = combine(h, items.size());
    if (depth >= kMaxDepth) return h;
    for (std::size_t i = 0; i < items.size() && budget_ > 0; ++i) {
      --budget_;
      h = combine(h, hash(items[i], depth + 1));
    }
    return h;
  }

 private:
  static constexpr int kMaxDepth = 32;
  std::size_t budget_ = 4096;
};

}  // namespace

std::uint64_t _valueHash(const Value& value) {
  if (!(value.isList() || value.isTuple() || value.isDict())) return scalarHash(value);
  HashWalk walk;
  return walk.hash(value, 0);
}

std::uint64_t _keyHash(const Value& value) { return keyHashOf(value).hash; }

namespace {

KeyHash keyHashOf(const Value& key) {
  // Lists and dictionaries as keys go by identity, which never changes.
  if (!key.isTuple()) return {scalarHash(key), true};
  HashWalk walk;
  const std::uint64_t hash = walk.hash(key, 0);
  return {hash, !walk.foldedContainer};
}

}  // namespace

}  // namespace trevalin::mini_python
