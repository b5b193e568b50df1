/*
 * Composes a program editor, a run session and a guidance owner for one challenge or free-mode
 * screen, observing all three and passing their changes to the optional WorkspaceView hooks. Edits
 * go through _edited, which plays a sound, resets idle activity and reports tutorial events; runs
 * go through _runFree, and _verify wraps it to ask the result dialog and manage the boss
 * countdown. Callbacks that can outlive the state hold a weak pointer to _alive, and every hook
 * into the screen is gated on _shown, which close clears once.
 */
#include "app/workspace/challenge_screen_state.h"

#include <utility>

namespace trevalin {

namespace mp = mini_python;

namespace {

constexpr const char* kEmptyProgramText = "# Arrastra bloques al lienzo…";
constexpr const char* kIncompleteProgram = "Completa todos los huecos antes de ejecutar.";

}  // namespace

// _guidance reads _args rather than `arguments`, because `arguments` has already been moved into
// _args, which is declared and so initialised first.
ChallengeScreenState::ChallengeScreenState(ChallengeScreenArgs arguments, mp::RunDriver& driver,
                                           AudioManager& audio, platform::Scheduler* scheduler,
                                           WorkspaceView view)
    : _args(std::move(arguments)),
      _audio(audio),
      _view(std::move(view)),
      _session(driver, audio),
      _guidance(_args.challenge, _args.isSecretLevel, _args.isTutorial, scheduler),
      _alive(std::make_shared<ChallengeScreenState*>(this)) {
  _editor.setObserver(this);
  _session.setObserver(this);
  _guidance.setObserver(this);
}

ChallengeScreenState::~ChallengeScreenState() {
  // Dropping the only strong reference first makes every pending run callback or dialog answer
  // find its weak pointer expired; clearing the observers stops the owners from calling into a
  // destroyed state.
  _alive.reset();
  _editor.setObserver(nullptr);
  _session.setObserver(nullptr);
  _guidance.setObserver(nullptr);
}

void ChallengeScreenState::open() {
  _audio.playMusic(MusicTrack::focus);
  // Only a challenge with a faulty start program replaces the editor's content; free mode and the
  // tutorial leave it as constructed.
  if (_args.challenge && _args.challenge->buggyStart) {
    try {
      _editor.replace(CodeEngine::buildTree(*_args.challenge->buggyStart, _args.challenge->palette));
    } catch (const BuildTreeError&) {
      // A start program the palette cannot build leaves the workspace empty and playable.
      _editor.clear();
      _notice("No se pudo armar el programa inicial de este reto.");
    }
  }
  _guidance.open();
  _redraw();
}

void ChallengeScreenState::close() {
  // A second call does nothing. _shown is cleared before the run stops, so redraws and notices
  // that the stop triggers are dropped.
  if (!_shown) return;
  _shown = false;
  _guidance.close();
  _session.detach();
  _session.stop();
}

std::string ChallengeScreenState::programText() const {
  if (_editor.empty()) return kEmptyProgramText;
  return CodeEngine::renderWorkspace(*_editor.placed(), _args.pack.indentSize);
}

void ChallengeScreenState::_redraw() {
  // This and _notice stay silent after close and when the hook is empty.
  if (_shown && _view.redraw) _view.redraw();
}

void ChallengeScreenState::_notice(const std::string& text) {
  if (_shown && _view.showNotice) _view.showNotice(text);
}

// --- what the owners say -----------------------------------------------------------------

void ChallengeScreenState::programChanged(const ProgramChange& change) {
  if (!_shown) return;
  if (_view.programChanged) _view.programChanged(change);
  _redraw();
}

void ChallengeScreenState::revealStepBlock() {
  // Only when the session stopped at a block; with no step block there is nothing to reveal.
  if (_shown && _view.revealBlock && _session.stepBlock()) _view.revealBlock(_session.stepBlock());
}

void ChallengeScreenState::idleChanged(bool idle) {
  // Idle switches to the tension track, renewed activity back to focus.
  _audio.playMusic(idle ? MusicTrack::tension : MusicTrack::focus);
}

void ChallengeScreenState::countdownRanOut(const BossInfo& boss) {
  // The program is cleared even when the screen is no longer shown; only the notice depends on
  // _shown.
  _editor.clear();
  _notice("¡Se acabó el tiempo! " + boss.name + " se recupera — inténtalo de nuevo.");
}

// --- tree editing ------------------------------------------------------------------------

void ChallengeScreenState::_edited(EditResult result, Sfx sfx) {
  // A refused edit is silent: no sound, no reset of the idle timer, no tutorial event. Any other
  // result plays the given sound and counts as activity, and placed and filled also advance the
  // tutorial.
  if (result == EditResult::refused) return;
  _audio.playSfx(sfx);
  _guidance.resetActivity();
  if (result == EditResult::placed) _guidance.tutorialEvent(TutorialEvent::placed);
  if (result == EditResult::filled) _guidance.tutorialEvent(TutorialEvent::filled);
}

EditResult ChallengeScreenState::_onDrop(const BlockListPtr& list, std::size_t index, const DropPayload& payload) {
  const EditResult result = _editor.onDrop(list, index, payload);
  _edited(result, Sfx::unir);
  return result;
}

EditResult ChallengeScreenState::_insertNew(const BlockListPtr& list, std::size_t index, const BlockDefPtr& def) {
  const EditResult result = _editor.insertNew(list, index, def);
  _edited(result, Sfx::unir);
  return result;
}

EditResult ChallengeScreenState::_appendAtEnd(const BlockDefPtr& def) {
  const EditResult result = _editor.appendAtEnd(def);
  _edited(result, Sfx::unir);
  return result;
}

EditResult ChallengeScreenState::_moveBlock(const BlockListPtr& list, std::size_t index, const PlacedBlockPtr& block) {
  const EditResult result = _editor.moveBlock(list, index, block);
  _edited(result, Sfx::unir);
  return result;
}

EditResult ChallengeScreenState::_removeBlock(const PlacedBlockPtr& block) {
  const EditResult result = _editor.removeBlock(block);
  _edited(result, Sfx::eliminar);
  return result;
}

EditResult ChallengeScreenState::_moveNestedInto(const PlacedBlockPtr& target, std::size_t hole,
                                                const PlacedBlockPtr& block) {
  const EditResult result = _editor.moveNestedInto(target, hole, block);
  _edited(result, Sfx::unir);
  return result;
}

EditResult ChallengeScreenState::_fillHole(const PlacedBlockPtr& block, std::size_t hole, const std::string& text) {
  // This skips _edited, so typing into a hole plays nothing and leaves the idle timer running;
  // only a filled result reaches the tutorial.
  const EditResult result = _editor.setHoleText(block, hole, text);
  if (result == EditResult::filled) _guidance.tutorialEvent(TutorialEvent::filled);
  return result;
}

EditResult ChallengeScreenState::_dropInHole(const PlacedBlockPtr& block, std::size_t hole, const DropPayload& payload) {
  const EditResult result = _editor.fillHole(block, hole, payload);
  _edited(result, Sfx::unir);
  return result;
}

EditResult ChallengeScreenState::_fillSlotWithVariable(const PlacedBlockPtr& block, std::size_t hole,
                                                      const std::string& name) {
  const EditResult result = _editor.pickVariable(block, hole, name);
  _edited(result, Sfx::unir);
  return result;
}

EditResult ChallengeScreenState::_chooseOption(const PlacedBlockPtr& block, std::size_t hole, const std::string& option) {
  const EditResult result = _editor.chooseOption(block, hole, option);
  _edited(result, Sfx::unir);
  return result;
}

void ChallengeScreenState::_startDrag(const PlacedBlockPtr& block) {
  // A null block or a closed screen starts no drag and plays no sound.
  if (!block || !_shown) return;
  _editor.startDrag(block);
  _audio.playSfx(Sfx::despegar);
  _guidance.resetActivity();
}

void ChallengeScreenState::_endDrag(const PlacedBlockPtr& block) {
  if (!_shown) return;
  _editor.endDrag(block);
}

void ChallengeScreenState::_clearWorkspace() {
  // The run stops first, since it walks the same block lists the editor is about to clear; the
  // console and the terminal flag are reset with them.
  _session.stop();
  _editor.clear();
  _session.clearConsole();
  _showTerminal = false;
  _redraw();
}

bool ChallengeScreenState::_loadWorkspaceFromBlocks(const Json& blocks) {
  BlockList loaded;
  // Parsing comes first, so bad JSON returns false before the run, the program or the console is
  // touched.
  try {
    loaded = CodeEngine::workspaceFromJson(blocks);
  } catch (const JsonReadError&) {
    return false;
  }
  _session.stop();
  _editor.replace(std::move(loaded));
  _session.clearConsole();
  _showTerminal = false;
  _redraw();
  return true;
}

// --- runs ----------------------------------------------------------------------------------

bool ChallengeScreenState::_checkRunnable() {
  // An empty program is never runnable; otherwise every block of the flattened tree must be
  // complete, and the first incomplete one ends the search.
  bool complete = !_editor.empty();
  if (complete) {
    for (const PlacedBlockPtr& block : CodeEngine::flattenAll(*_editor.placed())) {
      if (!block->isComplete()) {
        complete = false;
        break;
      }
    }
  }
  if (!complete) _notice(kIncompleteProgram);
  return complete;
}

void ChallengeScreenState::_runFree(std::function<void()> onEnded) {
  // A refused run still calls onEnded at once, so a caller waiting on it is released.
  if (_session.running() || !_shown || !_checkRunnable()) {
    if (onEnded) onEnded();
    return;
  }
  _guidance.resetActivity();
  // The rendered text at the start is kept for _canShare, which compares it with the current
  // program.
  _lastRunText = CodeEngine::renderWorkspace(*_editor.placed(), _args.pack.indentSize);
  _showTerminal = true;
  _consoleVisible = true;
  // The callback holds only the weak pointer: if the state is gone the tutorial event is skipped,
  // yet onEnded still runs.
  _session.start(_editor.placed(), [alive = Alive(_alive), onEnded = std::move(onEnded)](const mp::RunResult&) {
    if (const auto self = alive.lock()) {
      if ((*self)->_shown) (*self)->_guidance.tutorialEvent(TutorialEvent::ran);
    }
    if (onEnded) onEnded();
  });
  _redraw();
}

void ChallengeScreenState::_verify(std::function<void()> onEnded) {
  // These checks repeat _runFree's so that a refused verification leaves the boss countdown
  // running; only an accepted run cancels it.
  if (!_args.challenge || _session.running() || !_shown || !_checkRunnable()) {
    if (onEnded) onEnded();
    return;
  }
  _guidance.cancelBossTimer();
  _runFree([alive = Alive(_alive), onEnded = std::move(onEnded)] {
    const auto self = alive.lock();
    // Once the state is destroyed the run's end is dropped and onEnded is not called; the same
    // holds for the dialog's answer.
    if (!self) return;
    ChallengeScreenState& s = **self;
    // Without a shown screen or a dialog hook there is no verdict: the countdown restarts when a
    // boss applies.
    if (!s._shown || !s._view.showResultDialog) {
      if (s._shown && s._guidance.effectiveBoss()) s._guidance.startBossTimer();
      if (onEnded) onEnded();
      return;
    }
    s._view.showResultDialog([alive, onEnded](std::optional<bool> answer) {
      const auto again = alive.lock();
      if (!again) return;
      ChallengeScreenState& t = **again;
      if (t._shown) {
        // Only an explicit true marks the challenge solved; false or no answer restarts the
        // countdown when a boss applies.
        if (answer == true) {
          t._solved = true;
          t._redraw();
        } else if (t._guidance.effectiveBoss()) {
          t._guidance.startBossTimer();
        }
      }
      if (onEnded) onEnded();
    });
  });
}

void ChallengeScreenState::_submitInput(const std::u16string& text) { _session.submitInput(text); }
void ChallengeScreenState::_pauseRun() { _session.pause(); }
void ChallengeScreenState::_resumeRun() { _session.resume(); }
void ChallengeScreenState::_stepOnce() { _session.stepOnce(); }
void ChallengeScreenState::_stepToNextChange() { _session.stepToNextChange(); }
void ChallengeScreenState::_resetTurtles() { _session.resetTurtles(); }

void ChallengeScreenState::_copyCode(const std::string& text) {
  if (_view.copyToClipboard) _view.copyToClipboard(text);
  _notice("Código copiado.");
}

void ChallengeScreenState::_setSliderValue(const std::u16string& name, double value) {
  _session.setSliderValue(name, value);
}

void ChallengeScreenState::_setStepDelayMs(double delayMs) {
  _session.setStepDelayMs(delayMs);
  _redraw();
}

void ChallengeScreenState::_setEdgeMode(bool horizontal, TurtleWorldEdgeMode mode) {
  // Only the chosen axis changes; choosing vertical, for example, passes edgeModeX through as it
  // was.
  _session.setEdgeModes(horizontal ? mode : _session.edgeModeX(), horizontal ? _session.edgeModeY() : mode);
  _redraw();
}

// --- the console panel and the bottom row -------------------------------------------------

void ChallengeScreenState::_toggleTerminal() {
  _showTerminal = !_showTerminal;
  _redraw();
}

void ChallengeScreenState::_toggleConsole() {
  _consoleVisible = !_consoleVisible;
  _redraw();
}

void ChallengeScreenState::_showTurtleView(bool shown) {
  _turtleView = shown;
  _redraw();
}

void ChallengeScreenState::_showDataView(bool shown) {
  _dataView = shown;
  _redraw();
}

void ChallengeScreenState::_tutorialEvent(TutorialEvent event) { _guidance.tutorialEvent(event); }

std::vector<RowControl> ChallengeScreenState::bottomRow() const {
  std::vector<RowControl> row;
  // While a block is dragged, the first control becomes an unlabelled trash target instead of
  // Limpiar.
  if (_editor.draggingBlock()) {
    row.push_back({RowControlId::clearOrTrash, "", RowIcon::trash, true});
  } else {
    row.push_back({RowControlId::clearOrTrash, "Limpiar", RowIcon::wasteBin, true});
  }
  const bool hasProgram = !_editor.empty();
  const bool running = _session.running();
  const bool stepping = _session.stepping();

  // Challenge mode shows only clear and run; once solved, the run control turns into Continuar.
  if (_args.challenge) {
    if (_solved) {
      row.push_back({RowControlId::run, "Continuar", RowIcon::forward, true});
    } else if (running) {
      row.push_back({RowControlId::run, "Ejecutando…", RowIcon::hourglass, false});
    } else {
      row.push_back({RowControlId::run, "Ejecutar", RowIcon::play, true});
    }
    return row;
  }

  row.push_back({RowControlId::share, "Compartir con la comunidad", RowIcon::group, _canShare()});
  row.push_back({RowControlId::copyCode, "Copiar código", RowIcon::copy, hasProgram});
  row.push_back({RowControlId::experiment, "Experimento", RowIcon::flask, hasProgram && !running});
  // While paused, resume and both step controls appear; they, like pause, are disabled while a
  // step is in progress.
  if (running) {
    if (_session.paused()) {
      row.push_back({RowControlId::pauseResume, "Reanudar", RowIcon::play, !stepping});
      row.push_back({RowControlId::stepOnce, "Avanzar una línea", RowIcon::arrow, !stepping});
      row.push_back({RowControlId::stepToNextChange, "Avanzar al próximo cambio", RowIcon::skip, !stepping});
    } else {
      row.push_back({RowControlId::pauseResume, "Pausar", RowIcon::pause, !stepping});
    }
    row.push_back({RowControlId::run, "Ejecutando…", RowIcon::hourglass, false});
  } else {
    row.push_back({RowControlId::run, "Ejecutar", RowIcon::play, hasProgram});
  }
  return row;
}

bool ChallengeScreenState::_canShare() const {
  // Sharing needs free mode, no run in progress, a non-empty console without error lines, and a
  // program whose rendered text still equals the text at the last run's start.
  if (_args.challenge || _session.running() || _session.console().empty()) return false;
  for (const TermLine& line : _session.console()) {
    if (line.kind == TermLineKind::error) return false;
  }
  return _lastRunText && *_lastRunText == CodeEngine::renderWorkspace(*_editor.placed(), _args.pack.indentSize);
}

ConsoleView ChallengeScreenState::_consoleView() const {
  // The flags are checked in a fixed priority: turtle over data over terminal, with the code view
  // as fallback.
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
  return "";
}

std::optional<std::string> ChallengeScreenState::consoleHeaderLink() const {
  // There is no link before anything reached the console, and none in the turtle and data views.
  if (_session.console().empty()) return std::nullopt;
  switch (_consoleView()) {
    case ConsoleView::terminal: return "ver código";
    case ConsoleView::code: return "ver salida";
    case ConsoleView::turtle:
    case ConsoleView::data: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace trevalin
