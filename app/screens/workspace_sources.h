// The workspace's state as the widgets read it: the terminal's lines and input request, and
// what the palette draws. Each adapter reads the state it was made for and must not outlive it.
#pragma once

#include "app/workspace/challenge_screen_state.h"
#include "app/widgets/block_palette.h"
#include "app/widgets/terminal_view.h"

namespace trevalin {

class StateTerminalSource final : public TerminalSource {
 public:
  explicit StateTerminalSource(ChallengeScreenState& state) : state_(state) {}
  const std::deque<mini_python::TermLine>& consoleLines() const override { return state_.session().console(); }
  bool running() const override { return state_.session().running(); }
  std::optional<std::u16string> pendingInputPrompt() const override {
    if (!state_.session().waitingForInput()) return std::nullopt;
    return state_.session().inputPrompt();
  }
  std::int64_t inputRequestSerial() const override { return state_.session().inputCount(); }
  void submitInput(const std::u16string& text) override { state_._submitInput(text); }

 private:
  ChallengeScreenState& state_;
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
