// The state of the challenge workspace: the one owner of the program tree, the console, the run
// in progress and every list and map a run uses, with the operations that edit the tree, run
// and step the program and fill the console.
//
// It is a plain class: a test drives it without a window, and the screen's widgets draw its
// fields and forward taps, drops and keys to its operations. What it needs from the screen
// (a redraw, a four-second notice, the clipboard, the result dialog) goes through
// `WorkspaceView`; every hook may be empty.
//
// Ownership: `_placed` and the container bodies are shared lists that a run walks by position
// while the learner edits them; the run's world (turtles, grids, data maps, input) is one
// shared `World` that the fields `_turtles` … `_input` name. Lists and maps are created once
// and cleared in place, never replaced. Callbacks of a run, a step or a timer hold only a weak
// token of the state, so nothing reaches a state that is gone; `close()` cancels the run.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/mini_python.h"
#include "app/engine/mini_python/run_driver.h"
#include "app/engine/mini_python/term_line.h"
#include "app/engine/mini_python/run_world.h"
#include "app/engine/mini_python/world_statements.h"
#include "app/engine/turtle_state.h"
#include "app/models/models.h"
#include "app/platform/scheduler.h"
#include "app/services/audio_manager.h"
#include "app/widgets/focus_node.h"


namespace trevalin {

using mini_python::TermLine;
using mini_python::TermLineKind;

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
  // A short result or refusal at the bottom of the screen, for four seconds.
  std::function<void(const std::string& text)> showNotice;
  // Plain text onto the clipboard.
  std::function<void(const std::string& text)> copyToClipboard;
  // The result dialog of a verdict; answers true for solved, anything else otherwise.
  std::function<void(std::function<void(std::optional<bool> answer)> done)> showResultDialog;
};

// Identity of a drawn item (a row, a panel, the canvas): the widget layer maps it to the
// widget that carries it. Each handle made is new.
struct ViewHandle {
  std::uint64_t id = 0;
  static ViewHandle make();
  friend bool operator==(const ViewHandle&, const ViewHandle&) = default;
};

// The workspace box's vertical scroll position, and a pending request to bring a row into
// view that the widget honours after its next frame.
struct ScrollController {
  struct Reveal {
    ViewHandle row;
    double alignment = 0.5;
    std::chrono::milliseconds duration{220};
  };
  double offset = 0.0;
  std::optional<Reveal> reveal;
  bool released = false;
};

// A repeating animation the screen's clock drives (the tutorial ghost, the heartbeat pulse).
struct RepeatingAnimation {
  std::chrono::milliseconds cycle{0};
};

// A timer of the state: a scheduled task acts only while its handle is still the one stored
// in the field, so cancelling is resetting the field.
struct TimerHandle {
  std::uint64_t id = 0;
  friend bool operator==(const TimerHandle&, const TimerHandle&) = default;
};

// A reporter definition dragged from a palette strip.
struct ReporterDrag {
  BlockDefPtr def;
};

// What can be dropped on the tree or a hole: a palette block, a placed block, a variable name
// or a reporter from a strip.
using DropPayload = std::variant<BlockDefPtr, PlacedBlockPtr, std::string, ReporterDrag>;

// A place in the tree: a list (the top level or a container's body) and an index in it.
struct TreePlace {
  BlockListPtr list;
  std::size_t index = 0;
};

// Where a nested value sits: its owner block, the hole, and the part of a comma group.
struct NestedValuePlace {
  PlacedBlockPtr owner;
  std::size_t hole = 0;
  std::optional<std::size_t> part;
};

enum class TutorialEvent { placed, filled, ran, openedBook };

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

