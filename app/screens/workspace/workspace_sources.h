// The workspace's state as the widgets read it: the console's lines for the console view, and
// what the palette draws. Each adapter reads the state it was made for and must not outlive it.
#pragma once

#include "app/workspace/challenge_screen_state.h"
#include "app/widgets/program/block_palette.h"
#include "app/widgets/console/console_lines_view.h"

namespace trevalin {

// The run session's console as the console view reads it. The session keeps its newest lines
// behind one first line that counts the dropped ones, so lines leave from the second place;
// the first drop puts that line in front of everything, which the view cannot take as rows
// leaving the front, so it counts as a clear (one relayout of the view's rows, once per run).
class SessionConsoleSource final : public ConsoleLineSource {
 public:
  explicit SessionConsoleSource(const RunSession& session) : session_(session) {}
  std::size_t lineCount() const override { return session_.console().size(); }
  const mini_python::TermLine& lineAt(std::size_t index) const override { return session_.console()[index]; }
  std::uint64_t droppedLines() const override { return session_.droppedConsoleLines(); }
  std::uint64_t clearCount() const override {
    return session_.consoleClears() * 2 + (session_.droppedConsoleLines() > 0 ? 1 : 0);
  }

 private:
  const RunSession& session_;
};

// What the palette draws, from the state.
inline PaletteInputs paletteInputsOf(const ChallengeScreenState& s) {
  PaletteInputs in;
  in.palette = s.args().palette;
  in.placed = s.placed();
  in.hasChallenge = s.args().challenge.has_value();
  in.isTutorial = s.args().isTutorial;
  in.isSecretLevel = s.args().isSecretLevel;
  in.consoleVisible = s.consoleVisible();
  in.turtleView = s.turtleView();
  in.dataView = s.dataView();
  in.edgeModeX = s.session().edgeModeX();
  in.edgeModeY = s.session().edgeModeY();
  in.tutorialStep = s.guidance().tutorialStep();
  return in;
}

}  // namespace trevalin
