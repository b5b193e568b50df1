#include "app/engine/mini_python/eval_nodes.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include <boost/container/small_vector.hpp>

#include "app/engine/mini_python/eval_context.h"
#include "app/engine/mini_python/long_work.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value_messages.h"

namespace trevalin::mini_python::nodes {
namespace {

// Arguments of built-ins and methods are gathered on the stack: most calls have few.
using ArgBuffer = boost::container::small_vector<Value, 4>;

// The arguments of a user call with at most N of them: each evaluated straight into its slot
// on the stack, destroyed however the call ends. Lighter than ArgBuffer on the hottest path.
template <std::size_t N>
class InlineArgs {
 public:
  InlineArgs() noexcept {}
  ~InlineArgs() {
    for (std::size_t i = size_; i > 0; --i) slots_[i - 1].~Value();
  }
  InlineArgs(const InlineArgs&) = delete;
  InlineArgs& operator=(const InlineArgs&) = delete;

  void add(const Evaluator& argument, EvalContext& context) {
    new (&slots_[size_]) Value(argument.eval(context));
    ++size_;
  }
  std::span<const Value> values() const noexcept { return {slots_, size_}; }

 private:
  union {
    Value slots_[N];
  };
  std::size_t size_ = 0;
};

// One level above the deepest child: 0 for a node without children; null children are
// absent optional parts. `otherDepth` is the depth of a child kept outside the list.
template <typename... Children>
int depthAbove(const Children&... children) {
  int deepest = -1;
  ((deepest = std::max(deepest, children ? children->depth() : -1)), ...);
  return deepest + 1;
}
int depthAbove(const std::vector<EvaluatorPtr>& items, int otherDepth = -1) {
  int deepest = otherDepth;
  for (const EvaluatorPtr& item : items) deepest = std::max(deepest, item->depth());
  return deepest + 1;
}

// Whether every child is read-only (Evaluator::readOnly); absent children are.
template <typename... Children>
bool allReadOnly(const Children&... children) {
  return ((!children || children->readOnly()) && ...);
}
bool allReadOnly(const std::vector<EvaluatorPtr>& items) {
  return std::all_of(items.begin(), items.end(),
                     [](const EvaluatorPtr& item) { return item->readOnly(); });
}

// --- leaves ---------------------------------------------------------------------------------

class Constant final : public Evaluator {
 public:
  // `depth`: that of the expression it stands for (a folded -5 counts as the minus it was).
  explicit Constant(Value value, int depth = 0)
      : Evaluator(depth, true), value_(std::move(value)), truth_(_truthy(value_)) {}
  Value eval(EvalContext&) const override { return value_; }
  bool truth(EvalContext&) const override { return truth_; }
  const Value& value() const noexcept { return value_; }

 private:
  Value value_;
  bool truth_;
};

[[noreturn, gnu::cold]] void failUnbound(const std::u16string& name) {
  throw PyRuntimeError(nameErrorMessage(name));
}

class Variable final : public Evaluator {
 public:
  Variable(std::u16string name, SymbolId symbol)
      : Evaluator(0, true), name_(std::move(name)), symbol_(symbol) {}
  Value eval(EvalContext& context) const override {
    const Value* value = context.findSymbol(symbol_);
    if (value == nullptr) [[unlikely]] return evalByName(context);
    return *value;
  }
  bool truth(EvalContext& context) const override {
    const Value* value = context.findSymbol(symbol_);
    if (value == nullptr) [[unlikely]] return _truthy(evalByName(context));
    return _truthy(*value);
  }

 private:
  [[gnu::noinline]] Value evalByName(EvalContext& context) const {
    const Value* value = context.findResolved(symbol_, name_);
    if (value == nullptr) failUnbound(name_);
    return *value;
  }

  std::u16string name_;
  SymbolId symbol_;

 public:
  SymbolId symbol() const noexcept { return symbol_; }
};

// The symbol of a variable node, kNoSymbol for any other node (no scope binds it).
SymbolId variableSymbol(const EvaluatorPtr& node) {
  const auto* variable = dynamic_cast<const Variable*>(node.get());
  return variable != nullptr ? variable->symbol() : kNoSymbol;
}

// Calls `use` with the value of the operand a node evaluates last: a variable's binding read
// where it lives (nothing runs between the read and its use), else the operand's value. An
// unbound name goes the node's way and fails there.
template <typename Use>
[[gnu::always_inline]] inline auto withLastOperand(EvalContext& context, const Evaluator& node,
                                                   SymbolId symbol, Use&& use) {
  if (symbol != kNoSymbol) {
    if (const Value* bound = context.findSymbol(symbol)) [[likely]] return use(*bound);
  }
  return use(node.eval(context));
}

// The symbol under which a left operand may be read where its variable holds it (not
// copied): only when evaluating the right one cannot rebind it or reach the program.
SymbolId leftInPlace(const EvaluatorPtr& left, const EvaluatorPtr& right) {
  return right->readOnly() ? variableSymbol(left) : kNoSymbol;
}

class MathConstant final : public Evaluator {
 public:
  MathConstant(std::u16string name, SymbolId symbol, double fallback)
      : Evaluator(0, true), name_(std::move(name)), symbol_(symbol), fallback_(fallback) {}
  Value eval(EvalContext& context) const override {
    if (const Value* value = context.findResolved(symbol_, name_)) return *value;
    return Value::real(fallback_);
  }

