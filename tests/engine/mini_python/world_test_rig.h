// A small stand-in interpreter around WorldBindings: one scope of variables, statements given
// as (template, holes), and a host that logs notifications, waits and notes in order, so a
// test reads as the program it runs and the events it caused.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/engine/mini_python/compile_caches.h"
#include "app/engine/mini_python/eval_context.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_bindings.h"
#include "app/engine/mini_python/world_hooks.h"

namespace trevalin::mini_python::testing {

// One statement: its template and the rendered texts of its holes; children for a container.
struct Stmt {
  Stmt(std::string t, std::vector<std::string> h = {}, std::vector<Stmt> b = {})
      : templateText(std::move(t)), holes(std::move(h)), body(std::move(b)) {}
  std::string templateText;
  std::vector<std::string> holes;
  std::vector<Stmt> body;
};

class WorldRig : public EvalContext, public WorldHost {
 public:
  explicit WorldRig(WorldSettings settings = {}, RunWorldPtr shared = std::make_shared<RunWorld>())
      : world(std::move(shared)), bindings(world, settings, *this) {
    bindings.startRun();
  }
  ~WorldRig() override {
    variables.clear();
    world->clearRun();
  }

  // Runs the statements in order; "" when all ran, else the message of the first failure.
  std::string run(const std::vector<Stmt>& statements) {
    try {
      for (const Stmt& s : statements) exec(s);
    } catch (const PyRuntimeError& error) {
      return utf16ToUtf8(error.message());
    }
    return "";
  }

  // The print text of an expression, or the message it fails with.
  std::string eval(std::string_view text) {
    try {
      return utf16ToUtf8(pyStringify(caches.eval(text, *this)));
    } catch (const PyRuntimeError& error) {
      return utf16ToUtf8(error.message());
    }
  }
  Value value(std::string_view text) { return caches.eval(text, *this); }

  TurtleState& turtle(std::size_t i = 0) { return *world->turtles.at(i); }

  // Events in order: "turtle", "data", "wait 1000", "note 440 0.5".
  std::vector<std::string> events;
  int count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event;
    return n;
  }

  std::unordered_map<std::u16string, Value> variables;
  CompileCaches caches;

  RunWorldPtr world;
  WorldBindings bindings;

  // ---- WorldHost ----
  void _fireTurtleChanged() override { events.push_back("turtle"); }
  void _fireDataChanged() override { events.push_back("data"); }
  void waitFor(std::chrono::microseconds duration) override {
    events.push_back("wait " + std::to_string(duration.count()));
  }
  void playNote(double hz, double seconds) override {
    char text[64];
    std::snprintf(text, sizeof text, "note %.2f %g", hz, seconds);
    events.push_back(text);
  }

  // ---- EvalContext ----
  const Value* findVariable(const std::u16string& name) override {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
  }
  void assign(const std::u16string& name, const Value& v) override { variables[name] = v; }
  Value _turtleReporter(const std::u16string& name, std::span<const Value> args) override {
    return bindings._turtleReporter(name, args);
  }
  Value callFunction(const std::u16string& name, std::span<const Value>, bool) override {
    throw PyRuntimeError(u"(sin funciones: " + name + u")");
  }
  Value invokeValue(const Value&, std::span<const Value>) override {
    throw PyRuntimeError(u"(sin funciones)");
  }

 private:
  class Running : public WorldStatement {
   public:
    Running(WorldRig& rig, const Stmt& s) : rig_(rig), s_(s) {}
    std::u16string holeText(std::size_t k) override { return utf8ToUtf16(s_.holes.at(k)); }
    Value evalHole(std::size_t k) override { return rig_.caches.eval(s_.holes.at(k), rig_); }
    Value lookupHole(std::size_t k) override { return rig_.lookup(holeText(k)); }
    void assignHole(std::size_t k, const Value& v) override { rig_.assign(holeText(k), v); }
    bool runBody() override {
      for (const Stmt& child : s_.body) rig_.exec(child);
      return true;
    }
    void runListMethod(std::u16string_view method, std::size_t valueHole) override {
      rig_.events.push_back("list " + utf16ToUtf8(method) + " " + std::to_string(valueHole));
    }

   private:
    WorldRig& rig_;
    const Stmt& s_;
  };

  void exec(const Stmt& s) {
    const WorldStatementRow* row = findWorldStatement(s.templateText);
    if (!row) throw PyRuntimeError(u"(no es de este grupo: " + utf8ToUtf16(s.templateText) + u")");
    Running running(*this, s);
    row->run(bindings, running);
  }
};

}  // namespace trevalin::mini_python::testing
