// The challenge workspace screen: the app bar, the main area (the program's workspace box, the
// block palette and the console panel) and the bottom button row, all drawn from one
// `ChallengeScreenState` that the screen owns. The driver of its runs and the scheduler of its
// timers come from outside: the app's Qt driver and scheduler, a virtual clock in tests.
//
// Wide windows (at least kWideFrom logical pixels) put the console panel at the right, full
// height, beside the column of program and palette; narrow ones stack program, console and
// palette. Every change of the state asks for a redraw; redraws are coalesced into one per
// turn of the event loop (redrawNow() draws at once). The program view lays the program out
// only when the editor reports a change of the tree: a redraw for a console line, a run step
// or a turtle move only repaints what changed.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/mini_python/run_driver.h"
#include "app/platform/scheduler.h"
#include "app/services/export_saving.h"
#include "app/workspace/challenge_screen_state.h"
#include "app/workspace/palette_rules.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QHBoxLayout;

namespace trevalin {

class AppBar;
class BlockPalette;
class DataPanel;
class ExperimentDialog;
class TurtlePictures;
class TurtleSpeedRow;
class TurtleView;
class ChallengeGuidance;
class ConsoleLineModel;
class ConsoleLinesView;
class ProgramView;
class TrashTarget;
class WorkspaceBox;
class SessionConsoleSource;
class TerminalPage;

// What drives the screen's time.
struct ChallengeScreenClocks {
  // Resumes the runs (the app's QtRunDriver); none: the screen makes a QtRunDriver.
  std::shared_ptr<mini_python::RunDriver> driver;
  // The idle timer and the countdown; none: no timers.
  std::shared_ptr<platform::Scheduler> scheduler;
};

class ChallengeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 760;
  // The console panel: its padding and the gap below its header row.
  static constexpr int kConsolePadding = 14;
  static constexpr int kConsoleHeaderGap = 10;
  static constexpr int kSpeedRowGap = 10;
  // Heights of the console panel's views in the narrow layout (the wide one fills the panel):
  // the canvas and the data panel, and the most the terminal and the code view take.
  static constexpr int kNarrowCanvasHeight = 130;
  static constexpr int kNarrowDataHeight = 260;
  static constexpr int kNarrowTerminalHeight = 180;
  static constexpr int kNarrowCodeHeight = 120;

  // `onLeave` closes the screen (the back button, "Continuar").
  ChallengeScreen(ChallengeScreenArgs args, AudioManager& audio, ChallengeScreenClocks clocks,
                  std::function<void()> onLeave, QWidget* parent = nullptr);
  ~ChallengeScreen() override;

  ChallengeScreenState& state() { return *state_; }
  bool isWide() const { return width() >= kWideFrom; }
  // Draws everything from the state now.
  void redrawNow();
  // True from a change until the redraw it asked for (during a run, at the next frame).
  bool redrawPending() const { return redrawPending_; }

  AppBar* appBar() const { return appBar_; }
  BlockPalette* blockPalette() const { return palette_; }
  QWidget* workspaceBox() const;
  ProgramView* programView() const { return programView_; }
  QWidget* consolePanel() const { return consolePanel_; }
  // The terminal page of the console panel: the lines, and the input row below them.
  QWidget* terminal() const;
  ConsoleLinesView* consoleLines() const { return consoleLines_; }
  // The input row's text field, while the run waits for input.
  QLineEdit* inputField() const;
  QPlainTextEdit* codeView() const { return codeView_; }
  // The world views of the console panel: the turtle canvas with its speed row, and the data.
  TurtleView* turtleView() const { return turtleView_; }
  TurtleSpeedRow* turtleSpeedRow() const { return speedRow_; }
  DataPanel* dataPanel() const { return dataPanel_; }
  // "Detener tortuga" / "Reiniciar tortuga" in the header of the turtle view.
  QPushButton* turtleResetButton() const { return turtleReset_; }
  // The decoded turtle pictures the canvas draws (none: marks only).
  void setTurtlePictures(std::shared_ptr<const TurtlePictures> pictures);
  // The bottom row's button for `id`, when the row shows it.
  QPushButton* rowButton(RowControlId id) const;
  // The trash that stands in for "Limpiar" while a placed block is dragged; null otherwise.
  TrashTarget* trashTarget() const;