 private:
  std::u16string name_;
  SymbolId symbol_;
  double fallback_;
};

// --- displays -------------------------------------------------------------------------------

ValueVector evalAll(const std::vector<EvaluatorPtr>& items, EvalContext& context) {
  ValueVector values;
  values.reserve(items.size());
  for (const EvaluatorPtr& item : items) values.push_back(item->eval(context));
  return values;
}

class ListDisplay final : public Evaluator {
 public:
  explicit ListDisplay(std::vector<EvaluatorPtr> items)
      : Evaluator(depthAbove(items), allReadOnly(items)), items_(std::move(items)) {}
  Value eval(EvalContext& context) const override {
    return Value::list(evalAll(items_, context));
  }

 private:
  std::vector<EvaluatorPtr> items_;
};

class TupleDisplay final : public Evaluator {
 public:
  explicit TupleDisplay(std::vector<EvaluatorPtr> items)
      : Evaluator(depthAbove(items), allReadOnly(items)), items_(std::move(items)) {}
  Value eval(EvalContext& context) const override {
    return Value::tuple(evalAll(items_, context));
  }

 private:
  std::vector<EvaluatorPtr> items_;
};

class DictDisplay final : public Evaluator {
 public:
  DictDisplay(std::vector<EvaluatorPtr> keys, std::vector<EvaluatorPtr> values)
      : Evaluator(std::max(depthAbove(keys), depthAbove(values)),
                  allReadOnly(keys) && allReadOnly(values)),
        keys_(std::move(keys)),
        values_(std::move(values)) {}
  Value eval(EvalContext& context) const override {
    Value result = Value::dict();
    PyDict& dict = result.asDict();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      Value key = keys_[i]->eval(context);
      Value value = values_[i]->eval(context);
      registerBeforeHolding(result, key);
      registerBeforeHolding(result, value);
      dict.set(key, std::move(value));
    }
    return result;
  }

 private:
  std::vector<EvaluatorPtr> keys_;
  std::vector<EvaluatorPtr> values_;
};

class Comprehension final : public Evaluator {
 public:
  Comprehension(EvaluatorPtr element, std::u16string variable, SymbolId symbol,
                EvaluatorPtr iterable, EvaluatorPtr filter)
      : Evaluator(depthAbove(element, iterable, filter)),
        element_(std::move(element)),
        variable_(std::move(variable)),
        symbol_(symbol),
        iterable_(std::move(iterable)),
        filter_(std::move(filter)) {}

  Value eval(EvalContext& context) const override {
    const Value source = iterable_->eval(context);
    const std::shared_ptr<const ValueVector> items =
        _iterableItems(source, messages::kForPhrase);
    ValueVector result;
    // A list is walked in place and the element may call into the program, which can change
    // the list meanwhile: index afresh and re-read the size on every turn.
    for (std::size_t i = 0; i < items->size(); ++i) {
      spendWork(1);
      const Value item = (*items)[i];
      context.assignResolved(symbol_, variable_, item);
      if (filter_ && !filter_->truth(context)) continue;
      appendItem(result, element_->eval(context));
    }
    return Value::list(std::move(result));
  }

 private:
  EvaluatorPtr element_;
  std::u16string variable_;
  SymbolId symbol_;
  EvaluatorPtr iterable_;
  EvaluatorPtr filter_;
};

// --- logic ----------------------------------------------------------------------------------

class Ternary final : public Evaluator {
 public:
  Ternary(EvaluatorPtr value, EvaluatorPtr condition, EvaluatorPtr alternative)
      : Evaluator(depthAbove(value, condition, alternative),
                  allReadOnly(value, condition, alternative)),
        value_(std::move(value)),
        condition_(std::move(condition)),
        alternative_(std::move(alternative)) {}
  Value eval(EvalContext& context) const override {
    return condition_->truth(context) ? value_->eval(context) : alternative_->eval(context);
  }
  Value evalAsStatement(EvalContext& context) const override {
    return condition_->truth(context) ? value_->evalAsStatement(context)
                                      : alternative_->evalAsStatement(context);
  }
  bool truth(EvalContext& context) const override {
    return condition_->truth(context) ? value_->truth(context) : alternative_->truth(context);
  }

 private:
  EvaluatorPtr value_;
  EvaluatorPtr condition_;
  EvaluatorPtr alternative_;
};

class LogicalOr final : public Evaluator {
 public:
  LogicalOr(EvaluatorPtr left, EvaluatorPtr right)
      : Evaluator(depthAbove(left, right), allReadOnly(left, right)),
        left_(std::move(left)),
        right_(std::move(right)) {}
  Value eval(EvalContext& context) const override {
    Value left = left_->eval(context);
    if (_truthy(left)) return left;
    return right_->eval(context);
  }
  bool truth(EvalContext& context) const override {
    return left_->truth(context) || right_->truth(context);
  }

