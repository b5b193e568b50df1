// `ExperimentPanel`: the dialog that runs the current program many times while one slider
// parameter takes evenly spaced values, and shows the monitor values of every run in a table
// that can be saved as CSV.
//
// The rules are the plain class `ExperimentPanelState` (form checks and their messages, the
// phases, the sweep with its progress and cancel, the table and the CSV); the widget draws its
// phase and forwards taps and typing. The state owns the running sweep: destroying it (the
// dialog closed) abandons the sweep and the run in progress, so nothing runs on unseen and no
// callback reaches a state that is gone. It never holds the interpreter of a run itself: the
// sweep task reaches the current one safely when cancelled.
// (The phase enum and the state class carry no leading underscore: before a capital letter
// it is reserved in C++.)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "app/engine/code_engine.h"
#include "app/engine/mini_python/parameter_sweep.h"
#include "app/engine/experiment_runner.h"
#include "app/engine/mini_python/run_driver.h"
#include "app/services/export_saving.h"
#include "app/widgets/overlays.h"

class QLabel;
class QFontMetricsF;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace trevalin {

enum class ExperimentPhase { form, running, results };

// The six text fields as typed.
struct ExperimentForm {
  std::u16string name;
  std::u16string min = u"0";
  std::u16string max = u"10";
  std::u16string points = u"5";
  std::u16string runsPerValue = u"3";
  std::u16string maxSteps = u"20000";
};

// What a form that passes its checks asks for.
struct ExperimentSettings {
  std::u16string param;
  double min = 0;
  double max = 0;
  std::int64_t points = 1;
  std::int64_t runsPerValue = 1;
  std::int64_t maxSteps = 1;
};

namespace experiment_messages {
inline constexpr const char* kNoName =
    "Escribí el nombre del parámetro (el mismo texto que usás en slider(...)).";
inline constexpr const char* kBadRange = "Mínimo y máximo deben ser números, con máximo mayor que mínimo.";
inline constexpr const char* kBadPoints = "Cuántos valores probar debe ser al menos 1.";
inline constexpr const char* kBadRuns = "Las repeticiones deben ser al menos 1.";
inline constexpr const char* kBadSteps = "Los pasos máximos por corrida deben ser al menos 1.";
// Beyond this many runs the table would grow without bound: the form refuses it.
inline constexpr std::int64_t kMaxRuns = 10'000;
inline constexpr const char* kTooManyRuns =
    "Un experimento puede tener como mucho 10000 corridas (valores × repeticiones).";
}  // namespace experiment_messages

// Trims every text, then checks in order: the name, the range (finite numbers, max > min),
// the number of values, the repetitions, the step budget, the total of runs. The first that
// fails gives its message.
std::variant<ExperimentSettings, std::string> checkExperimentForm(const ExperimentForm& form);

class ExperimentPanelState {
 public:
  struct Hooks {
    std::function<void()> redraw;
    // Save these bytes under this file name (the save dialog and its notices).
    std::function<void(std::string bytes, std::string fileName)> save;
  };

  ExperimentPanelState(BlockListPtr blocks, mini_python::RunDriver& driver, Hooks hooks);
  ~ExperimentPanelState();
  ExperimentPanelState(const ExperimentPanelState&) = delete;
  ExperimentPanelState& operator=(const ExperimentPanelState&) = delete;

  // Checks the form and, when it passes, starts the sweep.
  void _start();
  // Stops the sweep before its next run and ends the run in progress at its next step.
  void _cancel();
  // The CSV of the rows, handed to the save hook.
  void _exportCsv();
  std::vector<std::u16string> _monitorNames() const;
  // "Nuevo experimento": back to the form; the rows stay until the next sweep.
  void newExperiment();
  // The dialog went away: the sweep is abandoned and nothing is drawn any more.
  void close();
  bool shown() const { return _shown; }

  // "Corrida 3 de 15…" and the bar's fill (0 while nothing is planned).
  std::string progressText() const;
  double progressFraction() const;
  // "15 corridas".
  std::string rowCountText() const;

  const BlockListPtr blocks;
  ExperimentPhase _phase = ExperimentPhase::form;
  ExperimentForm _form;
  std::optional<std::string> _error;
  std::int64_t _done = 0;
  std::int64_t _total = 0;
  bool _cancelled = false;
  std::vector<ExperimentRow> _rows;

 private:
  void redraw();
  void finish(std::vector<ExperimentRow> rows);

