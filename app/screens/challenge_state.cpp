// The workspace state's life (opening, closing), the program text of a redraw, the bottom row
// and the console panel's choices, and the guidance the edits and runs report to: the idle
// timer, the tutorial steps and the countdown. Tree edits are in workspace_tree.cpp, runs and
// the console in run_control.cpp.
#include "app/screens/challenge_state.h"

#include <atomic>
#include <utility>

#include "app/services/gem_keeper.h"

namespace trevalin {

namespace {

// The countdown of a secret level whose challenge has no boss of its own.
BossInfo secretZoneBoss() {
  // Used by _effectiveBoss only on a secret level whose challenge has no boss of its own: 90
  // seconds, after which _bossTick clears the program and starts the count again.
  return BossInfo{"Zona secreta", "🌀", "El código es inestable — termina antes de que colapse.",
                  90};
}

// programText shows this instead of rendered code while the top-level list is empty.
constexpr const char* kEmptyProgramText = "# Arrastra bloques al lienzo…";

}  // namespace

// The counter is a function-local atomic shared by every handle made in the process, so each call
// yields a distinct id counting up from 1, and 0 stays the id of a default-constructed handle.
ViewHandle ViewHandle::make() {
  static std::atomic<std::uint64_t> serial{0};
  return ViewHandle{++serial};
}

// The driver and the audio are held by reference and must outlive the state. _alive is a shared
// pointer to this, and every scheduled callback takes a weak copy of it, so a callback that runs
// after destruction finds it expired.
ChallengeScreenState::ChallengeScreenState(ChallengeScreenArgs arguments,
                                           mini_python::RunDriver& driver, AudioManager& audio,
                                           platform::Scheduler* scheduler, WorkspaceView view)
    : args(std::move(arguments)),
      _driver(driver),
      _audio(audio),
      _scheduler(scheduler),
      _view(std::move(view)),
      _alive(std::make_shared<ChallengeScreenState*>(this)) {}

ChallengeScreenState::~ChallengeScreenState() {
  // Expired first, so any timer or run callback that tries to lock the token from here on does
  // nothing.
  _alive.reset();
  // A run still suspended is abandoned: the interpreter unwinds it while its world bindings
  // are still attached, then the bindings go.
  _interpreter.reset();
  _worldAttachment.reset();
}

void ChallengeScreenState::open() {
  _audio.playMusic(MusicTrack::focus);
  // Arms the first idle timer; _resetActivity only schedules one when there is a scheduler and the
  // screen is shown.
  _resetActivity();
  // Only a challenge with a faulty start program seeds the tree; free mode, the tutorial and
  // challenges without one open empty.
  if (args.challenge && args.challenge->buggyStart) {
    try {
      for (auto& block : CodeEngine::buildTree(*args.challenge->buggyStart, args.challenge->palette))
        _placed->push_back(std::move(block));
    } catch (const BuildTreeError&) {
      // A start program the palette cannot build leaves the workspace empty and playable.
      _placed->clear();
      _notice("No se pudo armar el programa inicial de este reto.");
    }
  }
  // The countdown starts from the full time limit; a challenge with no boss on a level that is not
  // secret has no countdown.
  if (const auto boss = _effectiveBoss()) {
    _bossSecondsLeft = boss->timeLimitSeconds;
    _startBossTimer();
  }
  // The tutorial's two loops start with the screen; _tutorialEvent stops them as the steps
  // advance.
  if (args.isTutorial) {
    _ghostAnimation = RepeatingAnimation{kGhostCycle};
    _heartbeatAnimation = RepeatingAnimation{kHeartbeatCycle};
  }
  _redraw();
}

void ChallengeScreenState::close() {
  // A second call returns at once, as _shown is already false.
  if (!_shown) return;
  _shown = false;
  // Resetting the handle fields is the cancellation: a scheduled idle or countdown task compares
  // its handle with the field and stops when they differ.
  _bossTimer.reset();
  _idleTimer.reset();
  _workspaceScroll.released = true;
  _workspaceScroll.reveal.reset();
  _canvasFocus.released = true;
  _ghostAnimation.reset();
  _heartbeatAnimation.reset();
  // Done after _shown is false, so any redraw or notice the ending run asks for is dropped by
  // _redraw and _notice.
  _stopRunAndReleaseInput();
}

std::string ChallengeScreenState::programText() const {
  if (_placed->empty()) return kEmptyProgramText;
  return CodeEngine::renderWorkspace(*_placed, args.pack.indentSize);
}

void ChallengeScreenState::_redraw() {
  // Drops the request once closed, and when the hook is empty.
  if (_shown && _view.redraw) _view.redraw();
}

void ChallengeScreenState::_notice(const std::string& text) {
  if (_shown && _view.showNotice) _view.showNotice(text);
}

void ChallengeScreenState::_play(Sfx sfx) { _audio.playSfx(sfx); }

// --- the bottom row and the console panel ----------------------------------------------

std::vector<RowControl> ChallengeScreenState::bottomRow() const {
  std::vector<RowControl> row;
  // While a block is dragged, the first control becomes an unlabelled trash target; otherwise it
  // is the "Limpiar" button.
  if (_draggingBlock) {
    row.push_back({RowControlId::clearOrTrash, "", RowIcon::trash, true});
  } else {
    row.push_back({RowControlId::clearOrTrash, "Limpiar", RowIcon::wasteBin, true});
  }
  const bool hasProgram = !_placed->empty();

  // Challenge mode has only the first control and the run control: "Continuar" once solved, a
  // disabled "Ejecutando…" during a run, else "Ejecutar", which stays enabled even on an empty
  // program.
  if (args.challenge) {
    if (_solved) {
      row.push_back({RowControlId::run, "Continuar", RowIcon::forward, true});
    } else if (_running) {
      row.push_back({RowControlId::run, "Ejecutando…", RowIcon::hourglass, false});
    } else {
      row.push_back({RowControlId::run, "Ejecutar", RowIcon::play, true});
    }
    return row;
  }

  row.push_back({RowControlId::share, "Compartir con la comunidad", RowIcon::group, _canShare()});
  row.push_back({RowControlId::copyCode, "Copiar código", RowIcon::copy, hasProgram});
  row.push_back({RowControlId::experiment, "Experimento", RowIcon::flask, hasProgram && !_running});
  // The step controls appear only while paused, and every control of a run is disabled while a
  // single step is in progress.
  if (_running) {
    if (_paused) {
      row.push_back({RowControlId::pauseResume, "Reanudar", RowIcon::play, !_stepping});
      row.push_back({RowControlId::stepOnce, "Avanzar una línea", RowIcon::arrow, !_stepping});
      row.push_back({RowControlId::stepToNextChange, "Avanzar al próximo cambio", RowIcon::skip,
                     !_stepping});
    } else {
      row.push_back({RowControlId::pauseResume, "Pausar", RowIcon::pause, !_stepping});
    }
    row.push_back({RowControlId::run, "Ejecutando…", RowIcon::hourglass, false});
  } else {
    // Outside challenge mode an empty program disables "Ejecutar".
    row.push_back({RowControlId::run, "Ejecutar", RowIcon::play, hasProgram});
  }
  return row;
}

bool ChallengeScreenState::_canShare() const {
  // Sharing needs a free-mode or tutorial run that has ended, left output and wrote no error line.
  if (args.challenge || _running || _console.empty()) return false;
  for (const TermLine& line : _console) {
    if (line.kind == TermLineKind::error) return false;
  }
  // The program must be unchanged since that run: after a later edit the rendered text differs
  // from _lastRunText and sharing is refused.
  return _lastRunText && *_lastRunText == CodeEngine::renderWorkspace(*_placed, args.pack.indentSize);
}

ConsoleView ChallengeScreenState::_consoleView() const {
  // Precedence: turtle over data over terminal; with none set, the code view.
  if (_turtleView) return ConsoleView::turtle;
  if (_dataView) return ConsoleView::data;
  if (_showTerminal) return ConsoleView::terminal;
  return ConsoleView::code;
}

const char* ChallengeScreenState::consoleViewName(ConsoleView view) {
  switch (view) {
    case ConsoleView::turtle: return "tortuga";
    case ConsoleView::data: return "datos";
    case ConsoleView::terminal: return "terminal";
    case ConsoleView::code: return "main.py";
  }
  // Reached only by a value outside the four enumerators.
  return "";
}

std::optional<std::string> ChallengeScreenState::consoleHeaderLink() const {
  // No link while the console is empty; the terminal and code views link to each other, the turtle
  // and data views have none.
  if (_console.empty()) return std::nullopt;
  switch (_consoleView()) {
    case ConsoleView::terminal: return "ver código";
    case ConsoleView::code: return "ver salida";
    case ConsoleView::turtle:
    case ConsoleView::data: return std::nullopt;
  }
  return std::nullopt;
}

// --- guidance: activity, tutorial, countdown -------------------------------------------

void ChallengeScreenState::_resetActivity() {
  // Clearing the handle cancels any idle task still pending.
  _idleTimer.reset();
  // Leaving the idle state brings back the focus music that the idle task replaced with tension.
  if (_idle) {
    _idle = false;
    _redraw();
    _audio.playMusic(MusicTrack::focus);
  }
  if (_guidePulse) {
    _guidePulse = false;
    _redraw();
  }
  // Without a scheduler, or once closed, no new idle timer is armed.
  if (_scheduler == nullptr || !_shown) return;
  const TimerHandle timer = _newTimer();
  _idleTimer = timer;
  _scheduler->postAfter(kIdleAfter, [alive = Alive(_alive), timer] {
    const auto self = alive.lock();
    if (!self) return;
    ChallengeScreenState& s = **self;
    // Acts only while shown and only if no later reset replaced this task's handle.
    if (!s._shown || s._idleTimer != timer) return;
    s._idleTimer.reset();
    // With at least kHintCost gems the heartbeat starts unless it already runs: 20 gems start it,
    // 10 do not.
    if (GemKeeper::gems().value() >= kHintCost && !s._heartbeatAnimation) {
      s._heartbeatAnimation = RepeatingAnimation{kHeartbeatCycle};
    }
    s._idle = true;
    s._redraw();
    s._audio.playMusic(MusicTrack::tension);
  });
}

void ChallengeScreenState::_tutorialEvent(TutorialEvent event) {
  // Steps run 0 to 3; at 4 the tutorial is over and further events are ignored.
  if (!args.isTutorial || _tutorialStep >= 4) return;
  static constexpr TutorialEvent kAdvancesFrom[] = {TutorialEvent::placed, TutorialEvent::filled,
                                                    TutorialEvent::ran, TutorialEvent::openedBook};
  // Each step advances only on its own event, in order: at step 1 a "ran" event does nothing until
  // "filled" arrives.
  if (kAdvancesFrom[_tutorialStep] != event) return;
  ++_tutorialStep;
  // The ghost stops at the first advance and is not restarted here; the heartbeat stops when the
  // fourth step completes.
  _ghostAnimation.reset();
  if (_tutorialStep == 4) _heartbeatAnimation.reset();
  _redraw();
}

std::optional<BossInfo> ChallengeScreenState::_effectiveBoss() const {
  // A challenge's own boss takes precedence over the secret-level countdown.
  if (args.challenge && args.challenge->boss) return args.challenge->boss;
  if (args.isSecretLevel) return secretZoneBoss();
  return std::nullopt;
}

void ChallengeScreenState::_startBossTimer() {
  // Replaces the handle, so a chain started earlier stops at its next tick and only one chain
  // ticks.
  _cancelBossTimer();
  if (_scheduler == nullptr || !_shown) return;
  const TimerHandle timer = _newTimer();
  _bossTimer = timer;
  _scheduler->postAfter(std::chrono::seconds(1), [alive = Alive(_alive), timer] {
    if (const auto self = alive.lock()) (*self)->_bossTick(timer);
  });
}

void ChallengeScreenState::_cancelBossTimer() { _bossTimer.reset(); }

void ChallengeScreenState::_bossTick(TimerHandle timer) {
  // A tick of a cancelled or replaced chain, or after close, returns without reposting, which ends
  // that chain.
  if (!_shown || _bossTimer != timer) return;
  const auto boss = _effectiveBoss();
  if (!boss) return;
  // From 3 the count goes to 2, then 1; the tick at 1 clears the program and restores the full
  // limit, so the count shown never reaches 0.
  if (_bossSecondsLeft > 1) {
    --_bossSecondsLeft;
    _redraw();
  } else {
    _placed->clear();
    _bossSecondsLeft = boss->timeLimitSeconds;
    _redraw();
    _notice("¡Se acabó el tiempo! " + boss->name + " se recupera — inténtalo de nuevo.");
  }
  // The scheduler is non-null here, as only _startBossTimer begins a chain and it returns without
  // one; the next tick keeps the same handle.
  _scheduler->postAfter(std::chrono::seconds(1), [alive = Alive(_alive), timer] {
    if (const auto self = alive.lock()) (*self)->_bossTick(timer);
  });
}

}  // namespace trevalin