 private:
  EvaluatorPtr left_;
  EvaluatorPtr right_;
};

class LogicalAnd final : public Evaluator {
 public:
  LogicalAnd(EvaluatorPtr left, EvaluatorPtr right)
      : Evaluator(depthAbove(left, right), allReadOnly(left, right)),
        left_(std::move(left)),
        right_(std::move(right)) {}
  Value eval(EvalContext& context) const override {
    Value left = left_->eval(context);
    if (!_truthy(left)) return left;
    return right_->eval(context);
  }
  bool truth(EvalContext& context) const override {
    return left_->truth(context) && right_->truth(context);
  }

 private:
  EvaluatorPtr left_;
  EvaluatorPtr right_;
};

class LogicalNot final : public Evaluator {
 public:
  explicit LogicalNot(EvaluatorPtr operand)
      : Evaluator(depthAbove(operand), allReadOnly(operand)), operand_(std::move(operand)) {}
  Value eval(EvalContext& context) const override {
    return Value::boolean(!operand_->truth(context));
  }
  bool truth(EvalContext& context) const override { return !operand_->truth(context); }

 private:
  EvaluatorPtr operand_;
};

// --- operators ------------------------------------------------------------------------------

constexpr bool compareInts(CompareOp op, std::int64_t a, std::int64_t b) noexcept {
  switch (op) {
    case CompareOp::equal: return a == b;
    case CompareOp::notEqual: return a != b;
    case CompareOp::less: return a < b;
    case CompareOp::greater: return a > b;
    case CompareOp::lessEqual: return a <= b;
    case CompareOp::greaterEqual: return a >= b;
  }
  return false;
}

// One class per operator, so that two ints take a path of their own, without a switch.
template <CompareOp op>
class Comparison final : public Evaluator {
 public:
  Comparison(EvaluatorPtr left, EvaluatorPtr right)
      : Evaluator(depthAbove(left, right), allReadOnly(left, right)),
        left_(std::move(left)),
        right_(std::move(right)) {}
  Value eval(EvalContext& context) const override { return Value::boolean(truth(context)); }
  bool truth(EvalContext& context) const override {
    const Value left = left_->eval(context);
    return withLastOperand(context, *right_, rightSymbol_, [&](const Value& right) {
      if (left.isInt() && right.isInt()) [[likely]] {
        return compareInts(op, left.asInt(), right.asInt());
      }
      return _compare(left, op, right);
    });
  }

 private:
  EvaluatorPtr left_;
  EvaluatorPtr right_;
  SymbolId rightSymbol_ = variableSymbol(right_);
};

class Membership final : public Evaluator {
 public:
  Membership(EvaluatorPtr needle, EvaluatorPtr container, bool negated)
      : Evaluator(depthAbove(needle, container), allReadOnly(needle, container)),
        negated_(negated),
        needle_(std::move(needle)),
        container_(std::move(container)) {}
  Value eval(EvalContext& context) const override { return Value::boolean(truth(context)); }
  bool truth(EvalContext& context) const override {
    const Value needle = needle_->eval(context);
    return withLastOperand(context, *container_, containerSymbol_, [&](const Value& container) {
      return _contains(needle, container) != negated_;
    });
  }

 private:
  bool negated_;
  EvaluatorPtr needle_;
  EvaluatorPtr container_;
  SymbolId containerSymbol_ = variableSymbol(container_);
};

template <ArithOp op>
class Arithmetic final : public Evaluator {
 public:
  Arithmetic(EvaluatorPtr left, EvaluatorPtr right)
      : Evaluator(depthAbove(left, right), allReadOnly(left, right)),
        left_(std::move(left)),
        right_(std::move(right)) {}
  Value eval(EvalContext& context) const override {
    const Value left = left_->eval(context);
    return withLastOperand(context, *right_, rightSymbol_,
                           [&](const Value& right) { return _arithStep(left, op, right); });
  }

 private:
  EvaluatorPtr left_;
  EvaluatorPtr right_;
  SymbolId rightSymbol_ = variableSymbol(right_);
};

// `left op k` with k an int written in the text (n - 1, i < 10, x % 3): the constant is
// held here, not evaluated as a node of its own. `OnVariable`: the left operand is a
// variable, whose int is read where the variable holds it, without a call or a copy; any
// other value (or an unbound name) takes the general way, which evaluates it as a node.
template <ArithOp op, bool OnVariable>
class ArithmeticWithInt final : public Evaluator {
 public:
  ArithmeticWithInt(EvaluatorPtr left, std::int64_t right)
      : Evaluator(depthAbove(left), allReadOnly(left)),
        leftSymbol_(variableSymbol(left)),
        left_(std::move(left)),
        right_(right) {}
  Value eval(EvalContext& context) const override {
    if constexpr (OnVariable) {
      if (const Value* left = context.findSymbolInt(leftSymbol_)) [[likely]] {
        if (const auto result = _intArithFast(op, left->asInt(), right_)) {
          return Value::integer(*result);
        }
      }
      return evalNode(context);
    } else {
      return evalNode(context);
    }
  }

