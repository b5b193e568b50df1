// The challenge workspace as one screen sees it: the program editor, the run session and the
// guidance composed, with the rules that join them (an edit plays its sound and counts as
// activity, a run clears the console and shows it, a verdict stops the countdown) and the
// screen's own choices (which console view, the bottom row).
//
// Each owner keeps its own state behind its operations; this class holds only what belongs
// to no owner. It is plain C++: a test drives it without a window, and the screen draws the
// owners and forwards taps, drops and keys to the operations here. What it needs from the
// screen (a redraw, a four-second notice, the clipboard, the result dialog, bringing a block
// into view) goes through `WorkspaceView`; every hook may be empty.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/mini_python/run_driver.h"
#include "app/models/models.h"
#include "app/platform/scheduler.h"
#include "app/services/audio_manager.h"
#include "app/workspace/guidance.h"
#include "app/workspace/program_editor.h"
#include "app/workspace/run_session.h"

namespace trevalin {

// What the workspace is opened with; fixed for the life of the screen.
struct ChallengeScreenArgs {
  // None in free mode and in the tutorial.
  std::optional<Challenge> challenge;
  ContentPack pack;
  // The blocks the palette offers.
  std::vector<BlockDefPtr> palette;
  std::string title;
  bool grantsWorldKey = false;
  bool isSecretLevel = false;
  bool isTutorial = false;
};

// What the state asks of the screen that shows it.
struct WorkspaceView {
  // Draw the state again (coalesced by the widget; may be called from inside a run).
  std::function<void()> redraw;
  // The program's tree changed: the program view lays out again.
  std::function<void(const ProgramChange& change)> programChanged;
  // A short result or refusal at the bottom of the screen, for four seconds.
  std::function<void(const std::string& text)> showNotice;
  // Plain text onto the clipboard.
  std::function<void(const std::string& text)> copyToClipboard;
  // The result dialog of a verdict; answers true for solved, anything else otherwise.
  std::function<void(std::function<void(std::optional<bool> answer)> done)> showResultDialog;
  // Bring the block a pause or a step stopped at into view.
  std::function<void(const PlacedBlockPtr& block)> revealBlock;
};

// The four views of the console panel, in the order they are chosen.
enum class ConsoleView { turtle, data, terminal, code };

// One control of the bottom button row, as the widget draws it.
enum class RowControlId { clearOrTrash, share, copyCode, experiment, pauseResume, stepOnce,
                          stepToNextChange, run };
enum class RowIcon { wasteBin, trash, group, copy, flask, pause, play, arrow, skip, hourglass,
                     forward };
struct RowControl {
  RowControlId id;
  std::string label;
  RowIcon icon;
  bool enabled = true;
  friend bool operator==(const RowControl&, const RowControl&) = default;
};

class ChallengeScreenState final : private ProgramEditorObserver,
                                   private RunSessionObserver,
                                   private GuidanceObserver {
 public:
  // `driver` resumes the runs (the Qt driver in the app, the virtual clock in tests);
  // `scheduler` drives the idle timer and the countdown and may be null (no timers). Both must
  // outlive the state.
  ChallengeScreenState(ChallengeScreenArgs args, mini_python::RunDriver& driver,
                       AudioManager& audio, platform::Scheduler* scheduler,
                       WorkspaceView view = {});
  ~ChallengeScreenState();
  ChallengeScreenState(const ChallengeScreenState&) = delete;
  ChallengeScreenState& operator=(const ChallengeScreenState&) = delete;

  // --- Arguments, modes and the owners ---
  const ChallengeScreenArgs& args() const { return _args; }
  const std::optional<Challenge>& challenge() const { return _args.challenge; }
  bool _isFreeMode() const { return !_args.challenge && !_args.isTutorial; }
  bool shown() const { return _shown; }

  const ProgramEditor& editor() const { return _editor; }
  const RunSession& session() const { return _session; }
  const Guidance& guidance() const { return _guidance; }
  // The program's top level (its lists are shared with a run that walks them).
  const BlockListPtr& placed() const { return _editor.placed(); }

  // --- Opening and closing ---

  // Focus music, the idle timer, the faulty start program, the countdown, the tutorial's
  // animations.
  void open();
  // The screen left the navigation stack: timers stop, the run is cancelled and a pending
  // input request is released so the run can end; nothing after this changes the screen.
  void close();

  // The text of the program as this redraw shows it.
  std::string programText() const;

  // --- Tree editing: each plays its sound and counts as activity when it did something ---

  EditResult _onDrop(const BlockListPtr& list, std::size_t index, const DropPayload& payload);
  EditResult _insertNew(const BlockListPtr& list, std::size_t index, const BlockDefPtr& def);
  EditResult _appendAtEnd(const BlockDefPtr& def);
  EditResult _moveBlock(const BlockListPtr& list, std::size_t index, const PlacedBlockPtr& block);
  EditResult _removeBlock(const PlacedBlockPtr& block);
  // A placed block dropped into a hole that takes it.
  EditResult _moveNestedInto(const PlacedBlockPtr& target, std::size_t hole, const PlacedBlockPtr& block);
  // The picker gave a hole a text (an option or what was typed; an empty one fills it too):
  // no sound, and it does not count as activity for the idle timer.
  EditResult _fillHole(const PlacedBlockPtr& block, std::size_t hole, const std::string& text);
  // A value dropped on a hole, or a variable picked for it: "unir", activity, "filled".
  EditResult _dropInHole(const PlacedBlockPtr& block, std::size_t hole, const DropPayload& payload);
  // The picker gave a hole a variable: its chip replaces what the hole held (appended in a
  // group); "unir", activity, "filled".
  EditResult _fillSlotWithVariable(const PlacedBlockPtr& block, std::size_t hole, const std::string& name);
  // The fixed-choice menu: another option plays "unir", counts as activity and reports
  // "filled"; the current one does nothing.
  EditResult _chooseOption(const PlacedBlockPtr& block, std::size_t hole, const std::string& option);
  void _startDrag(const PlacedBlockPtr& block);
  void _endDrag(const PlacedBlockPtr& block);
  // "Limpiar": the program and the console go; turtles, grids and data stay.
  void _clearWorkspace();
  // Replaces the program with blocks read from their JSON; false (and nothing changed) when
  // the JSON is not a program.
  bool _loadWorkspaceFromBlocks(const Json& blocks);

  // --- Runs, steps and the console ---

  // False (with the notice) when the program is empty or a hole anywhere is empty.
  bool _checkRunnable();
  // Starts a run; `onEnded` is called once the run has ended and the console shows its end
  // (also when it was refused or the screen is gone).
  void _runFree(std::function<void()> onEnded = {});
  // Challenge mode: runs, then asks the result dialog for the verdict.
  void _verify(std::function<void()> onEnded = {});
  void _submitInput(const std::u16string& text);
  void _pauseRun();
  void _resumeRun();
  void _stepOnce();
  void _stepToNextChange();
  // "Detener tortuga" / "Reiniciar tortuga".
  void _resetTurtles();
  void _copyCode(const std::string& text);
  // A slider of the data panel moved.
  void _setSliderValue(const std::u16string& name, double value);
  // The speed row and the edge-mode sheet; a run takes them when it starts.
  void _setStepDelayMs(double delayMs);
  void _setEdgeMode(bool horizontal, TurtleWorldEdgeMode mode);

  // --- The console panel and the bottom row ---

  // The "ver código" / "ver salida" link.
  void _toggleTerminal();
  // The palette's console button.
  void _toggleConsole();
  void _showTurtleView(bool shown);
  void _showDataView(bool shown);
  bool consoleVisible() const { return _consoleVisible; }
  bool showTerminal() const { return _showTerminal; }
  bool turtleView() const { return _turtleView; }
  bool dataView() const { return _dataView; }
  ConsoleView _consoleView() const;
  static const char* consoleViewName(ConsoleView view);
  // The header link of the console panel, when it has one.
  std::optional<std::string> consoleHeaderLink() const;
  std::vector<RowControl> bottomRow() const;
  bool _canShare() const;
  bool solved() const { return _solved; }
  // The text of the program at the start of the last run.
  const std::optional<std::string>& lastRunText() const { return _lastRunText; }

  // --- Guidance that the edits and runs report to ---
  void _tutorialEvent(TutorialEvent event);
  void _setGuidePulse(bool on) { _guidance.setGuidePulse(on); }
  // While a dialog the game opened by itself covers the screen (Guidance::holdCountdown).
  void _holdCountdown() { _guidance.holdCountdown(); }
  void _releaseCountdown() { _guidance.releaseCountdown(); }

  // The shared world of the runs (what the canvas and the data panel draw).
  const mini_python::RunWorldPtr& world() const { return _session.world(); }

 private:
  using Alive = std::weak_ptr<ChallengeScreenState*>;

  void programChanged(const ProgramChange& change) override;
  void consoleChanged() override { _redraw(); }
  void runStateChanged() override { _redraw(); }
  void worldChanged() override { _redraw(); }
  void revealStepBlock() override;
  void guidanceChanged() override { _redraw(); }
  void idleChanged(bool idle) override;
  void countdownRanOut(const BossInfo& boss) override;

  void _redraw();
  void _notice(const std::string& text);
  // The learner did something: the idle timer starts again.
  void _edited(EditResult result, Sfx sfx);

  const ChallengeScreenArgs _args;
  AudioManager& _audio;
  WorkspaceView _view;
  bool _shown = true;

  ProgramEditor _editor;
  RunSession _session;
  Guidance _guidance;

  bool _showTerminal = false;
  bool _consoleVisible = false;
  bool _turtleView = false;
  bool _dataView = false;
  bool _solved = false;
  std::optional<std::string> _lastRunText;
  std::shared_ptr<ChallengeScreenState*> _alive;
};

}  // namespace trevalin
