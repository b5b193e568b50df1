// The turtle view's controls: the canvas with its keyboard and pointer input, the speed row
// above it, the sheet that chooses what turtles do at the edges of the world, and saving the
// canvas as a PNG image.
//
// Input goes into the world's InputState, which the interpreter reads between two steps; the
// pointer is mapped with the canvas's own WorldTransform, so a click lands where the canvas
// drew. The widgets hold no workspace state of their own: the speed row and the sheet report
// choices by signal and the screen writes them into its state (a run takes them when it
// starts). The rules (key names, pointer mapping, slider values, the modes' texts) are plain
// functions a test calls without a window.
#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/engine/input_state.h"
#include "app/engine/mini_python/run_world.h"
#include "app/engine/turtle_state.h"
#include "app/services/export_saving.h"
#include "app/widgets/world/focus_node.h"
#include "app/widgets/world/turtle_canvas.h"
#include "app/widgets/world/world_transform.h"

class QAbstractButton;
class QKeyEvent;
class QLabel;

namespace trevalin {

// ---- keyboard and pointer ----------------------------------------------------------------

// The name a program sees for a key: the arrows, space, both Enters and Escape by the table;
// otherwise the printable character the key produces, in lower case; otherwise none (function
// keys, modifiers, control characters).
std::optional<std::u16string> _turtleKeyNameFor(int key, const QString& text);
std::optional<std::u16string> _turtleKeyNameFor(const QKeyEvent& event);

// A pointer event at `position` (canvas coordinates, y down) on a canvas mapped by `canvas`:
// writes the world position, `mouseDown` = down and, when clicked, latches `mouseClicked`.
// A canvas without area ignores the event (answers false). Positions outside the world
// square are passed on unclipped.
bool _handleTurtlePointer(InputState& input, const WorldTransform& canvas, QPointF position,
                          bool clicked, bool down);

// The canvas with its input: the layer that the canvas image captures. It takes the keyboard
// focus when shown and on a tap, and forgets every held key when it loses the focus.
class TurtleView : public QWidget {
  Q_OBJECT
 public:
  // `focus`, when given, mirrors whether the view holds the keyboard focus.
  TurtleView(mini_python::RunWorldPtr world, std::shared_ptr<const TurtlePictures> pictures,
             std::optional<int> height = std::nullopt, FocusNode* focus = nullptr,
             QWidget* parent = nullptr);

  TurtleCanvas* canvas() const { return canvas_; }
  // The run changed a turtle or a grid.
  void worldChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void pointer(QMouseEvent* event, bool clicked, bool down);

  mini_python::RunWorldPtr world_;
  TurtleCanvas* canvas_;
  FocusNode* focus_;
  // The name each held key added, by physical key: Shift+1 goes down as "!" and may come up
  // as "1", yet must remove what it added.
  std::map<quint64, std::u16string> held_;
};

// ---- speed row ---------------------------------------------------------------------------

// The step delay as a slider: the right end is the fastest (no delay), the left end waits
// 600 ms after every turtle move or turn.
class TurtleSpeedRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kMaxDelayMs = 600;
  static constexpr int kHeight = 22;

  static double sliderValueForDelay(double delayMs);
  static double delayForSliderValue(double value);

  explicit TurtleSpeedRow(double delayMs, QWidget* parent = nullptr);

  double delayMs() const { return delayForSliderValue(value_); }
  double sliderValue() const { return value_; }
  void setDelayMs(double delayMs);
  // The track the thumb runs along, in the row's coordinates.
  QRectF trackRect() const;

  QSize sizeHint() const override { return QSize(240, kHeight); }

 Q_SIGNALS:
  void delayChanged(double delayMs);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void slideTo(double x);
  void setValue(double value);

  double value_;
};

// ---- edge-mode sheet ---------------------------------------------------------------------

struct EdgeModeChoice {
  TurtleWorldEdgeMode mode;
  const char* label;
  const char* description;
};

// The four modes in the order the sheet offers them.
std::span<const EdgeModeChoice> edgeModeChoices();
const EdgeModeChoice& edgeModeChoice(TurtleWorldEdgeMode mode);

enum class EdgeAxis { horizontal, vertical };

// The content of the modal bottom sheet "Configurar el lienzo": a section of four choice
// chips per axis with the description of the axis's current mode. It redraws itself on every
// choice and reports it; the screen stores it (and turns the palette's button green).
class TurtleWorldSheet : public QWidget {
  Q_OBJECT
 public:
  TurtleWorldSheet(TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY, QWidget* parent = nullptr);

  TurtleWorldEdgeMode mode(EdgeAxis axis) const;
  QAbstractButton* chip(EdgeAxis axis, TurtleWorldEdgeMode mode) const;
  QString description(EdgeAxis axis) const;
  // As a tap on the chip.
  void choose(EdgeAxis axis, TurtleWorldEdgeMode mode);

 Q_SIGNALS:
  void modeChosen(trevalin::EdgeAxis axis, trevalin::TurtleWorldEdgeMode mode);

 private:
  struct Section {
    TurtleWorldEdgeMode mode;
    std::map<TurtleWorldEdgeMode, QAbstractButton*> chips;
    QLabel* description = nullptr;
  };
  QWidget* makeSection(EdgeAxis axis, const QString& title);
  void showMode(EdgeAxis axis);
  Section& section(EdgeAxis axis) { return axis == EdgeAxis::horizontal ? x_ : y_; }
  const Section& section(EdgeAxis axis) const { return axis == EdgeAxis::horizontal ? x_ : y_; }

  Section x_;
  Section y_;
};

// ---- the views bound to the workspace ---------------------------------------------------
//
// They read plain values and report choices through the callbacks; the screen keeps the
// values (a run takes the delay and the edge modes when it starts, so a change applies from
// the next run).

// `_turtleCanvasWithInput`: the canvas over the run's world, its focus mirrored in `focus`. The
// console panel passes 130 in the narrow layout and no height in the wide.
TurtleView* _turtleCanvasWithInput(mini_python::RunWorldPtr world, std::shared_ptr<const TurtlePictures> pictures,
                                   std::optional<int> height, FocusNode* focus, QWidget* parent = nullptr);
// `_turtleSpeedRow`: the slider shows `delayMs`; moving it calls `changed` with the new delay.
TurtleSpeedRow* _turtleSpeedRow(double delayMs, std::function<void(double delayMs)> changed,
                                QWidget* parent = nullptr);
// `_showTurtleWorldSheet`: the edge-mode sheet over `host`, showing the two modes; a choice
// calls `chosen`; `done` is called once, when the sheet closes.
void _showTurtleWorldSheet(QWidget* host, TurtleWorldEdgeMode modeX, TurtleWorldEdgeMode modeY,
                           std::function<void(EdgeAxis axis, TurtleWorldEdgeMode mode)> chosen,
                           std::function<void()> done = {});

// ---- canvas image ------------------------------------------------------------------------

inline constexpr const char* kCanvasImagePrefix = "trevalin_lienzo_";

// "trevalin_lienzo_" + the time stamp + ".png".
std::string canvasImageFileName(const std::string& timestamp);

// The widget drawn into an image at `ratio` image pixels per logical unit, as PNG bytes;
// empty when the widget has no area or the encoding fails.
std::string capturePng(QWidget& layer, double ratio = 2.0);

// "Guardar imagen del lienzo": captures the layer and hands the PNG to the save flow. Does
// nothing while the layer is not on screen, when the capture is empty, or once the screen is
// gone. Answers whether it handed bytes on.
bool _exportTurtleAsImage(QWidget* layer, const NoticeTarget& screen);

}  // namespace trevalin