  mini_python::RunDriver& _driver;
  Hooks _hooks;
  bool _shown = true;
  // Lets the sweep's posted result find out whether this state still exists.
  std::shared_ptr<ExperimentPanelState*> _alive;
  // Last, so it goes first: the sweep never outlives what its callbacks touch.
  std::unique_ptr<mini_python::SweepTask> _sweep;
};

class ExperimentTable;

// One field of the form: a dense outlined text field whose label sits inside its border. While
// the field is empty and without the focus, the label rests where the text goes; otherwise it
// floats in a gap of the border's top edge, and the hint shows while the field is empty.
class OutlinedField : public QWidget {
  Q_OBJECT
 public:
  // Room above the border for the upper half of the floating label.
  static constexpr int kLabelRoom = 7;
  static constexpr int kPaddingX = 10;

  OutlinedField(const QString& label, const QString& hint, const QString& text, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  const QString& label() const { return label_; }
  bool labelFloats() const;
  // Where the label is drawn, and the border's rectangle, in the field's coordinates.
  QRectF labelRect() const;
  QRectF borderRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow();
  QRectF labelRectIn(const QFontMetricsF& metrics) const;

  QString label_;
  QString hint_;
  QLineEdit* edit_ = nullptr;
};

// The dialog box itself (dark, at most 520 by 640, as high as its phase needs); `ExperimentDialog`
// puts it over a screen.
class ExperimentPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 520;
  static constexpr int kMaxHeight = 640;
  static constexpr int kPadding = 20;
  static constexpr int kTitleGap = 4;

  ExperimentPanel(BlockListPtr blocks, mini_python::RunDriver& driver, NoticeTarget notices,
                  std::function<void()> onClose, QWidget* parent = nullptr);
  ~ExperimentPanel() override;

  ExperimentPanelState& state() { return *state_; }
  // Shows the state's phase again (the state's redraw hook, coalesced).
  void sync();

  // The widgets a test or a caller reaches.
  QLineEdit* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
  QPushButton* startButton() const { return startButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QPushButton* exportButton() const { return exportButton_; }
  QPushButton* newButton() const { return newButton_; }
  QPushButton* closeButton() const { return closeButton_; }
  QString errorText() const;
  QString progressText() const;
  QString rowCountText() const;
  ExperimentTable* table() const { return table_; }
  int visiblePhase() const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  // What the phase shown needs at `width`, at most kMaxHeight.
  int heightForWidth(int width) const override;

 Q_SIGNALS:
  // The phase, its message or its table changed: the box may want another height.
  void contentChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void readFields();
  QWidget* buildForm();
  QWidget* buildRunning();
  QWidget* buildResults();

  std::unique_ptr<ExperimentPanelState> state_;
  std::vector<QLineEdit*> fields_;
  // The form, running and results pages; only the one of the phase is visible.
  QWidget* phases_ = nullptr;
  std::array<QWidget*, 3> pages_{};
  QWidget* errorBox_ = nullptr;
  QLabel* error_ = nullptr;
  QLabel* progress_ = nullptr;
  QWidget* progressBar_ = nullptr;
  QLabel* rowCount_ = nullptr;
  ExperimentTable* table_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QPushButton* newButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  bool syncQueued_ = false;
};

// The results table: a header row and one line per run, painted; it scrolls sideways in its
// own scroll area. Only the lines in view are painted.
class ExperimentTable : public QWidget {
 public:
  explicit ExperimentTable(QWidget* parent = nullptr);
  void setRows(const std::vector<ExperimentRow>& rows);
  const std::vector<QString>& headers() const { return headers_; }
  const std::vector<std::vector<QString>>& lines() const { return lines_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QString> headers_;
  std::vector<std::vector<QString>> lines_;
  std::vector<double> columnWidths_;
};

// The experiment panel over `host`: a tap outside it or its close button closes it.
class ExperimentDialog : public Overlay {
  Q_OBJECT
 public:
  static ExperimentDialog* open(QWidget* host, BlockListPtr blocks, mini_python::RunDriver& driver,
                                NoticeTarget notices = {});
  ExperimentPanel* panelWidget() const { return panel_; }

 protected:
  QWidget* panel() const override { return panel_; }
  void placePanel() override;

 private:
  ExperimentDialog(QWidget* host, Answer done);
  ExperimentPanel* panel_ = nullptr;
};

}  // namespace trevalin