 private:
  [[gnu::noinline]] Value evalNode(EvalContext& context) const
    requires OnVariable
  {
    return evalWith(left_->eval(context));
  }
  [[gnu::always_inline]] Value evalNode(EvalContext& context) const
    requires(!OnVariable)
  {
    return evalWith(left_->eval(context));
  }
  [[gnu::always_inline]] Value evalWith(const Value& left) const {
    if (left.isInt()) [[likely]] {
      if (const auto result = _intArithFast(op, left.asInt(), right_)) {
        return Value::integer(*result);
      }
    }
    return _arith(left, op, Value::integer(right_));
  }

  SymbolId leftSymbol_;
  EvaluatorPtr left_;
  std::int64_t right_;
};

template <CompareOp op, bool OnVariable>
class ComparisonWithInt final : public Evaluator {
 public:
  ComparisonWithInt(EvaluatorPtr left, std::int64_t right)
      : Evaluator(depthAbove(left), allReadOnly(left)),
        leftSymbol_(variableSymbol(left)),
        left_(std::move(left)),
        right_(right) {}
  Value eval(EvalContext& context) const override { return Value::boolean(truth(context)); }
  bool truth(EvalContext& context) const override {
    if constexpr (OnVariable) {
      if (const Value* left = context.findSymbolInt(leftSymbol_)) [[likely]] {
        return compareInts(op, left->asInt(), right_);
      }
      return truthOfNode(context);
    } else {
      return truthOfNode(context);
    }
  }

 private:
  [[gnu::noinline]] bool truthOfNode(EvalContext& context) const
    requires OnVariable
  {
    return truthWith(left_->eval(context));
  }
  [[gnu::always_inline]] bool truthOfNode(EvalContext& context) const
    requires(!OnVariable)
  {
    return truthWith(left_->eval(context));
  }
  [[gnu::always_inline]] bool truthWith(const Value& left) const {
    if (left.isInt()) [[likely]] return compareInts(op, left.asInt(), right_);
    return _compare(left, op, Value::integer(right_));
  }

  SymbolId leftSymbol_;
  EvaluatorPtr left_;
  std::int64_t right_;
};

// The int a node always gives, when it is an int constant.
std::optional<std::int64_t> intConstantOf(const EvaluatorPtr& node) {
  const auto* constant = dynamic_cast<const Constant*>(node.get());
  if (constant == nullptr || !constant->value().isInt()) return std::nullopt;
  return constant->value().asInt();
}

// The node of `left op right`; the WithInt one when the right child is an int constant.
template <CompareOp op>
EvaluatorPtr comparisonOf(EvaluatorPtr& left, EvaluatorPtr& right) {
  if (const std::optional<std::int64_t> constant = intConstantOf(right)) {
    if (variableSymbol(left) != kNoSymbol) {
      return std::make_unique<ComparisonWithInt<op, true>>(std::move(left), *constant);
    }
    return std::make_unique<ComparisonWithInt<op, false>>(std::move(left), *constant);
  }
  return std::make_unique<Comparison<op>>(std::move(left), std::move(right));
}

template <ArithOp op>
EvaluatorPtr arithmeticOf(EvaluatorPtr& left, EvaluatorPtr& right) {
  if (const std::optional<std::int64_t> constant = intConstantOf(right)) {
    if (variableSymbol(left) != kNoSymbol) {
      return std::make_unique<ArithmeticWithInt<op, true>>(std::move(left), *constant);
    }
    return std::make_unique<ArithmeticWithInt<op, false>>(std::move(left), *constant);
  }
  return std::make_unique<Arithmetic<op>>(std::move(left), std::move(right));
}

EvaluatorPtr makeComparison(CompareOp op, EvaluatorPtr left, EvaluatorPtr right) {
  switch (op) {
    case CompareOp::equal: return comparisonOf<CompareOp::equal>(left, right);
    case CompareOp::notEqual: return comparisonOf<CompareOp::notEqual>(left, right);
    case CompareOp::less: return comparisonOf<CompareOp::less>(left, right);
    case CompareOp::greater: return comparisonOf<CompareOp::greater>(left, right);
    case CompareOp::lessEqual: return comparisonOf<CompareOp::lessEqual>(left, right);
    case CompareOp::greaterEqual: return comparisonOf<CompareOp::greaterEqual>(left, right);
  }
  return nullptr;
}

EvaluatorPtr makeArithmetic(ArithOp op, EvaluatorPtr left, EvaluatorPtr right) {
  switch (op) {
    case ArithOp::add: return arithmeticOf<ArithOp::add>(left, right);
    case ArithOp::subtract: return arithmeticOf<ArithOp::subtract>(left, right);
    case ArithOp::multiply: return arithmeticOf<ArithOp::multiply>(left, right);
    case ArithOp::divide: return arithmeticOf<ArithOp::divide>(left, right);
    case ArithOp::floorDivide: return arithmeticOf<ArithOp::floorDivide>(left, right);
    case ArithOp::modulo: return arithmeticOf<ArithOp::modulo>(left, right);
  }
  return nullptr;
}

class Negation final : public Evaluator {
 public:
  explicit Negation(EvaluatorPtr operand)
      : Evaluator(depthAbove(operand), allReadOnly(operand)), operand_(std::move(operand)) {}
  Value eval(EvalContext& context) const override { return _negate(operand_->eval(context)); }

