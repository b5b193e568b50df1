/*
 * Drives one mini-Python run of the workspace and keeps its console. `start` resets the console
 * and the world, then builds the interpreter from `runOptions` and `runHandlers`. The interpreter
 * calls back into the session through those handlers: output goes into the console, input requests
 * are held until `submitInput` or `stop`, and world changes go to the observer. Every callback
 * holds only a weak copy of `_alive`, so it does nothing once the session is destroyed.
 * `_detached` silences the observer. `onRunEnded` clears the run state before it calls the
 * caller's `onEnded`.
 */
#include "app/workspace/run_session.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/engine/mini_python/text.h"

namespace trevalin {

namespace mp = mini_python;

namespace {

std::u16string decimal(std::size_t n) { return mp::utf8ToUtf16(std::to_string(n)); }

// The first line of a console that dropped lines: it names the bound that dropped them.
TermLine consoleBoundLine(std::size_t dropped, bool forBytes) {
  if (forBytes) {
    return TermLine{u"— la consola guarda sus últimos " + decimal(RunSession::kMaxConsoleBytes >> 20) +
                        u" MiB de texto: se descartaron " + decimal(dropped) + u" líneas anteriores —",
                    TermLineKind::info};
  }
  return TermLine{u"— la consola guarda las últimas " + decimal(RunSession::kMaxConsoleLines) +
                      u" líneas: se descartaron " + decimal(dropped) + u" anteriores —",
                  TermLineKind::info};
}

// The start of `text` that fits in `room` code units, never half of a surrogate pair.
std::u16string_view fitting(std::u16string_view text, std::size_t room) {
  if (text.size() <= room) return text;
  std::size_t keep = room;
  if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return text.substr(0, keep);
}

}  // namespace

// `_alive` points back at this session; callbacks keep weak copies of it.
RunSession::RunSession(mp::RunDriver& driver, AudioManager& audio)
    : _driver(driver), _audio(audio), _alive(std::make_shared<RunSession*>(this)) {}

// `_alive` is reset first, so callbacks fired while the interpreter unwinds find no session.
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
  options.maxSteps = _maxSteps;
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
  // Holds the prompt and the answer handle until `submitInput` completes it or `stop` releases it.
  // `_inputCount` counts every request.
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
  // If `playNote` throws `invalid_argument`, `done` is completed at once, so the run does not wait
  // on a note that never plays.
  handlers.onPlayNote = [audio](double frequencyHz, double seconds, mp::PendingDone done) {
    try {
      audio->playNote(frequencyHz, seconds, [done] { done.complete(); });
    } catch (const std::invalid_argument&) {
      done.complete();
    }
  };
  return handlers;
}

