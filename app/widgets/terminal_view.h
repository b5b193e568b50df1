// The terminal view of the workspace's console panel: the console lines in the colour of their
// kind, the input row while the program waits for input(), and "ejecutando…" while a run goes
// on without waiting.
//
// It only draws what its `TerminalSource` holds and forwards Enter to it; the source keeps the
// lines. The view stays anchored at its bottom, so only the newest lines that fit are painted,
// however many the console holds. Call refresh() after every change of the source.
#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/engine/mini_python/term_line.h"

namespace trevalin {

// What the terminal shows and where its answers go.
class TerminalSource {
 public:
  virtual ~TerminalSource() = default;
  virtual const std::deque<mini_python::TermLine>& consoleLines() const = 0;
  virtual bool running() const = 0;
  // The prompt of the input request the run waits on; none while it waits on none.
  virtual std::optional<std::u16string> pendingInputPrompt() const = 0;
  // Changes with every new input request.
  virtual std::int64_t inputRequestSerial() const = 0;
  virtual void submitInput(const std::u16string& text) = 0;
};

// The colour of a console line of this kind on the panel's dark background.
QColor termLineColor(mini_python::TermLineKind kind);

class TerminalView : public QWidget {
 public:
  // `afterSubmit` runs once an answer was handed to the source (the screen redraws then).
  TerminalView(TerminalSource& source, std::function<void()> afterSubmit = {},
               QWidget* parent = nullptr);

  // Matches the input row to the source's pending request and repaints.
  void refresh();

  // The row's text field, present while an input request is pending.
  QLineEdit* inputField() const { return inputRowShown_ ? field_ : nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutInputRow();
  int lineHeight() const;

  TerminalSource& source_;
  std::function<void()> afterSubmit_;
  QLabel* prompt_;
  QLineEdit* field_;
  bool inputRowShown_ = false;
  // The request the row was made for: a new request gets a new, empty field.
  std::int64_t inputRowFor_ = -1;
};

}  // namespace trevalin