 private:
  EvaluatorPtr operand_;
};

// Two operands evaluated left to right and handed to one operation of the value layer
// (`**`, indexing).
template <Value (*operation)(const Value&, const Value&)>
class BinaryOperation final : public Evaluator {
 public:
  BinaryOperation(EvaluatorPtr left, EvaluatorPtr right)
      : Evaluator(depthAbove(left, right), allReadOnly(left, right)),
        left_(std::move(left)),
        right_(std::move(right)) {}
  Value eval(EvalContext& context) const override {
    const Value left = left_->eval(context);
    const Value right = right_->eval(context);
    return operation(left, right);
  }

 private:
  EvaluatorPtr left_;
  EvaluatorPtr right_;
};

using Power = BinaryOperation<_powValue>;

// --- postfix --------------------------------------------------------------------------------

// object[position] where it is stored, for the cases that cannot fail: a list or tuple at an
// int inside it, a dictionary at a key it holds; null for everything else (which _index
// reads or refuses).
[[gnu::always_inline]] inline const Value* itemInPlace(const Value& object,
                                                       const Value& position) {
  if (position.isInt() && (object.isList() || object.isTuple())) [[likely]] {
    const ValueVector& items =
        object.isList() ? object.asList().items : object.asTuple().items;
    const auto at = static_cast<std::uint64_t>(position.asInt());
    return at < items.size() ? &items[at] : nullptr;
  }
  if (object.isDict()) return object.asDict().find(position);
  return nullptr;
}

// container[position]: what itemInPlace finds goes straight to its value; everything else
// (negative positions, errors, texts, keys a dictionary lacks) is _index's.
class Index final : public Evaluator {
 public:
  Index(EvaluatorPtr object, EvaluatorPtr position)
      : Evaluator(depthAbove(object, position), allReadOnly(object, position)),
        object_(std::move(object)),
        position_(std::move(position)) {}
  Value eval(EvalContext& context) const override {
    if (objectSymbol_ != kNoSymbol) {
      // variable[position] with a position that cannot rebind the variable: the container
      // is read where the variable holds it, not copied.
      if (const Value* object = context.findSymbol(objectSymbol_)) [[likely]] {
        return atPosition(context, *object);
      }
    }
    const Value object = object_->eval(context);
    return atPosition(context, object);
  }


 private:
  Value atPosition(EvalContext& context, const Value& object) const {
    return withLastOperand(context, *position_, positionSymbol_,
                           [&](const Value& position) { return at(object, position); });
  }
  static Value at(const Value& object, const Value& position) {
    if (const Value* item = itemInPlace(object, position)) [[likely]] return *item;
    return _index(object, position);
  }

  EvaluatorPtr object_;
  EvaluatorPtr position_;
  SymbolId objectSymbol_ = leftInPlace(object_, position_);
  SymbolId positionSymbol_ = variableSymbol(position_);
};

// variable[variable]: a list at an int inside it, or a dictionary at a key it holds, read
// where both variables are bound, with nothing to save or restore around it; everything else
// (unbound names, other positions, other containers, failures) is the Index it wraps.
class VariableIndex final : public Evaluator {
 public:
  VariableIndex(std::unique_ptr<const Index> general, SymbolId object, SymbolId position)
      : Evaluator(general->depth(), general->readOnly()),
        general_(std::move(general)),
        objectSymbol_(object),
        positionSymbol_(position) {}
  Value eval(EvalContext& context) const override {
    const Value* object = context.findSymbol(objectSymbol_);
    const Value* position = context.findSymbol(positionSymbol_);
    if (object != nullptr && position != nullptr) [[likely]] {
      if (const Value* item = itemInPlace(*object, *position)) [[likely]] return *item;
    }
    return general_->eval(context);
  }

