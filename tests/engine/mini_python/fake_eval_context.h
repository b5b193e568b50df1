// A small stand-in for the interpreter, for driving compiled expressions in tests.
//
// One scope of variables; user functions are C++ lambdas registered by name (and a variable
// of that name holding a PyFunction, so map(f, ...) finds them); reporters likewise. Every
// user call and reporter call is logged as "name(args)" so tests can see what ran, and in
// which order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/engine/mini_python/compile_caches.h"
#include "app/engine/mini_python/eval_context.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/value.h"

namespace trevalin::mini_python::testing {

class FakeEvalContext : public EvalContext {
 public:
  using Function = std::function<Value(std::span<const Value>)>;

  std::unordered_map<std::u16string, Value> variables;
  std::map<std::u16string, Function> reporters;
  std::vector<std::u16string> log;
  // Whether each user call was allowed to end without a value, in call order.
  std::vector<bool> discardFlags;
  CompileCaches caches;

  void defineFunction(const std::u16string& name, Function body) {
    functions_[name] = std::move(body);
    auto function = std::make_shared<PyFunction>();
    function->name = name;
    variables[name] = Value::function(std::move(function));
  }

  // A function that logs its call and returns its first argument (or 0).
  void defineEcho(const std::u16string& name) {
    defineFunction(name, [](std::span<const Value> args) {
      return args.empty() ? Value::integer(0) : args[0];
    });
  }

  // The print text of the hole's value, or the message of the error it raises.
  std::u16string show(std::string_view holeText) {
    try {
      return pyStringify(caches.eval(holeText, *this));
    } catch (const PyRuntimeError& error) {
      return error.message();
    }
  }

  std::u16string logText() const {
    std::u16string out;
    for (const std::u16string& entry : log) out += (out.empty() ? u"" : u" ") + entry;
    return out;
  }

  const Value* findVariable(const std::u16string& name) override {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
  }

  void assign(const std::u16string& name, const Value& value) override {
    variables[name] = value;
  }

  Value _turtleReporter(const std::u16string& name, std::span<const Value> args) override {
    const auto found = reporters.find(name);
    if (found == reporters.end()) return Value();
    log.push_back(u"reporter:" + describeCall(name, args));
    return found->second(args);
  }

  Value callFunction(const std::u16string& name, std::span<const Value> args,
                     bool resultMayBeDiscarded) override {
    const Value function = lookup(name);
    discardFlags.push_back(resultMayBeDiscarded);
    return invokeValue(function, args);
  }

  Value invokeValue(const Value& function, std::span<const Value> args) override {
    if (!function.isFunction()) {
      throw PyRuntimeError(u"TypeError: " + std::u16string(_typeName(function)) +
                           u" no se puede llamar.");
    }
    const std::u16string& name = function.asFunction().name;
    log.push_back(describeCall(name, args));
    return functions_.at(name)(args);
  }

 private:
  static std::u16string describeCall(const std::u16string& name, std::span<const Value> args) {
    std::u16string out = name + u"(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      out += (i ? u", " : u"") + _reprValue(args[i]);
    }
    return out + u")";
  }

  std::map<std::u16string, Function> functions_;
};

}  // namespace trevalin::mini_python::testing
