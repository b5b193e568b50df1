#include "app/workspace/run_session.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/engine/mini_python/text.h"

namespace trevalin {

namespace mp = mini_python;

namespace {

TermLine consoleBoundLine(std::size_t dropped) {
  return TermLine{u"— la consola guarda las últimas " +
                      mp::utf8ToUtf16(std::to_string(RunSession::kMaxConsoleLines)) +
                      u" líneas: se descartaron " + mp::utf8ToUtf16(std::to_string(dropped)) +
                      u" anteriores —",
                  TermLineKind::info};
}

}  // namespace

RunSession::RunSession(mp::RunDriver& driver, AudioManager& audio)
    : _driver(driver), _audio(audio), _alive(std::make_shared<RunSession*>(this)) {}

RunSession::~RunSession() {
  _alive.reset();
  // A run still suspended is abandoned: the interpreter unwinds it while its own world
  // bindings are still there.
  _interpreter.reset();
}

void RunSession::consoleChanged() {
  if (_observer && !_detached) _observer->consoleChanged();
}

void RunSession::runStateChanged() {
  if (_observer && !_detached) _observer->runStateChanged();
}

mp::MiniPythonOptions RunSession::runOptions() const {
  mp::MiniPythonOptions options;
  options.maxSteps = _effectiveMaxSteps;
  options.world = _world;
  options.maxTurtles = _effectiveMaxTurtles;
  options.maxPatchCells = _effectiveMaxPatchCells;
  options.maxPlotPoints = _effectiveMaxPlotPoints;
  options.maxHistogramValues = _effectiveMaxHistogramValues;
  // A speed setting that is not a sensible number of milliseconds means no delay.
  const double delayMs = std::isfinite(_stepDelayMs) && _stepDelayMs > 0
                             ? std::min(_stepDelayMs, 3'600'000.0)
                             : 0.0;
  options.stepDelay = std::chrono::milliseconds(std::llround(delayMs));
  options.worldEdgeModeX = _edgeModeX;
  options.worldEdgeModeY = _edgeModeY;
  return options;
}

mp::RunHandlers RunSession::runHandlers() {
  mp::RunHandlers handlers;
  const Alive alive = _alive;
  handlers.onOutput = [alive](const std::u16string& text) {
    const auto self = alive.lock();
    if (!self || (*self)->_detached) return;
    (*self)->appendOutput(text);
  };
  handlers.onInput = [alive](const std::u16string& prompt, mp::PendingText answer) {
    const auto self = alive.lock();
    if (!self || (*self)->_detached) {
      // Nobody can answer: the run stops at its next step.
      if (self && (*self)->_interpreter) (*self)->_interpreter->cancel();
      answer.release();
      return;
    }
    RunSession& s = **self;
    s._inputPrompt = prompt;
    s._pendingInput = std::move(answer);
    ++s._inputCount;
    s.runStateChanged();
  };
  const auto worldChanged = [alive] {
    const auto self = alive.lock();
    if (self && (*self)->_observer && !(*self)->_detached) (*self)->_observer->worldChanged();
  };
  handlers.onTurtleChanged = worldChanged;
  handlers.onDataChanged = worldChanged;
  // The observer only notes what to redraw: nothing edits the program until the run waits.
  handlers.notificationsLeaveProgram = true;
  AudioManager* audio = &_audio;
  handlers.onPlayNote = [audio](double frequencyHz, double seconds, mp::PendingDone done) {
    try {
      audio->playNote(frequencyHz, seconds, [done] { done.complete(); });
    } catch (const std::invalid_argument&) {
      done.complete();
    }
  };
  return handlers;
}

bool RunSession::start(const BlockListPtr& program, std::function<void(const mp::RunResult&)> onEnded) {
  if (_running || !program) return false;
  _console.clear();
  _droppedConsoleLines = 0;
  _boundLineStale = false;
  ++_consoleClears;
  _outputLineOpen = false;
  _running = true;
  _paused = false;
  _stepping = false;
  _stepBlock = nullptr;
  _inputPrompt.reset();
  _pendingInput.reset();
  _world->clearRun();
  _world->sliderValues.clear();
  _world->sliderRanges.clear();

  _interpreter = std::make_unique<mp::MiniPython>(_driver, runHandlers(), runOptions());
  consoleChanged();
  runStateChanged();
  _interpreter->run(program, [alive = Alive(_alive), onEnded = std::move(onEnded)](const mp::RunResult& result) {
    if (const auto self = alive.lock()) (*self)->onRunEnded(result, onEnded);
  });
  return true;
}

void RunSession::onRunEnded(const mp::RunResult& result,
                            const std::function<void(const mp::RunResult&)>& onEnded) {
  if (!_detached) addConsoleLine(mp::endOfRunLine(result));
  _interpreter.reset();
  _running = false;
  _paused = false;
  _stepping = false;
  _stepBlock = nullptr;
  _inputPrompt.reset();
  _pendingInput.reset();
  consoleChanged();
  runStateChanged();
  if (onEnded) onEnded(result);
}

void RunSession::stop() {
  if (!_interpreter) return;
  _interpreter->cancel();
  if (_pendingInput) {
    const mp::PendingText pending = *_pendingInput;
    _pendingInput.reset();
    _inputPrompt.reset();
    pending.release();
  }
}

// --- the console ------------------------------------------------------------------------

void RunSession::addConsoleLine(TermLine line) {
  _console.push_back(std::move(line));
  // Trimmed in batches (and whenever it is read): a line erased per print costs a long print
  // loop more than printing does.
  if (_console.size() > kMaxConsoleLines + kTrimBatch) trimConsole();
}

void RunSession::trimConsole() const {
  const std::size_t limit = kMaxConsoleLines + (_droppedConsoleLines > 0 ? 1 : 0);
  if (_console.size() <= limit) return;
  if (_droppedConsoleLines == 0) {
    const std::size_t excess = _console.size() - kMaxConsoleLines;
    _console.erase(_console.begin(), _console.begin() + static_cast<std::ptrdiff_t>(excess));
    _droppedConsoleLines = excess;
    _console.push_front(TermLine{});
  } else {
    const std::size_t excess = _console.size() - limit;
    _console.erase(_console.begin() + 1, _console.begin() + 1 + static_cast<std::ptrdiff_t>(excess));
    _droppedConsoleLines += excess;
  }
  _boundLineStale = true;
}

void RunSession::writeBoundLine() const {
  _boundLineStale = false;
  if (_droppedConsoleLines > 0 && !_console.empty()) _console.front() = consoleBoundLine(_droppedConsoleLines);
}

void RunSession::appendOutput(const std::u16string& text) {
  if (text.empty()) return;
  const bool endsWithBreak = text.back() == u'\n';
  const std::u16string_view rest(text.data(), text.size() - (endsWithBreak ? 1 : 0));

  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t end = rest.find(u'\n', start);
    const std::u16string_view piece =
        rest.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    if (first && _outputLineOpen && !_console.empty() && _console.back().kind == TermLineKind::output) {
      _console.back().text.append(piece);
    } else {
      addConsoleLine(TermLine{std::u16string(piece), TermLineKind::output});
    }
    first = false;
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  _outputLineOpen = !endsWithBreak;
  consoleChanged();
}

void RunSession::submitInput(const std::u16string& text) {
  if (!_pendingInput) return;
  const mp::PendingText pending = *_pendingInput;
  addConsoleLine(TermLine{u"> " + text, TermLineKind::echoInput});
  _inputPrompt.reset();
  _pendingInput.reset();
  consoleChanged();
  runStateChanged();
  pending.complete(text);
}

void RunSession::clearConsole() {
  _console.clear();
  _droppedConsoleLines = 0;
  _boundLineStale = false;
  ++_consoleClears;
  _outputLineOpen = false;
  _inputPrompt.reset();
  _pendingInput.reset();
  consoleChanged();
}

void RunSession::setSliderValue(const std::u16string& name, double value) {
  _world->sliderValues.set(name, value);
  if (_observer && !_detached) _observer->worldChanged();
}

// --- pause, resume, steps ----------------------------------------------------------------

void RunSession::pause() {
  if (!_running || !_interpreter || _paused || _stepping) return;
  _paused = true;
  _interpreter->pause();
  _stepBlock = _interpreter->currentBlock();
  runStateChanged();
  if (_stepBlock && _observer && !_detached) _observer->revealStepBlock();
}

void RunSession::resume() {
  if (!_running || !_interpreter || !_paused || _stepping) return;
  _paused = false;
  _interpreter->resume();
  _stepBlock = nullptr;
  runStateChanged();
}

void RunSession::stepOnce() {
  if (!_running || !_interpreter || !_paused || _stepping) return;
  _stepping = true;
  runStateChanged();
  _interpreter->stepOnce([alive = Alive(_alive)] {
    if (const auto self = alive.lock()) (*self)->afterStep();
  });
}

void RunSession::stepToNextChange() {
  if (!_running || !_interpreter || !_paused || _stepping) return;
  _stepping = true;
  runStateChanged();
  _interpreter->stepUntilVisibleChange([alive = Alive(_alive)] {
    if (const auto self = alive.lock()) (*self)->afterStep();
  });
}

void RunSession::afterStep() {
  if (_detached) return;
  _stepping = false;
  _stepBlock = _interpreter ? _interpreter->currentBlock() : nullptr;
  runStateChanged();
  if (_stepBlock && _observer) _observer->revealStepBlock();
}

void RunSession::resetTurtles() {
  if (_running && _interpreter) _interpreter->cancel();
  _world->clearDrawing();
  _paused = false;
  runStateChanged();
  if (_observer && !_detached) _observer->worldChanged();
}

}  // namespace trevalin
