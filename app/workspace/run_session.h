// One run of the workspace's program at a time: a fresh interpreter attached to the shared
// world, the console lines it prints (bounded), its pause and step state, and its input
// request. The driver that resumes the run is given from outside (the Qt driver in the app,
// the virtual clock in tests) and must outlive the session.
//
// The run's handlers run synchronously on its fiber: they change the session and tell the
// observer, never resume a fiber. Each holds a weak token of the session, and the session's
// destructor abandons a run still suspended, so no handler reaches freed memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/run_driver.h"
#include "app/engine/mini_python/run_limits.h"
#include "app/engine/mini_python/run_world.h"
#include "app/engine/mini_python/term_line.h"
#include "app/engine/mini_python/world_statements.h"
#include "app/engine/turtle_state.h"
#include "app/services/audio_manager.h"

namespace trevalin {

using mini_python::TermLine;
using mini_python::TermLineKind;

// Told from inside a run's statements: an observer notes what to redraw and never edits the
// program there (the run goes on without looking at it again).
class RunSessionObserver {
 public:
  // Console lines were added, changed or cleared.
  virtual void consoleChanged() {}
  // A run started or ended, paused, resumed, stepped, or an input request came or went.
  virtual void runStateChanged() {}
  // A turtle, a grid or the data of the world changed.
  virtual void worldChanged() {}
  // A pause or a step stopped at `stepBlock()`: the view brings it into sight.
  virtual void revealStepBlock() {}

 protected:
  ~RunSessionObserver() = default;
};

class RunSession {
 public:
  // The limits of every run of the screen (the interpreter's smaller defaults serve sweeps).
  static constexpr std::int64_t _effectiveMaxSteps = 20'000'000;
  static constexpr std::int64_t _effectiveMaxTurtles = 10'000;
  static constexpr std::int64_t _effectiveMaxPatchCells = 40'000;
  static constexpr std::int64_t _effectiveMaxPlotPoints = 20'000;
  static constexpr std::int64_t _effectiveMaxHistogramValues = 20'000;
  // The console keeps the newest lines of a run, as many as fit both bounds; older ones give
  // way to one info line. A line longer than kMaxConsoleLineLength ends in kCutMark.
  static constexpr std::size_t kMaxConsoleLines = mini_python::limits::kMaxConsoleLines;
  static constexpr std::size_t kMaxConsoleBytes = mini_python::limits::kMaxConsoleBytes;
  static constexpr std::size_t kMaxConsoleLineLength = mini_python::limits::kMaxConsoleLineLength;
  static constexpr std::u16string_view kCutMark = u" … [línea cortada]";

  RunSession(mini_python::RunDriver& driver, AudioManager& audio);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  void setObserver(RunSessionObserver* observer) { _observer = observer; }

  // Starts a run of `program` with the console cleared and the world's run state reset;
  // `onEnded` is called once the run has ended and the console shows its end. False (and
  // `onEnded` not called) while a run is going on.
  bool start(const BlockListPtr& program, std::function<void(const mini_python::RunResult&)> onEnded);
  // Cancels a run in progress and answers its pending input, so it ends at its next step.
  void stop();
  // The screen is gone: output and input requests of a run still going are dropped.
  void detach() { _detached = true; }

  void pause();
  void resume();
  void stepOnce();
  void stepToNextChange();
  // "Detener tortuga" / "Reiniciar tortuga": the run stops, turtles and grids go.
  void resetTurtles();

  // Output of the program, split into console lines.
  void appendOutput(const std::u16string& text);
  void submitInput(const std::u16string& text);
  // The console empties (the world stays).
  void clearConsole();
  void setSliderValue(const std::u16string& name, double value);

  // A run takes these when it starts, so a change applies from the next run.
  void setStepDelayMs(double delayMs) { _stepDelayMs = delayMs; }
  // The step budget; every screen keeps _effectiveMaxSteps, tests shorten it.
  void setMaxSteps(std::int64_t steps) { _maxSteps = steps; }
  void setEdgeModes(TurtleWorldEdgeMode x, TurtleWorldEdgeMode y) {
    _edgeModeX = x;
    _edgeModeY = y;
  }
  double stepDelayMs() const { return _stepDelayMs; }
  TurtleWorldEdgeMode edgeModeX() const { return _edgeModeX; }
  TurtleWorldEdgeMode edgeModeY() const { return _edgeModeY; }