 private:
  std::unique_ptr<const Index> general_;
  SymbolId objectSymbol_;
  SymbolId positionSymbol_;
};

// A slice bound: absent stays absent, an int is itself, anything else is refused.
std::optional<std::int64_t> _asOptionalInt(const std::optional<Value>& bound) {
  if (!bound) return std::nullopt;
  if (bound->isInt()) return bound->asInt();
  throw PyRuntimeError(formatMessage(messages::kSliceBoundsNotNumbers, {_typeName(*bound)}));
}

class Slice final : public Evaluator {
 public:
  Slice(EvaluatorPtr object, EvaluatorPtr start, EvaluatorPtr end)
      : Evaluator(depthAbove(object, start, end), allReadOnly(object, start, end)),
        object_(std::move(object)),
        start_(std::move(start)),
        end_(std::move(end)) {}
  Value eval(EvalContext& context) const override {
    const Value object = object_->eval(context);
    std::optional<Value> start;
    std::optional<Value> end;
    if (start_) start = start_->eval(context);
    if (end_) end = end_->eval(context);
    const std::optional<std::int64_t> from = _asOptionalInt(start);
    const std::optional<std::int64_t> to = _asOptionalInt(end);
    return _slice(object, from, to);
  }

 private:
  EvaluatorPtr object_;
  EvaluatorPtr start_;
  EvaluatorPtr end_;
};

class MethodCall final : public Evaluator {
 public:
  MethodCall(EvaluatorPtr receiver, std::u16string name, std::vector<EvaluatorPtr> args)
      : Evaluator(depthAbove(args, receiver->depth())),
        inPlaceSymbol_(allReadOnly(args) ? variableSymbol(receiver) : kNoSymbol),
        receiver_(std::move(receiver)),
        name_(std::move(name)),
        args_(std::move(args)) {}
  Value eval(EvalContext& context) const override {
    if (args_.size() <= kInlineArgs) [[likely]] {
      // A variable whose binding no argument can touch is called where it lives; unbound, it
      // goes the general way and fails there, before any argument runs.
      if (const Value* bound = context.findSymbol(inPlaceSymbol_)) [[likely]] {
        return callWithInlineArgs(*bound, context);
      }
      const Value receiver = receiver_->eval(context);
      return callWithInlineArgs(receiver, context);
    }
    const Value receiver = receiver_->eval(context);
    ArgBuffer args;
    for (const EvaluatorPtr& arg : args_) args.push_back(arg->eval(context));
    return context.callMethod(receiver, name_, std::span<const Value>(args.data(), args.size()));
  }

 private:
  static constexpr std::size_t kInlineArgs = 4;

  Value callWithInlineArgs(const Value& receiver, EvalContext& context) const {
    InlineArgs<kInlineArgs> args;
    for (const EvaluatorPtr& arg : args_) args.add(*arg, context);
    return context.callMethod(receiver, name_, args.values());
  }

  // The receiver's symbol when it is a variable and every argument is read-only, else
  // kNoSymbol (which no scope binds).
  SymbolId inPlaceSymbol_;
  EvaluatorPtr receiver_;
  std::u16string name_;
  std::vector<EvaluatorPtr> args_;
};

// --- calls ----------------------------------------------------------------------------------

// map, filter and count call the program's function back; no other built-in does.
bool callsBack(const BuiltinFunction& function) {
  return function.name == u"map" || function.name == u"filter" || function.name == u"count";
}

class BuiltinCall final : public Evaluator {
 public:
  BuiltinCall(const BuiltinFunction& function, std::vector<EvaluatorPtr> args)
      : Evaluator(depthAbove(args), !callsBack(function) && allReadOnly(args)),
        function_(function),
        args_(std::move(args)) {}
  Value eval(EvalContext& context) const override {
    if (args_.size() <= kInlineArgs) [[likely]] {
      InlineArgs<kInlineArgs> args;
      for (std::size_t i = 0; i < args_.size(); ++i) {
        args.add(*args_[i], context);
        if (function_.checkArgument) function_.checkArgument(i, args.values().back());
      }
      return function_.call(context, args.values());
    }
    ArgBuffer args;
    evalArguments(context, args);
    return function_.call(context, std::span<const Value>(args.data(), args.size()));
  }

  static constexpr std::size_t kInlineArgs = 4;

  const BuiltinFunction& function() const noexcept { return function_; }
  // The arguments in order, each checked as soon as it is evaluated.
  void evalArguments(EvalContext& context, ArgBuffer& args) const {
    for (std::size_t i = 0; i < args_.size(); ++i) {
      args.push_back(args_[i]->eval(context));
      if (function_.checkArgument) function_.checkArgument(i, args.back());
    }
  }

 private:
  const BuiltinFunction& function_;
  std::vector<EvaluatorPtr> args_;
};

// [element for variable in range(...) if filter]: the same as Comprehension over the list
// range(...) would build (the same checks and refusals, the same items in order), walking
// the numbers instead of building the list. No one else could see that list, so nothing
// tells the two apart but the time and memory saved.
class RangeComprehension final : public Evaluator {
 public:
  RangeComprehension(EvaluatorPtr element, std::u16string variable, SymbolId symbol,
                     std::unique_ptr<const BuiltinCall> range, EvaluatorPtr filter)
      : Evaluator(depthAbove(element, range, filter)),
        element_(std::move(element)),
        variable_(std::move(variable)),
        symbol_(symbol),
        range_(std::move(range)),
        filter_(std::move(filter)) {}

