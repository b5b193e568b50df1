// A small stand-in for the interpreter, for running compiled hole texts under the fuzzer.
//
// One scope of variables holding a value of every kind a hole can reach (numbers, texts,
// lists, tuples, dictionaries, a user function and a lambda), reporters that answer fixed
// values, and a budget of calls: every call of the function or the lambda costs one step,
// and a text that spends more than kMaxSteps, or nests calls deeper than kMaxDepth, ends
// with a PyRuntimeError as the interpreter's own limits would.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/engine/mini_python/compile_caches.h"
#include "app/engine/mini_python/eval_context.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/value.h"

namespace trevalin::fuzz {

class FuzzEvalContext : public mini_python::EvalContext {
 public:
  using Value = mini_python::Value;
  using ValueVector = mini_python::ValueVector;
  static constexpr int kMaxSteps = 2000;
  static constexpr int kMaxDepth = 40;

  mini_python::CompileCaches caches;

  FuzzEvalContext() {
    const std::pair<const char16_t*, const char*> setup[] = {
        {u"lista", "[3, 1, 4, 1, 5]"}, {u"texto", "'hola mundo'"}, {u"t", "(2, 7, 1)"},
        {u"d", "{'a': 1, 'b': 2}"},    {u"n", "12"},               {u"r", "2.5"},
        {u"vacia", "[]"},              {u"anidada", "[[1, 2], (3, 'x'), {'k': [4]}]"},
    };
    for (const auto& [name, text] : setup) variables_[name] = caches.eval(std::string_view(text), *this);
    auto doble = std::make_shared<mini_python::PyFunction>();
    doble->name = u"doble";
    doble->params = {u"x"};
    variables_[u"doble"] = Value::function(doble);
    auto suma = std::make_shared<mini_python::PyLambda>();
    suma->params = {u"a", u"b"};
    suma->body = u"a + b";
    variables_[u"suma"] = Value::lambda(suma);
    auto propia = std::make_shared<mini_python::PyLambda>();
    propia->params = {u"x"};
    propia->body = u"propia(x + 1)";  // calls itself without end: the budget must stop it
    variables_[u"propia"] = Value::lambda(propia);
  }

  const Value* findVariable(const std::u16string& name) override {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame)
      if (auto found = frame->find(name); found != frame->end()) return &found->second;
    const auto found = variables_.find(name);
    return found == variables_.end() ? nullptr : &found->second;
  }

  void assign(const std::u16string& name, const Value& value) override {
    (frames_.empty() ? variables_ : frames_.back())[name] = value;
  }

  Value _turtleReporter(const std::u16string& name, std::span<const Value>) override {
    if (name == u"mouse_x" || name == u"mouse_y") return Value::integer(3);
    if (name == u"random") return Value::real(0.25);
    return Value();
  }

  Value callFunction(const std::u16string& name, std::span<const Value> args, bool) override {
    return invokeValue(lookup(name), args);
  }

  Value invokeValue(const Value& function, std::span<const Value> args) override {
    if (++steps_ > kMaxSteps) throw mini_python::PyRuntimeError(u"Límite de pasos alcanzado.");
    if (static_cast<int>(frames_.size()) >= kMaxDepth)
      throw mini_python::PyRuntimeError(u"RecursionError: demasiadas llamadas anidadas.");
    if (function.isFunction()) {
      if (args.size() != 1) throw mini_python::PyRuntimeError(u"TypeError: doble() recibe 1 argumento.");
      return mini_python::_arith(args[0], mini_python::ArithOp::multiply, Value::integer(2));
    }
    if (!function.isLambda()) throw mini_python::PyRuntimeError(u"TypeError: no se puede llamar.");
    const mini_python::PyLambda& lambda = function.asLambda();
    if (args.size() != lambda.params.size()) throw mini_python::PyRuntimeError(u"TypeError: argumentos.");
    Frame frame;
    for (std::size_t i = 0; i < args.size(); ++i) frame[lambda.params[i]] = args[i];
    frames_.push_back(std::move(frame));
    struct Pop {
      std::vector<Frame>& frames;
      ~Pop() { frames.pop_back(); }
    } pop{frames_};
    return caches.eval(std::u16string_view(lambda.body), *this);
  }

 private:
  using Frame = std::unordered_map<std::u16string, Value>;
  std::unordered_map<std::u16string, Value> variables_;
  std::vector<Frame> frames_;
  int steps_ = 0;
};

}  // namespace trevalin::fuzz
