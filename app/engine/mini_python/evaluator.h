// A compiled expression: a tree of evaluator nodes, built once per hole text and run as often
// as the program reaches the hole.
//
// Nodes are immutable and hold no pointer to the interpreter: the running interpreter is the
// EvalContext passed to eval(), so a cached tree never keeps a run alive and never forms an
// ownership cycle with it. Every node evaluates its children one after another, left to
// right; any of them may suspend the run (a user call ticks), which is why the order matters.
#pragma once

#include <memory>

#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python {

class EvalContext;

class Evaluator {
 public:
  virtual ~Evaluator() = default;
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  virtual Value eval(EvalContext& context) const = 0;

  // Evaluates the whole expression of an expression statement, whose value is dropped: a
  // user call that is the whole expression may then end without return (it returns nothing).
  // Any call nested inside still has to return a value.
  virtual Value evalAsStatement(EvalContext& context) const { return eval(context); }

  // The truth of the value (`_truthy`), for conditions: the same evaluation as eval(), but
  // comparisons, membership and not give their answer without making a bool value first.
  virtual bool truth(EvalContext& context) const { return _truthy(eval(context)); }

  // Levels of nodes below this one (0 for a leaf); the parser bounds it so neither evaluation
  // nor destruction can recurse without limit.
  int depth() const noexcept { return depth_; }

  // Evaluating this node never assigns a variable and never runs the program's code (no
  // user call, no comprehension, no callback of a built-in): the bindings that held before
  // still hold after, so a caller may read a variable in place around it instead of
  // copying its value first. It may still fail.
  bool readOnly() const noexcept { return readOnly_; }

 protected:
  explicit Evaluator(int depth, bool readOnly = false) noexcept
      : depth_(depth), readOnly_(readOnly) {}

 private:
  int depth_;
  bool readOnly_;
};

using EvaluatorPtr = std::unique_ptr<const Evaluator>;

}  // namespace trevalin::mini_python