  Value eval(EvalContext& context) const override {
    ArgBuffer args;
    range_->evalArguments(context, args);
    const std::span<const Value> values(args.data(), args.size());
    const RangeSpec range = _rangeSpec(values);
    // Too many numbers: range(...) itself refuses, with its own message.
    if (range.count > kMaxRangeItems) _range(values);
    ValueVector result;
    if (!filter_) reserveItems(result, range.count);
    for (std::uint64_t position = 0; position < range.count; ++position) {
      spendWork(1);
      context.assignResolved(symbol_, variable_, Value::integer(range.at(position)));
      if (filter_ && !filter_->truth(context)) continue;
      appendItem(result, element_->eval(context));
    }
    return Value::list(std::move(result));
  }

 private:
  EvaluatorPtr element_;
  std::u16string variable_;
  SymbolId symbol_;
  std::unique_ptr<const BuiltinCall> range_;
  EvaluatorPtr filter_;
};

class UserCall final : public Evaluator {
 public:
  UserCall(std::u16string name, SymbolId symbol, bool mayBeReporter,
           std::vector<EvaluatorPtr> args)
      : Evaluator(depthAbove(args)),
        name_(std::move(name)),
        symbol_(symbol),
        mayBeReporter_(mayBeReporter),
        args_(std::move(args)) {}
  Value eval(EvalContext& context) const override { return call(context, false); }
  Value evalAsStatement(EvalContext& context) const override { return call(context, true); }

 private:
  static constexpr std::size_t kInlineArgs = 4;

  [[gnu::always_inline]] Value call(EvalContext& context, bool resultMayBeDiscarded) const {
    if (args_.size() <= kInlineArgs) [[likely]] {
      InlineArgs<kInlineArgs> args;
      for (const EvaluatorPtr& arg : args_) args.add(*arg, context);
      return callWith(context, args.values(), resultMayBeDiscarded);
    }
    ArgBuffer args;
    for (const EvaluatorPtr& arg : args_) args.push_back(arg->eval(context));
    return callWith(context, std::span<const Value>(args.data(), args.size()),
                    resultMayBeDiscarded);
  }

  Value callWith(EvalContext& context, std::span<const Value> values,
                 bool resultMayBeDiscarded) const {
    if (mayBeReporter_) {
      Value reported = context._turtleReporter(name_, values);
      if (!reported.isNothing()) return reported;
    }
    return context.callResolved(symbol_, name_, values, resultMayBeDiscarded);
  }

  std::u16string name_;
  SymbolId symbol_;
  bool mayBeReporter_;
  std::vector<EvaluatorPtr> args_;
};

// The same for a call of a name no reporter has, with N arguments (1 to 4): the arguments
// are evaluated, in order, straight into an array of their own, and go to the interpreter.
template <std::size_t N>
class UserCallOf final : public Evaluator {
 public:
  UserCallOf(std::u16string name, SymbolId symbol, std::vector<EvaluatorPtr> args)
      : Evaluator(depthAbove(args)), name_(std::move(name)), symbol_(symbol) {
    for (std::size_t i = 0; i < N; ++i) args_[i] = std::move(args[i]);
  }
  Value eval(EvalContext& context) const override {
    return call(context, false, std::make_index_sequence<N>());
  }
  Value evalAsStatement(EvalContext& context) const override {
    return call(context, true, std::make_index_sequence<N>());
  }

 private:
  template <std::size_t... I>
  [[gnu::always_inline]] Value call(EvalContext& context, bool resultMayBeDiscarded,
                                    std::index_sequence<I...>) const {
    // A braced list is evaluated left to right.
    const Value values[N] = {args_[I]->eval(context)...};
    return context.callResolved(symbol_, name_, std::span<const Value>(values, N),
                                resultMayBeDiscarded);
  }

  std::u16string name_;
  SymbolId symbol_;
  EvaluatorPtr args_[N];
};

}  // namespace

EvaluatorPtr constantInt(std::int64_t value) {
  return std::make_unique<Constant>(Value::integer(value));
}
EvaluatorPtr constantReal(double value) { return std::make_unique<Constant>(Value::real(value)); }
EvaluatorPtr constantText(std::u16string value) {
  return std::make_unique<Constant>(Value::text(std::move(value)));
}
EvaluatorPtr constantBool(bool value) {
  return std::make_unique<Constant>(Value::boolean(value));
}

EvaluatorPtr variable(std::u16string name, SymbolId symbol) {
  return std::make_unique<Variable>(std::move(name), symbol);
}
EvaluatorPtr mathConstant(std::u16string name, SymbolId symbol, double fallback) {
  return std::make_unique<MathConstant>(std::move(name), symbol, fallback);
}