  const std::deque<TermLine>& console() const {
    trimConsole();
    if (_boundLineStale) writeBoundLine();
    return _console;
  }
  // Lines the bound took from the console since it was last emptied (its first line then
  // says how many), and how many times it was emptied: a view keeping rows of its own sees
  // from these what changed.
  std::size_t droppedConsoleLines() const {
    trimConsole();
    return _droppedConsoleLines;
  }
  std::uint64_t consoleClears() const { return _consoleClears; }
  // What the console's lines count against kMaxConsoleBytes: two bytes a code unit and each
  // line's record (the line that counts the dropped ones aside).
  std::size_t consoleBytes() const { return _consoleBytes; }
  static std::size_t consoleBytesOf(const TermLine& line) { return sizeof(TermLine) + 2 * line.text.size(); }
  bool outputLineOpen() const { return _outputLineOpen; }
  bool running() const { return _running; }
  bool paused() const { return _paused; }
  bool stepping() const { return _stepping; }
  // The block a pause or a step stopped at.
  const PlacedBlockPtr& stepBlock() const { return _stepBlock; }
  // The prompt of the input request the run waits on.
  const std::optional<std::u16string>& inputPrompt() const { return _inputPrompt; }
  bool waitingForInput() const { return _pendingInput.has_value(); }
  // Counts the input requests: each new one is a new number.
  std::int64_t inputCount() const { return _inputCount; }
  // The shared world of the runs (what the canvas and the data panel draw).
  const mini_python::RunWorldPtr& world() const { return _world; }
  // The interpreter of the run in progress, if any.
  mini_python::MiniPython* interpreter() const { return _interpreter.get(); }

 private:
  using Alive = std::weak_ptr<RunSession*>;

  // Adds a line of `text`, cut at the line's bound.
  void addConsoleLine(std::u16string_view text, TermLineKind kind);
  // Appends `piece` to the console's last line, up to the line's bound.
  void extendLastLine(std::u16string_view piece);
  void dropOldestLines(std::size_t count) const;
  // Lines past the bound wait for at most this many more before they leave; whoever reads
  // the console (or the count of lines dropped) sees it trimmed.
  static constexpr std::size_t kTrimBatch = 1024;
  void trimConsole() const;
  void writeBoundLine() const;
  mini_python::MiniPythonOptions runOptions() const;
  mini_python::RunHandlers runHandlers();
  void onRunEnded(const mini_python::RunResult& result,
                  const std::function<void(const mini_python::RunResult&)>& onEnded);
  void afterStep();
  void consoleChanged();
  void runStateChanged();

  mini_python::RunDriver& _driver;
  AudioManager& _audio;
  RunSessionObserver* _observer = nullptr;
  bool _detached = false;

  // Mutable for the bound: lines leave, and the bound line's count is written, when the
  // console is read, not for every line that arrives (a long print loop adds one per print).
  mutable std::deque<TermLine> _console;
  // Lines dropped from the top of the console by the bound, shown by its first line.
  mutable std::size_t _droppedConsoleLines = 0;
  mutable bool _boundLineStale = false;
  // Bytes of the lines kept (consoleBytes), and whether the byte bound has dropped lines since
  // the console was emptied (the first line then names that bound).
  mutable std::size_t _consoleBytes = 0;
  mutable bool _droppedForBytes = false;
  // The last line reached its bound: what the open line still gets is dropped.
  bool _lastLineCut = false;
  std::int64_t _maxSteps = _effectiveMaxSteps;
  std::uint64_t _consoleClears = 0;
  bool _outputLineOpen = false;
  bool _running = false;
  bool _paused = false;
  bool _stepping = false;
  PlacedBlockPtr _stepBlock;
  std::optional<std::u16string> _inputPrompt;
  std::optional<mini_python::PendingText> _pendingInput;
  std::int64_t _inputCount = 0;
  double _stepDelayMs = 60;
  TurtleWorldEdgeMode _edgeModeX = TurtleWorldEdgeMode::free;
  TurtleWorldEdgeMode _edgeModeY = TurtleWorldEdgeMode::free;

  mini_python::RunWorldPtr _world = std::make_shared<mini_python::RunWorld>();
  std::unique_ptr<mini_python::MiniPython> _interpreter;
  std::shared_ptr<RunSession*> _alive;
};

}  // namespace trevalin
