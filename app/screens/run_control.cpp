// Runs of the workspace: the check before a run, a fresh interpreter attached to the screen's
// world, the handlers that turn output and input requests into console lines, pause, resume,
// the two kinds of single steps, the end of a run, and the verify action of a challenge.
//
// The handlers run synchronously on the run's fiber: they only change fields and ask for a
// redraw, never resume a fiber. Each holds a weak token of the state; a run outliving its
// state is abandoned by the state's destructor, so none of them can reach freed memory.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/engine/mini_python/text.h"
#include "app/screens/challenge_state.h"

namespace trevalin {

namespace mp = mini_python;

namespace {

// The notice posted by _checkRunnable, so callers only have to return when it fails.
constexpr const char* kIncompleteProgram = "Completa todos los huecos antes de ejecutar.";

// Builds the info line kept at the head of a trimmed console. Its text carries the limit and the
// running count of dropped lines, and _trimConsole rewrites it each time more lines are dropped.
TermLine consoleBoundLine(std::size_t dropped) {
  return TermLine{u"— la consola guarda las últimas " +
                      mp::utf8ToUtf16(std::to_string(ChallengeScreenState::kMaxConsoleLines)) +
                      u" líneas: se descartaron " + mp::utf8ToUtf16(std::to_string(dropped)) +
                      u" anteriores —",
                  TermLineKind::info};
}

}  // namespace

// An empty workspace counts as incomplete. Otherwise every block, nested ones included through
// flattenAll, must be complete, and the scan stops at the first gap.
bool ChallengeScreenState::_checkRunnable() {
  bool complete = !_placed->empty();
  if (complete) {
    for (const PlacedBlockPtr& block : CodeEngine::flattenAll(*_placed)) {
      if (!block->isComplete()) {
        complete = false;
        break;
      }
    }
  }
  if (!complete) _notice(kIncompleteProgram);
  return complete;
}

// Fresh options are built for each run from the effective limits, the step delay and the two edge
// modes.
mp::MiniPythonOptions ChallengeScreenState::_runOptions() const {
  mp::MiniPythonOptions options;
  options.maxSteps = _effectiveMaxSteps;
  options.maxTurtles = _effectiveMaxTurtles;
  options.maxPatchCells = _effectiveMaxPatchCells;
  options.maxPlotPoints = _effectiveMaxPlotPoints;
  options.maxHistogramValues = _effectiveMaxHistogramValues;
  // A speed setting that is not a sensible number of milliseconds means no delay.
  const double delayMs = std::isfinite(_stepDelayMs) && _stepDelayMs > 0
                             ? std::min(_stepDelayMs, 3'600'000.0)
                             : 0.0;
  // For example, 2.6 ms rounds to 3. NaN, infinite, zero or negative settings become 0, and
  // anything above an hour is held at 3,600,000 ms before rounding.
  options.stepDelay = std::chrono::milliseconds(std::llround(delayMs));
  options.worldEdgeModeX = _edgeModeX;
  options.worldEdgeModeY = _edgeModeY;
  return options;
}

// Each handler copies the weak token rather than capturing this, so a handler that fires after the
// state is gone finds lock() empty and does nothing.
mp::RunHandlers ChallengeScreenState::_runHandlers() {
  mp::RunHandlers handlers;
  const Alive alive = _alive;
  handlers.onOutput = [alive](const std::u16string& text) {
    const auto self = alive.lock();
    if (!self || !(*self)->_shown) return;
    (*self)->_appendOutput(text);
    (*self)->_redraw();
  };
  // The prompt and the pending answer stay parked on the state until _submitInput completes it or
  // _stopRunAndReleaseInput releases it.
  handlers.onInput = [alive](const std::u16string& prompt, mp::PendingText answer) {
    const auto self = alive.lock();
    if (!self || !(*self)->_shown) {
      // Nobody can answer: the run stops at its next step.
      if (self && (*self)->_interpreter) (*self)->_interpreter->cancel();
      answer.release();
      return;
    }
    ChallengeScreenState& s = **self;
    s._inputPrompt = prompt;
    s._pendingInput = std::move(answer);
    ++s._inputCount;
    s._redraw();
  };
  // Turtle and data changes only ask for a redraw; unlike output, they add nothing to the console.
  const auto redrawIfShown = [alive] {
    const auto self = alive.lock();
    if (self) (*self)->_redraw();
  };
  handlers.onTurtleChanged = redrawIfShown;
  handlers.onDataChanged = redrawIfShown;
  AudioManager* audio = &_audio;
  // The audio manager is captured by pointer, not through the token. A note the manager rejects
  // with invalid_argument still completes done, so the program's note call gets its completion
  // either way.
  handlers.onPlayNote = [audio](double frequencyHz, double seconds, mp::PendingDone done) {
    try {
      audio->playNote(frequencyHz, seconds, [done] { done.complete(); });
    } catch (const std::invalid_argument&) {
      done.complete();
    }
  };
  return handlers;
}

// onEnded is called on every path. It runs at once when a run is already going, the screen is
// hidden or the program is incomplete; otherwise _onRunEnded calls it after the run.
void ChallengeScreenState::_runFree(std::function<void()> onEnded) {
  if (_running || !_shown || !_checkRunnable()) {
    if (onEnded) onEnded();
    return;
  }
  // All console, pause, step and input fields are reset before the interpreter exists, so the
  // first handler call starts from a clean console.
  _resetActivity();
  _lastRunText = CodeEngine::renderWorkspace(*_placed, args.pack.indentSize);

  _console.clear();
  _droppedConsoleLines = 0;
  _outputLineOpen = false;
  _showTerminal = true;
  _consoleVisible = true;
  _running = true;
  _paused = false;
  _stepping = false;
  _stepBlock = nullptr;
  _inputPrompt.reset();
  _pendingInput.reset();
  _world->clearRun();
  _sliderValues.clear();
  _sliderRanges.clear();

  // The interpreter is built before the world attachment, which takes it by reference. The redraw
  // before run() shows the terminal that was just opened.
  _interpreter = std::make_unique<mp::MiniPython>(_driver, _runHandlers(), _runOptions());
  _worldAttachment = std::make_unique<mp::WorldAttachment>(*_interpreter, _world);
  _redraw();
  // The end callback holds only the token: if the state died first, the result is dropped and
  // onEnded is not called.
  _interpreter->run(_placed, [alive = Alive(_alive), onEnded = std::move(onEnded)](
                                 const mp::RunResult& result) {
    if (const auto self = alive.lock()) (*self)->_onRunEnded(result, onEnded);
  });
}

void ChallengeScreenState::_onRunEnded(const mp::RunResult& result,
                                       const std::function<void()>& onEnded) {
  // The end-of-run line is added only while shown, but the fields are cleared either way. onEnded
  // comes last, so a continuation such as _verify's sees _running false and can start another run.
  if (_shown) _addConsoleLine(mp::endOfRunLine(result));
  _interpreter.reset();
  _worldAttachment.reset();
  _running = false;
  _paused = false;
  _stepping = false;
  _stepBlock = nullptr;
  _inputPrompt.reset();
  _pendingInput.reset();
  if (_shown) {
    _redraw();
    _tutorialEvent(TutorialEvent::ran);
  }
  if (onEnded) onEnded();
}

void ChallengeScreenState::_verify(std::function<void()> onEnded) {
  // This is the same gate as _runFree, plus the need for a challenge. It is checked here too so
  // the boss timer is cancelled only when a run will really start.
  if (!args.challenge || _running || !_shown || !_checkRunnable()) {
    if (onEnded) onEnded();
    return;
  }
  _cancelBossTimer();
  _runFree([alive = Alive(_alive), onEnded = std::move(onEnded)] {
    const auto self = alive.lock();
    if (!self) return;
    ChallengeScreenState& s = **self;
    // With the screen gone or no result dialog hooked up, no dialog appears. A boss challenge that
    // is still shown gets its timer back, and onEnded runs.
    if (!s._shown || !s._view.showResultDialog) {
      if (s._shown && s._effectiveBoss()) s._startBossTimer();
      if (onEnded) onEnded();
      return;
    }
    s._view.showResultDialog([alive, onEnded](std::optional<bool> answer) {
      const auto again = alive.lock();
      if (!again) return;
      ChallengeScreenState& t = **again;
      if (t._shown) {
        // Only an explicit true marks the challenge solved. False or a dismissal (nullopt, which
        // does not equal true) restarts the timer on a boss challenge.
        if (answer == true) {
          t._solved = true;
          t._redraw();
        } else if (t._effectiveBoss()) {
          t._startBossTimer();
        }
      }
      if (onEnded) onEnded();
    });
  });
}

void ChallengeScreenState::_stopRunAndReleaseInput() {
  if (!_interpreter) return;
  _interpreter->cancel();
  // The pending answer is copied out and the prompt fields are cleared before release, so the
  // state already shows no prompt when release runs.
  if (_pendingInput) {
    const mp::PendingText pending = *_pendingInput;
    _pendingInput.reset();
    _inputPrompt.reset();
    pending.release();
  }
}

// --- the console ------------------------------------------------------------------------

void ChallengeScreenState::_addConsoleLine(TermLine line) {
  _console.push_back(std::move(line));
  _trimConsole();
}

void ChallengeScreenState::_trimConsole() {
  // The limit is N lines, plus one once the header exists. With N = 3, lines a, b, c followed by d
  // give [header 1, b, c, d]; then e gives [header 2, c, d, e]. Each time the line just after the
  // header is erased and the header is rewritten.
  const std::size_t limit = kMaxConsoleLines + (_droppedConsoleLines > 0 ? 1 : 0);
  if (_console.size() <= limit) return;
  if (_droppedConsoleLines == 0) {
    _console.pop_front();
    _droppedConsoleLines = 1;
    _console.push_front(TermLine{});
  } else {
    while (_console.size() > kMaxConsoleLines + 1) {
      _console.erase(_console.begin() + 1);
      ++_droppedConsoleLines;
    }
  }
  _console.front() = consoleBoundLine(_droppedConsoleLines);
}

void ChallengeScreenState::_appendOutput(const std::u16string& text) {
  if (text.empty()) return;
  // A trailing break is stripped and only closes the line. For example, with an open output line
  // "ab", the text "c\nd" appends "c" to it, adds a new line "d" and leaves that line open. A lone
  // "\n" appends an empty piece, which just closes the open line.
  const bool endsWithBreak = text.back() == u'\n';
  const std::u16string_view rest(text.data(), text.size() - (endsWithBreak ? 1 : 0));

  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t end = rest.find(u'\n', start);
    const std::u16string_view piece =
        rest.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    // Only the first piece may join the last console line, and only if that line is output left
    // open by the previous call. An echo or info line in between makes the piece start a new line.
    if (first && _outputLineOpen && !_console.empty() &&
        _console.back().kind == TermLineKind::output) {
      _console.back().text.append(piece);
    } else {
      _addConsoleLine(TermLine{std::u16string(piece), TermLineKind::output});
    }
    first = false;
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  _outputLineOpen = !endsWithBreak;
}

void ChallengeScreenState::_submitInput(const std::u16string& text) {
  if (!_pendingInput) return;
  // The echo line is added and the prompt fields are cleared before complete() hands the text to
  // the run.
  const mp::PendingText pending = *_pendingInput;
  _addConsoleLine(TermLine{u"> " + text, TermLineKind::echoInput});
  _inputPrompt.reset();
  _pendingInput.reset();
  _redraw();
  pending.complete(text);
}

// --- pause, resume, steps ----------------------------------------------------------------

void ChallengeScreenState::_pauseRun() {
  // The flags keep these actions exclusive: pause works only on a free-running run, while resume
  // and the steps work only on a paused run with no step in flight.
  if (!_running || !_interpreter || _paused || _stepping) return;
  _paused = true;
  _interpreter->pause();
  // The paused block is remembered so _scrollToCurrentStepBlock can reveal it.
  _stepBlock = _interpreter->currentBlock();
  _redraw();
  _scrollToCurrentStepBlock();
}

void ChallengeScreenState::_resumeRun() {
  if (!_running || !_interpreter || !_paused || _stepping) return;
  _paused = false;
  _interpreter->resume();
  _stepBlock = nullptr;
  _redraw();
}

void ChallengeScreenState::_stepOnce() {
  if (!_running || !_interpreter || !_paused || _stepping) return;
  // _stepping stays set until _afterStep runs, which blocks further steps, pause and resume in the
  // meantime.
  _stepping = true;
  _redraw();
  _interpreter->stepOnce([alive = Alive(_alive)] {
    if (const auto self = alive.lock()) (*self)->_afterStep();
  });
}

void ChallengeScreenState::_stepToNextChange() {
  if (!_running || !_interpreter || !_paused || _stepping) return;
  _stepping = true;
  _redraw();
  _interpreter->stepUntilVisibleChange([alive = Alive(_alive)] {
    if (const auto self = alive.lock()) (*self)->_afterStep();
  });
}

void ChallengeScreenState::_afterStep() {
  if (!_shown) return;
  _stepping = false;
  // The interpreter may be gone if the run ended during the step, and then no step block is kept.
  _stepBlock = _interpreter ? _interpreter->currentBlock() : nullptr;
  _redraw();
  _scrollToCurrentStepBlock();
}

void ChallengeScreenState::_scrollToCurrentStepBlock() {
  if (!_shown || !_stepBlock) return;
  // The reveal goes by _stepBlockKey, not by the block pointer; nothing happens without a step
  // block.
  _workspaceScroll.reveal = ScrollController::Reveal{_stepBlockKey};
}

void ChallengeScreenState::_resetTurtles() {
  // A running program is cancelled, but _running stays true until the run's end callback clears
  // it.
  if (_running && _interpreter) _interpreter->cancel();
  _turtles.clear();
  _patchGrids.clear();
  _paused = false;
  _redraw();
}

// --- small actions of the panel and the row ----------------------------------------------

void ChallengeScreenState::_copyCode(const std::string& text) {
  if (_view.copyToClipboard) _view.copyToClipboard(text);
  _notice("Código copiado.");
}

void ChallengeScreenState::_setSliderValue(const std::u16string& name, double value) {
  _sliderValues.set(name, value);
  _redraw();
}

void ChallengeScreenState::_toggleTerminal() {
  _showTerminal = !_showTerminal;
  _redraw();
}

}  // namespace trevalin