EvaluatorPtr listDisplay(std::vector<EvaluatorPtr> items) {
  return std::make_unique<ListDisplay>(std::move(items));
}
EvaluatorPtr tupleDisplay(std::vector<EvaluatorPtr> items) {
  return std::make_unique<TupleDisplay>(std::move(items));
}
EvaluatorPtr dictDisplay(std::vector<EvaluatorPtr> keys, std::vector<EvaluatorPtr> values) {
  return std::make_unique<DictDisplay>(std::move(keys), std::move(values));
}
EvaluatorPtr comprehension(EvaluatorPtr element, std::u16string variable, SymbolId symbol,
                           EvaluatorPtr iterable, EvaluatorPtr filter) {
  if (const auto* call = dynamic_cast<const BuiltinCall*>(iterable.get());
      call != nullptr && call->function().name == u"range") {
    std::unique_ptr<const BuiltinCall> range(call);
    iterable.release();
    return std::make_unique<RangeComprehension>(std::move(element), std::move(variable), symbol,
                                                std::move(range), std::move(filter));
  }
  return std::make_unique<Comprehension>(std::move(element), std::move(variable), symbol,
                                         std::move(iterable), std::move(filter));
}

EvaluatorPtr ternary(EvaluatorPtr value, EvaluatorPtr condition, EvaluatorPtr alternative) {
  return std::make_unique<Ternary>(std::move(value), std::move(condition),
                                   std::move(alternative));
}
EvaluatorPtr logicalOr(EvaluatorPtr left, EvaluatorPtr right) {
  return std::make_unique<LogicalOr>(std::move(left), std::move(right));
}
EvaluatorPtr logicalAnd(EvaluatorPtr left, EvaluatorPtr right) {
  return std::make_unique<LogicalAnd>(std::move(left), std::move(right));
}
EvaluatorPtr logicalNot(EvaluatorPtr operand) {
  return std::make_unique<LogicalNot>(std::move(operand));
}

EvaluatorPtr comparison(std::u16string_view op, EvaluatorPtr left, EvaluatorPtr right) {
  return makeComparison(*compareOpFromText(op), std::move(left), std::move(right));
}
EvaluatorPtr membership(EvaluatorPtr needle, EvaluatorPtr container, bool negated) {
  return std::make_unique<Membership>(std::move(needle), std::move(container), negated);
}
EvaluatorPtr addSub(std::u16string_view op, EvaluatorPtr left, EvaluatorPtr right) {
  return makeArithmetic(*arithOpFromText(op), std::move(left), std::move(right));
}
EvaluatorPtr mulDivMod(std::u16string_view op, EvaluatorPtr left, EvaluatorPtr right) {
  return makeArithmetic(*arithOpFromText(op), std::move(left), std::move(right));
}
EvaluatorPtr negate(EvaluatorPtr operand) {
  // Minus before a number written in the text (-20, -0.5): the number it makes, once. Negating
  // a number never fails, and a constant is read-only like the negation it replaces.
  if (const auto* constant = dynamic_cast<const Constant*>(operand.get());
      constant != nullptr && constant->value().isNumber()) {
    return std::make_unique<Constant>(_negate(constant->value()), operand->depth() + 1);
  }
  return std::make_unique<Negation>(std::move(operand));
}
EvaluatorPtr power(EvaluatorPtr base, EvaluatorPtr exponent) {
  return std::make_unique<Power>(std::move(base), std::move(exponent));
}

EvaluatorPtr index(EvaluatorPtr object, EvaluatorPtr position) {
  const SymbolId objectSymbol = variableSymbol(object);
  const SymbolId positionSymbol = variableSymbol(position);
  auto general = std::make_unique<const Index>(std::move(object), std::move(position));
  if (objectSymbol == kNoSymbol || positionSymbol == kNoSymbol) return general;
  return std::make_unique<VariableIndex>(std::move(general), objectSymbol, positionSymbol);
}
EvaluatorPtr slice(EvaluatorPtr object, EvaluatorPtr start, EvaluatorPtr end) {
  return std::make_unique<Slice>(std::move(object), std::move(start), std::move(end));
}
EvaluatorPtr methodCall(EvaluatorPtr receiver, std::u16string name,
                        std::vector<EvaluatorPtr> args) {
  return std::make_unique<MethodCall>(std::move(receiver), std::move(name), std::move(args));
}

EvaluatorPtr builtinCall(const BuiltinFunction& function, std::vector<EvaluatorPtr> args) {
  return std::make_unique<BuiltinCall>(function, std::move(args));
}
EvaluatorPtr userCall(std::u16string name, SymbolId symbol, bool mayBeReporter,
                      std::vector<EvaluatorPtr> args) {
  if (!mayBeReporter) {
    switch (args.size()) {
      case 1: return std::make_unique<UserCallOf<1>>(std::move(name), symbol, std::move(args));
      case 2: return std::make_unique<UserCallOf<2>>(std::move(name), symbol, std::move(args));
      case 3: return std::make_unique<UserCallOf<3>>(std::move(name), symbol, std::move(args));
      case 4: return std::make_unique<UserCallOf<4>>(std::move(name), symbol, std::move(args));
      default: break;
    }
  }
  return std::make_unique<UserCall>(std::move(name), symbol, mayBeReporter, std::move(args));
}

}  // namespace trevalin::mini_python::nodes