// Refuses to start when a run is going or `program` is null. Every console and run flag is reset
// and `_consoleClears` is bumped before the interpreter is made, so `runOptions` sees the cleared
// world.
bool RunSession::start(const BlockListPtr& program, std::function<void(const mp::RunResult&)> onEnded) {
  if (_running || !program) return false;
  _console.clear();
  _droppedConsoleLines = 0;
  _boundLineStale = false;
  _consoleBytes = 0;
  _droppedForBytes = false;
  _lastLineCut = false;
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

// The end-of-run line is only written while attached. `_running` is cleared before `onEnded` is
// called, so `onEnded` may call `start` again.
void RunSession::onRunEnded(const mp::RunResult& result,
                            const std::function<void(const mp::RunResult&)>& onEnded) {
  if (!_detached) {
    const TermLine end = mp::endOfRunLine(result);
    addConsoleLine(end.text, end.kind);
  }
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

// A run waiting for input cannot notice the cancel until its answer is settled. The handle is
// therefore copied, cleared here, and only then released.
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

void RunSession::addConsoleLine(std::u16string_view text, TermLineKind kind) {
  const std::u16string_view kept = fitting(text, kMaxConsoleLineLength);
  _console.push_back(TermLine{std::u16string(kept), kind});
  _lastLineCut = kept.size() < text.size();
  if (_lastLineCut) _console.back().text += kCutMark;
  _consoleBytes += consoleBytesOf(_console.back());
  // Trimmed by count in batches (and whenever it is read): a line erased per print costs a
  // long print loop more than printing does. Bytes are held to at once.
  if (_console.size() > kMaxConsoleLines + kTrimBatch || _consoleBytes > kMaxConsoleBytes) trimConsole();
}

// The room left is the bound minus the line's length, floored at zero. For example, with a bound
// of 1000, a 990-unit line and a 20-unit piece, 10 units are kept and the cut mark is appended.
// Bytes are counted at 2 per UTF-16 unit, mark included.
void RunSession::extendLastLine(std::u16string_view piece) {
  if (_lastLineCut || piece.empty()) return;
  std::u16string& text = _console.back().text;
  const std::u16string_view kept = fitting(piece, kMaxConsoleLineLength - std::min(text.size(), kMaxConsoleLineLength));
  const std::size_t before = text.size();
  text.append(kept);
  _lastLineCut = kept.size() < piece.size();
  if (_lastLineCut) text += kCutMark;
  _consoleBytes += 2 * (text.size() - before);
  if (_consoleBytes > kMaxConsoleBytes) trimConsole();
}

// Once any line has been dropped, slot 0 holds the line that counts the drops. The first drop
// pushes an empty placeholder there, and `writeBoundLine` fills it in later when `_boundLineStale`
// is set.
void RunSession::dropOldestLines(std::size_t count) const {
  if (count == 0) return;
  // Behind the line that counts them, once there is one.
  const auto first = _console.begin() + (_droppedConsoleLines > 0 ? 1 : 0);
  for (auto it = first; it != first + static_cast<std::ptrdiff_t>(count); ++it) _consoleBytes -= consoleBytesOf(*it);
  _console.erase(first, first + static_cast<std::ptrdiff_t>(count));
  if (_droppedConsoleLines == 0) _console.push_front(TermLine{});
  _droppedConsoleLines += count;
  _boundLineStale = true;
}

// Trims by count first, then by bytes. The byte loop stops before the last line, so the newest
// line is kept even when the bound is still exceeded.
void RunSession::trimConsole() const {
  const std::size_t first = _droppedConsoleLines > 0 ? 1 : 0;
  const std::size_t lines = _console.size() - first;
  if (lines > kMaxConsoleLines) dropOldestLines(lines - kMaxConsoleLines);
  if (_consoleBytes <= kMaxConsoleBytes) return;
  // The newest line always stays: it is never longer than the bound allows.
  const std::size_t from = _droppedConsoleLines > 0 ? 1 : 0;
  std::size_t bytes = _consoleBytes;
  std::size_t count = 0;
  while (bytes > kMaxConsoleBytes && from + count + 1 < _console.size()) bytes -= consoleBytesOf(_console[from + count++]);
  if (count == 0) return;
  _droppedForBytes = true;
  dropOldestLines(count);
}

// Rewrites the counting line from the current drop count, in the wording for the bound that last
// forced a drop.
void RunSession::writeBoundLine() const {
  _boundLineStale = false;
  if (_droppedConsoleLines > 0 && !_console.empty())
    _console.front() = consoleBoundLine(_droppedConsoleLines, _droppedForBytes);
}

// The text is split at each '\n', and a trailing '\n' only closes the line. For example, with "ab"
// open and text "c\nd", "ab" becomes "abc", a new line "d" is added, and that line stays open.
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
    // Only the first piece may continue an open output line. A line of another kind, such as an
    // input echo, always starts a new line.
    if (first && _outputLineOpen && !_console.empty() && _console.back().kind == TermLineKind::output) {
      extendLastLine(piece);
    } else {
      addConsoleLine(piece, TermLineKind::output);
    }
    first = false;
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  _outputLineOpen = !endsWithBreak;
  consoleChanged();
}

// The handle is copied, and the echo and the cleared prompt are in place before `complete`.
// Completing may bring the next input request, which must not be wiped by this call.
void RunSession::submitInput(const std::u16string& text) {
  if (!_pendingInput) return;
  const mp::PendingText pending = *_pendingInput;
  addConsoleLine(u"> " + text, TermLineKind::echoInput);
  _inputPrompt.reset();
  _pendingInput.reset();
  consoleChanged();
  runStateChanged();
  pending.complete(text);
}

// Resets the console exactly as `start` does and forgets any shown prompt.
void RunSession::clearConsole() {
  _console.clear();
  _droppedConsoleLines = 0;
  _boundLineStale = false;
  _consoleBytes = 0;
  _droppedForBytes = false;
  _lastLineCut = false;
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

// `_stepping` blocks pause, resume and further steps until `afterStep` clears it.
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

// The run may have ended during the step, leaving no interpreter, so the step block becomes null.
void RunSession::afterStep() {
  if (_detached) return;
  _stepping = false;
  _stepBlock = _interpreter ? _interpreter->currentBlock() : nullptr;
  runStateChanged();
  if (_stepBlock && _observer) _observer->revealStepBlock();
}

// Cancels a running run and clears the drawing at once. `_running` stays set until the cancelled
// run reaches `onRunEnded`.
void RunSession::resetTurtles() {
  if (_running && _interpreter) _interpreter->cancel();
  _world->clearDrawing();
  _paused = false;
  runStateChanged();
  if (_observer && !_detached) _observer->worldChanged();
}

}  // namespace trevalin