class ChallengeScreenState {
 public:
  // The limits of every run of the screen (the interpreter's smaller defaults serve sweeps).
  static constexpr std::int64_t _effectiveMaxSteps = 20'000'000;
  static constexpr std::int64_t _effectiveMaxTurtles = 10'000;
  static constexpr std::int64_t _effectiveMaxPatchCells = 40'000;
  static constexpr std::int64_t _effectiveMaxPlotPoints = 20'000;
  static constexpr std::int64_t _effectiveMaxHistogramValues = 20'000;
  // The console keeps the newest lines of a run; older ones give way to one info line.
  static constexpr std::size_t kMaxConsoleLines = 20'000;
  static constexpr std::chrono::milliseconds kIdleAfter{25'000};
  static constexpr std::int64_t kHintCost = 15;
  static constexpr std::chrono::milliseconds kGhostCycle{2'600};
  static constexpr std::chrono::milliseconds kHeartbeatCycle{1'300};

  // `driver` resumes the runs (the Qt driver in the app, the virtual clock in tests);
  // `scheduler` drives the idle timer and the countdown and may be null (no timers).
  ChallengeScreenState(ChallengeScreenArgs args, mini_python::RunDriver& driver,
                       AudioManager& audio, platform::Scheduler* scheduler,
                       WorkspaceView view = {});
  ~ChallengeScreenState();
  ChallengeScreenState(const ChallengeScreenState&) = delete;
  ChallengeScreenState& operator=(const ChallengeScreenState&) = delete;

  // --- Arguments and modes ---
  const ChallengeScreenArgs args;
  const std::optional<Challenge>& challenge() const { return args.challenge; }
  bool _isFreeMode() const { return !args.challenge && !args.isTutorial; }
  bool shown() const { return _shown; }

  // --- Opening and closing ---

  // Focus music, the idle timer, the faulty start program, the countdown, the tutorial's
  // animations.
  void open();
  // The screen left the navigation stack: timers stop, the run is cancelled and a pending
  // input request is released so the run can end; nothing after this changes the screen.
  void close();

  // The text of the program as this redraw shows it.
  std::string programText() const;

  // --- Tree editing ---

  void _onDrop(const BlockListPtr& list, std::size_t index, const DropPayload& payload);
  void _insertNew(const BlockListPtr& list, std::size_t index, const BlockDefPtr& def);
  // A tap on a palette block: at the end of the top level, never into a body.
  void _appendAtEnd(const BlockDefPtr& def);
  void _moveBlock(const BlockListPtr& list, std::size_t index, const PlacedBlockPtr& block);
  // Dropped on the trash: out of the tree, or out of its hole.
  void _removeBlock(const PlacedBlockPtr& block);
  // The long press picked a placed block up, and the drag that ended.
  void _startDrag(const PlacedBlockPtr& block);
  void _endDrag(const PlacedBlockPtr& block);
  // "Limpiar": the program and the console go; turtles, grids and data stay.
  void _clearWorkspace();
  // Replaces the program with blocks read from their JSON; false (and nothing changed) when
  // the JSON is not a program.
  bool _loadWorkspaceFromBlocks(const Json& blocks);

  std::optional<TreePlace> _locate(const BlockListPtr& list, const PlacedBlockPtr& block) const;
  static bool _isWithinSubtree(const PlacedBlock& container, const BlockList& list);
  std::optional<NestedValuePlace> _locateNestedValue(const PlacedBlockPtr& block) const;
  void _clearNestedValue(const PlacedBlockPtr& owner, std::size_t hole,
                         std::optional<std::size_t> part);

  // --- Runs, steps and the console ---

  // False (with the notice) when the program is empty or a hole anywhere is empty.
  bool _checkRunnable();
  // Starts a run; `onEnded` is called once the run has ended and the console shows its end
  // (also when it was refused or the screen is gone).
  void _runFree(std::function<void()> onEnded = {});
  // Challenge mode: runs, then asks the result dialog for the verdict.
  void _verify(std::function<void()> onEnded = {});
  void _appendOutput(const std::u16string& text);
  void _submitInput(const std::u16string& text);
  void _pauseRun();
  void _resumeRun();
  void _stepOnce();
  void _stepToNextChange();
  // "Detener tortuga" / "Reiniciar tortuga".
  void _resetTurtles();
  void _scrollToCurrentStepBlock();
  void _copyCode(const std::string& text);
  // A slider of the data panel moved.
  void _setSliderValue(const std::u16string& name, double value);
  // The "ver código" / "ver salida" link.
  void _toggleTerminal();

  ConsoleView _consoleView() const;
  static const char* consoleViewName(ConsoleView view);
  // The header link of the console panel, when it has one.
  std::optional<std::string> consoleHeaderLink() const;
  std::vector<RowControl> bottomRow() const;
  bool _canShare() const;

  // --- Guidance that the edits and runs report to ---

  void _resetActivity();
  void _tutorialEvent(TutorialEvent event);
  std::optional<BossInfo> _effectiveBoss() const;
  void _startBossTimer();
  void _cancelBossTimer();

  // --- The state's fields ---

  BlockListPtr _placed = std::make_shared<BlockList>();
  ScrollController _workspaceScroll;
  ViewHandle _firstPaletteChipKey = ViewHandle::make();
  PlacedBlockPtr _draggingBlock;
  std::deque<TermLine> _console;
  bool _outputLineOpen = false;
  bool _showTerminal = false;
  bool _running = false;
  bool _paused = false;
  bool _stepping = false;
  PlacedBlockPtr _stepBlock;
  ViewHandle _stepBlockKey = ViewHandle::make();
  std::optional<std::u16string> _inputPrompt;
  std::optional<mini_python::PendingText> _pendingInput;
  std::int64_t _inputCount = 0;
  std::optional<std::string> _lastRunText;
  bool _consoleVisible = false;

 private:
  // Declared ahead of the fields that name its parts.
  mini_python::RunWorldPtr _world = std::make_shared<mini_python::RunWorld>();

 public:
  std::vector<std::shared_ptr<TurtleState>>& _turtles = _world->turtles;
  InputState& _input = _world->input;
  FocusNode _canvasFocus{"lienzo de tortuga"};
  ViewHandle _canvasKey = ViewHandle::make();
  std::vector<std::shared_ptr<PatchGrid>>& _patchGrids = _world->patchGrids;
  mini_python::NamedMap<std::vector<double>>& _plotSeries = _world->plotSeries;
  mini_python::NamedMap<std::vector<mini_python::XYPoint>>& _plotXY = _world->plotXY;
  mini_python::NamedMap<std::vector<double>>& _histograms = _world->histograms;
  mini_python::NamedMap<mini_python::Value>& _monitors = _world->monitors;
  mini_python::NamedMap<double>& _sliderValues = _world->sliderValues;
  mini_python::NamedMap<mini_python::SliderRange>& _sliderRanges = _world->sliderRanges;
  bool _turtleView = false;
  bool _dataView = false;
  ViewHandle _dataPanelKey = ViewHandle::make();
  ViewHandle _turtlePanelKey = ViewHandle::make();

 private:
  // Outlives the interpreter: the bindings must still be there while an abandoned run unwinds.
  std::unique_ptr<mini_python::WorldAttachment> _worldAttachment;

 public:
  std::unique_ptr<mini_python::MiniPython> _interpreter;
  double _stepDelayMs = 60;
  TurtleWorldEdgeMode _edgeModeX = TurtleWorldEdgeMode::free;
  TurtleWorldEdgeMode _edgeModeY = TurtleWorldEdgeMode::free;
  bool _introCollapsed = false;
  std::optional<TimerHandle> _bossTimer;
  std::int64_t _bossSecondsLeft = 0;
  std::optional<TimerHandle> _idleTimer;
  bool _idle = false;
  bool _guidePulse = false;
  bool _solved = false;
  int _tutorialStep = 0;
  std::optional<RepeatingAnimation> _ghostAnimation;
  std::optional<RepeatingAnimation> _heartbeatAnimation;

  // The shared world of the runs (what the canvas and the data panel draw).
  const mini_python::RunWorldPtr& world() const { return _world; }

 private:
  using Alive = std::weak_ptr<ChallengeScreenState*>;

  void _redraw();
  void _notice(const std::string& text);
  void _play(Sfx sfx);
  bool _isInTree(const BlockListPtr& list) const;
  void _addConsoleLine(TermLine line);
  void _trimConsole();
  mini_python::MiniPythonOptions _runOptions() const;
  mini_python::RunHandlers _runHandlers();
  void _onRunEnded(const mini_python::RunResult& result, const std::function<void()>& onEnded);
  // Cancels a run in progress and answers its pending input, so it ends at its next step.
  void _stopRunAndReleaseInput();
  void _afterStep();
  TimerHandle _newTimer() { return TimerHandle{++_timerSerial}; }
  void _bossTick(TimerHandle timer);

  mini_python::RunDriver& _driver;
  AudioManager& _audio;
  platform::Scheduler* _scheduler;
  WorkspaceView _view;
  bool _shown = true;
  std::uint64_t _timerSerial = 0;
  // Lines dropped from the top of the console by the bound, shown by its first line.
  std::size_t _droppedConsoleLines = 0;
  std::shared_ptr<ChallengeScreenState*> _alive;
};

}  // namespace trevalin
