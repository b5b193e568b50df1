// The terminal view of the workspace's console panel: the console lines of the screen state in
// the colour of their kind, the input row while the program waits for input(), and
// "ejecutando…" while a run goes on without waiting.
//
// It only draws the state and forwards Enter to `_submitInput`; the state keeps the lines.
// The view stays anchored at its bottom, so only the newest lines that fit are painted, however
// many the console holds. Call refresh() after every redraw of the state.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/engine/mini_python/term_line.h"

namespace trevalin {

class ChallengeScreenState;

// The colour of a console line of this kind on the panel's dark background.
QColor termLineColor(mini_python::TermLineKind kind);

class TerminalView : public QWidget {
 public:
  // `afterSubmit` runs once an answer was handed to the state (the screen redraws then).
  TerminalView(ChallengeScreenState& state, std::function<void()> afterSubmit = {},
               QWidget* parent = nullptr);

  // Matches the input row to the state's pending request and repaints.
  void refresh();

  // The row's text field, present while an input request is pending.
  QLineEdit* inputField() const { return inputRowShown_ ? field_ : nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutInputRow();
  int lineHeight() const;

  ChallengeScreenState& state_;
  std::function<void()> afterSubmit_;
  QLabel* prompt_;
  QLineEdit* field_;
  bool inputRowShown_ = false;
  // The request the row was made for: a new request gets a new, empty field.
  std::int64_t inputRowFor_ = -1;
};

}  // namespace trevalin