  // The banners, hints and program files of the screen.
  ChallengeGuidance& guidance() { return *guidance_; }
  // The palette's "Guardar programa" and "Abrir programa guardado".
  void saveProgram();
  void openProgram();
  // "Experimento": the experiment dialog over the placed program (not while a run is going).
  void openExperiment();
  ExperimentDialog* experimentDialog() const;
  // The palette's "Configurar el lienzo" and "Guardar imagen del lienzo".
  void showTurtleWorldSheet();
  void exportTurtleAsImage();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scheduleRedraw();
  void layoutMain();
  // Places the workspace box, the palette and the console panel in the main area as it is.
  void layoutMainArea();
  // True when the palette was built again.
  bool refreshPalette();
  void applySecretLook();
  // The height of `view` in the narrow layout, `width` wide (the turtle view with its speed
  // row; the terminal and the code view as tall as their text, up to their limit).
  int narrowViewHeight(ConsoleView view, int width) const;
  int narrowConsoleHeight(int width) const;
  void layoutGuidance();
  void connectProgramView();
  void refreshProgram();
  void rebuildBottomRow();
  QPushButton* makeRowButton(RowControlId id);
  void refreshConsole();
  void refreshInputRow();
  void focusNewInputRow();
  void onRowControl(RowControlId id);
  void showResultDialog(std::function<void(std::optional<bool>)> done);
  NoticeTarget noticeTarget();
  // A tap on hole `hole` of `block`, drawn at `anchor` (in the screen's coordinates).
  void pickSlot(const PlacedBlockPtr& block, std::size_t hole, QRect anchor);

  // Declared ahead of the state, which must go first: its runs hold the driver.
  std::shared_ptr<mini_python::RunDriver> driver_;
  std::shared_ptr<platform::Scheduler> scheduler_;
  AudioManager& audio_;
  std::function<void()> onLeave_;
  std::unique_ptr<ChallengeScreenState> state_;
  std::unique_ptr<ChallengeGuidance> guidance_;
  std::unique_ptr<SessionConsoleSource> consoleSource_;
  std::unique_ptr<ConsoleLineModel> consoleModel_;
  bool redrawPending_ = false;
  // A run asks for a redraw at every line and move: while one runs, a redraw waits for the
  // next frame after the last one (outside runs, and after a quiet spell, it comes at the next
  // turn of the loop).
  static constexpr int kRedrawIntervalMs = 16;
  QElapsedTimer sinceRedraw_;

  AppBar* appBar_ = nullptr;
  QWidget* main_ = nullptr;
  WorkspaceBox* workspaceBox_ = nullptr;
  ProgramView* programView_ = nullptr;
  BlockPalette* palette_ = nullptr;
  QFrame* consolePanel_ = nullptr;
  QLabel* consoleTitle_ = nullptr;
  QPushButton* consoleLink_ = nullptr;
  QStackedWidget* consoleViews_ = nullptr;
  QPlainTextEdit* codeView_ = nullptr;
  TerminalPage* terminal_ = nullptr;
  ConsoleLinesView* consoleLines_ = nullptr;
  QWidget* inputRow_ = nullptr;
  QLabel* inputPrompt_ = nullptr;
  QLineEdit* inputField_ = nullptr;
  QLabel* runningMark_ = nullptr;
  // The input request the row was made for: a new request gets a new, empty field.
  std::int64_t inputRowFor_ = -1;
  // The request whose field has had its one focus: a field takes the keyboard focus when its
  // request starts (or when it first comes into sight), never again on a later redraw, so a
  // dialog the learner is typing in keeps its caret.
  std::int64_t inputFocusedFor_ = -1;
  QWidget* turtlePage_ = nullptr;
  TurtleSpeedRow* speedRow_ = nullptr;
  TurtleView* turtleView_ = nullptr;
  DataPanel* dataPanel_ = nullptr;
  QLabel* turtleCount_ = nullptr;
  QPushButton* turtleReset_ = nullptr;
  QWidget* bottomRow_ = nullptr;
  QHBoxLayout* bottomLayout_ = nullptr;
  std::map<RowControlId, QPushButton*> rowButtons_;
  std::vector<RowControl> rowShown_;
  // What the palette was last drawn from, and whether the program changed since.
  std::optional<PaletteInputs> paletteShown_;
  std::string paletteProgram_;
  bool paletteStale_ = true;
  // The open experiment dialog (an ExperimentDialog).
  QPointer<QWidget> experiment_;
  QPointer<TrashTarget> trash_;
};

}  // namespace trevalin
