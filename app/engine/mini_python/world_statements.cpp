/*
 * Connects the world statement rows to the interpreter. dispatchRows builds one StatementRow per
 * world row, each pointing at runWorldRow, in the same order as worldStatementRows(). When the
 * interpreter runs one, runWorldRow finds the row's index from its address and calls the matching
 * world function. It hands that function a SiteStatement, which passes hole access, body runs and
 * list methods through to MiniPython. RunWorldHost passes change events, waits and notes back to
 * the same run, and worldSettingsOf copies the run's option limits into the world's settings.
 */
#include "app/engine/mini_python/world_statements.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "app/engine/mini_python/builtins.h"
#include "app/engine/mini_python/operators.h"
#include "app/engine/mini_python/py_runtime_error.h"
#include "app/engine/mini_python/run_messages.h"
#include "app/engine/mini_python/text.h"
#include "app/engine/mini_python/world_messages.h"

namespace trevalin::mini_python {

namespace {

// One world statement as the bindings see it: holes, variables and the body come from the
// interpreter running it.
class SiteStatement final : public WorldStatement {
 public:
  SiteStatement(MiniPython& run, StatementSite& site) : run_(run), site_(site) {}

  // Starts as next; only runBody changes it.
  Flow flow() const noexcept { return flow_; }

  std::u16string holeText(std::size_t k) override { return run_.holeName(site_.statement, k); }
  Value evalHole(std::size_t k) override { return run_.evalHole(site_.statement, k); }
  Value lookupHole(std::size_t k) override {
    return run_.lookupSymbol(run_.holeSymbol(site_.statement, k));
  }
  void assignHole(std::size_t k, const Value& value) override {
    run_.assignSymbol(run_.holeSymbol(site_.statement, k), value);
  }
  // An empty body leaves the flow at next, so it counts as finishing normally.
  bool runBody() override {
    const BlockListPtr body = site_.statement.block->children;
    if (body) flow_ = run_._execList(*body);
    return flow_ == Flow::next;
  }
  void runListMethod(std::u16string_view method, std::size_t valueHole) override {
    // The general templates pass only the four list names; any name other than the first three is
    // treated as reverse.
    const ListStatement kind = method == u"append"   ? ListStatement::append
                               : method == u"remove" ? ListStatement::remove
                               : method == u"sort"   ? ListStatement::sort
                                                     : ListStatement::reverse;
    runListStatement(run_, site_.statement, kind, valueHole);
  }

 private:
  MiniPython& run_;
  StatementSite& site_;
  Flow flow_ = Flow::next;
};

// The family's rows as the dispatch holds them: the same templates, in the same order, all
// run by runWorldRow.
const std::vector<StatementRow>& dispatchRows();

// Every world row: the row's place among dispatchRows() is its place among
// worldStatementRows(), which gives the function that runs it.
Flow runWorldRow(MiniPython& run, StatementSite& site) {
  // A world row run without bindings is an internal error, not a Python error.
  WorldBindings* bindings = run.worldBindings();
  if (bindings == nullptr) throw std::logic_error(messages::kRunWithoutWorld);
  // The row pointer points into the dispatchRows vector, so its offset is its index: a row at
  // data()+3 runs worldStatementRows()[3].
  const auto at = static_cast<std::size_t>(site.statement.row - dispatchRows().data());
  SiteStatement statement(run, site);
  worldStatementRows()[at].run(*bindings, statement);
  return statement.flow();
}

const std::vector<StatementRow>& dispatchRows() {
  // Built once, on first use, from worldStatementRows() in order.
  static const std::vector<StatementRow> rows = [] {
    std::vector<StatementRow> made;
    for (const WorldStatementRow& row : worldStatementRows()) {
      made.push_back(StatementRow{row.templateText, &runWorldRow});
    }
    return made;
  }();
  return rows;
}

}  // namespace

WorldSettings worldSettingsOf(const MiniPythonOptions& options) {
  WorldSettings settings;
  settings.limits.maxTurtles = options.maxTurtles;
  settings.limits.maxPatchCells = options.maxPatchCells;
  settings.limits.maxPlotPoints = options.maxPlotPoints;
  settings.limits.maxHistogramValues = options.maxHistogramValues;
  settings.edgeModeX = options.worldEdgeModeX;
  settings.edgeModeY = options.worldEdgeModeY;
  settings.stepDelay = options.stepDelay;
  return settings;
}

namespace {

class RunWorldHost final : public WorldHost {
 public:
  explicit RunWorldHost(MiniPython& run) : run_(run) {}
  void _fireTurtleChanged() override { run_._fireTurtleChanged(); }
  void _fireDataChanged() override { run_._fireDataChanged(); }
  void waitFor(std::chrono::microseconds duration) override { run_.sleepFor(duration); }
  void playNote(double frequencyHz, double seconds) override {
    // With no handler, the note returns at once without waiting.
    const auto& onPlayNote = run_.handlers().onPlayNote;
    if (!onPlayNote) return;
    // The handler is given `done`, and the run waits on it until the handler signals.
    PendingDone done;
    onPlayNote(frequencyHz, seconds, done);
    run_.awaitDone(done);
  }

 private:
  MiniPython& run_;
};

}  // namespace

std::unique_ptr<WorldHost> makeWorldHost(MiniPython& run) {
  return std::make_unique<RunWorldHost>(run);
}

std::span<const StatementRow> worldDispatchRows() { return dispatchRows(); }

Value worldReporters(MiniPython& run, const std::u16string& name, std::span<const Value> args) {
  WorldBindings* bindings = run.worldBindings();
  // Without bindings, every world reporter yields an empty Value.
  return bindings != nullptr ? bindings->_turtleReporter(name, args) : Value();
}

}  // namespace trevalin::mini_python
